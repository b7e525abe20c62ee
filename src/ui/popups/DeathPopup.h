#pragma once
// Shown after the avatar died: back where it fell by watching a video or paying gems, or,
// after a short wait, back at the main building for free. It has no close button: it only
// closes through one of the three revivals.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "model/Enums.h"
#include "ui/common/BasePopup.h"
#include "ui/components/ads/RewardedVideoListener.h"

namespace Tessaloom::Gorvex::Configuration {
class PriceConfig;
}
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class Map;
}
namespace Tessaloom::Gorvex::Meta {
class ICharacterReviveManager;
namespace Purchasing {
class Shop;
}
}  // namespace Tessaloom::Gorvex::Meta

namespace Tessaloom::Gorvex::UI::Popups {

class DeathPopup final : public Common::BasePopup {
public:
    struct Parts {
        float delayBeforeShowButtonToBase = 3;
        Engine::UI::Button* reviveAdButton = nullptr;
        Engine::UI::Button* reviveHardButton = nullptr;
        Engine::UI::Button* reviveOnBaseButton = nullptr;
        Engine::SceneObject* reviveOnBaseButtonRoot = nullptr;
        Engine::UI::Text* hardPriceTagText = nullptr;
        std::string analyticsRewardedName = "revive";
    };
    explicit DeathPopup(const Parts& parts) : parts(parts) {}

    void OnEnable() override;
    void OnDisable() override {}
    void Update() override;
    void ClosePopup() override;

    // Everything given must outlive the popup; without a map (or a main building on it) the
    // free revival brings the avatar to the world's origin.
    void Setup(std::function<void()> closingCallback, Meta::ICharacterReviveManager& characterReviveManager,
               Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager,
               const Configuration::PriceConfig& priceConfig, const Gameplay::Buildings::Map* map,
               const Meta::Purchasing::Shop& shop);

private:
    void AttachListeners();
    void DetachListeners();
    void ReviveByAdOnClicked();
    void ReviveByHardOnClicked();
    void ReviveOnBaseOnClicked();
    void Revive(Model::RewardType rewardType);

    Parts parts;
    const Gameplay::Buildings::Map* map = nullptr;
    const Meta::Purchasing::Shop* shop = nullptr;
    std::function<void()> closingCallback;
    Serialization::SaveManager* saveManager = nullptr;
    const Configuration::PriceConfig* priceConfig = nullptr;
    Model::IPlayerResources* playerResources = nullptr;
    Meta::ICharacterReviveManager* characterReviveManager = nullptr;
    Engine::Subscription adClicked, hardClicked, baseClicked;
    // Game time at which the free revival shows; none before a set-up or once shown.
    std::optional<double> showButtonToBaseAt;
    Components::RewardedVideoListener video{"DeathPopup rewarded ad : {0}"};
};

}  // namespace Tessaloom::Gorvex::UI::Popups
