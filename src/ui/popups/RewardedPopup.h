#pragma once
// The popup of a rewarded offer: what the offer gives (an amount with its icon, or a short
// value such as "X2") and two ways to take it, watching a video or paying gems. The gem
// button shows only for offers with a gem price.
#include <cstdint>
#include <functional>
#include <string>

#include "model/Enums.h"
#include "ui/common/BasePopup.h"
#include "ui/components/ads/ModelLifetime.h"
#include "ui/components/ads/RewardedVideoListener.h"

namespace Engine {
class SceneObject;
}
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::Meta::Purchasing {
class Shop;
}
namespace Tessaloom::Gorvex::Meta::AdControllers {
class IRewardedAd;
}
namespace Tessaloom::Gorvex::UI::Components::Buttons {
class OverlaidButton;
}

namespace Tessaloom::Gorvex::UI::Popups {

class RewardedPopup final : public Common::BasePopup {
public:
    using RewardCallback = std::function<void(Model::RewardType)>;

    struct Parts {
        Engine::UI::Image* icon = nullptr;
        Engine::UI::Text* description = nullptr;
        Components::Buttons::OverlaidButton* adButton = nullptr;
        Components::Buttons::OverlaidButton* hardBuyButton = nullptr;
        Engine::SceneObject* rootValueRewarded = nullptr;
        Engine::UI::Text* textValueRewarded = nullptr;
        Engine::UI::Text* textGemsPriceRewarded = nullptr;
        Engine::SceneObject* rootCountLootRewarded = nullptr;
        Engine::UI::Image* iconCountLootRewarded = nullptr;
        Engine::UI::Text* textCountLootRewarded = nullptr;
    };
    explicit RewardedPopup(const Parts& parts) : parts(parts) {}

    void Awake() override;
    void OnDisable() override;

    // An amount of a resource. Everything given must outlive the popup.
    void Setup(RewardCallback adWatchedCallback, Meta::AdControllers::IRewardedAd& displayedRewardedAd,
               double countLootRewarded, Model::IPlayerResources& playerResources, const Meta::Purchasing::Shop& shop);
    // A short value text.
    void Setup(RewardCallback adWatchedCallback, Meta::AdControllers::IRewardedAd& displayedRewardedAd,
               const std::string& valueRewarded, Model::IPlayerResources& playerResources,
               const Meta::Purchasing::Shop& shop);
    // What tells whether the offer still exists as the popup goes.
    void SetModelLifetime(Components::ModelLifetime value) { model = value; }

private:
    void CommonSetup(RewardCallback adWatchedCallback, Meta::AdControllers::IRewardedAd& displayedRewardedAd,
                     Model::IPlayerResources& playerResources, const Meta::Purchasing::Shop& shop);
    void AdButtonOnClicked();
    void HardBuyButtonOnClicked();
    static void PlayGettingResources();

    Parts parts;
    RewardCallback applyRewardCallback;
    Meta::AdControllers::IRewardedAd* displayedRewardedAd = nullptr;
    Model::IPlayerResources* playerResources = nullptr;
    std::int32_t gemsPrice = 0;
    const Meta::Purchasing::Shop* shop = nullptr;
    Components::RewardedVideoListener video{"RewardedPopup : {0}"};
    Components::ModelLifetime model;
};

}  // namespace Tessaloom::Gorvex::UI::Popups
