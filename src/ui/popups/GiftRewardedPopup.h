#pragma once
// The daily gift: a cycle of three gifts, one a day, each a resource worth a set number of
// gems. The popup counts down to the next gift and opens it once it is due; after the third
// gift the cycle starts again at the first.
#include <array>
#include <cstdint>

#include "engine/scene/Object.h"
#include "model/Enums.h"
#include "ui/common/BasePopup.h"

namespace Engine {
class SceneObject;
}
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::Configuration {
class IconsConfig;
}
namespace Tessaloom::Gorvex::Model {
class GiftRewardedDTO;
class IPlayerResources;
}  // namespace Tessaloom::Gorvex::Model
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}
namespace Tessaloom::Gorvex::Meta {
class PriceManager;
}
namespace Tessaloom::Gorvex::UI::Components::Buttons {
class OverlaidButton;
}

namespace Tessaloom::Gorvex::UI::Popups {

class GiftRewardedPopup final : public Common::BasePopup {
public:
    static constexpr float kSecondsBetweenGifts = 86400;
    static constexpr std::int32_t kDaysInCycle = 3;

    struct Parts {
        std::array<Engine::UI::Image*, kDaysInCycle> daysIcons{};
        Engine::UI::Image* giftBigIcon = nullptr;
        Components::Buttons::OverlaidButton* openButton = nullptr;
        Engine::UI::Text* textTime = nullptr;
        Engine::UI::Text* rewardedCount = nullptr;
        Engine::SceneObject* waitOpenGiftPanel = nullptr;
        Engine::SceneObject* openGiftPanel = nullptr;
        std::array<Model::ResourceType, kDaysInCycle> configRewardsTypes{
            Model::ResourceType::Dollars, Model::ResourceType::Meat, Model::ResourceType::Coins};
    };
    explicit GiftRewardedPopup(const Parts& parts) : parts(parts) {}

    void Awake() override;
    void Update() override;

    // Everything given must outlive the popup; the gift record is the player's.
    void Setup(const Configuration::IconsConfig& iconsConfig, Model::GiftRewardedDTO& modelData,
               Serialization::SaveManager& saveManager, Model::IPlayerResources& playerResources,
               const Meta::PriceManager& priceManager);
    float TimeOpeningGift() const;

    // Whole seconds until the next gift, truncated toward zero: negative once it is due.
    std::int64_t RemainingSeconds() const;
    // The countdown as hh:mm:ss of the hours within a day, without a sign.
    static std::string FormatTime(std::int64_t seconds);

private:
    void SetIconsByGiftDay(std::int32_t day);
    void OpenButtonOnClick();

    Parts parts;
    const Configuration::IconsConfig* iconsConfig = nullptr;
    Model::GiftRewardedDTO* giftRewardedDTO = nullptr;
    Serialization::SaveManager* saveManager = nullptr;
    Model::IPlayerResources* playerResources = nullptr;
    const Meta::PriceManager* priceManager = nullptr;
};

}  // namespace Tessaloom::Gorvex::UI::Popups
