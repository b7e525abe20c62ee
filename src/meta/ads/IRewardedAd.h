#pragma once
// What the offer views see of a queued rewarded offer.
#include <cstdint>
#include <string>

#include "config/AssetNames.h"
#include "model/Enums.h"

namespace Tessaloom::Gorvex::Meta::AdControllers {

class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;

    // The icon of the offer's popup and of its button; empty when none is configured.
    virtual Configuration::SpriteName PopupIcon() const = 0;
    virtual Configuration::SpriteName ButtonIcon() const = 0;
    virtual std::string Description() const = 0;
    // The short text on the button.
    virtual std::string Info() const = 0;
    // The gem price; 0 means the offer can only be watched.
    virtual std::int32_t HardCost() const = 0;
    // Engine time (seconds) at which the button goes away.
    virtual float HideIconAtTime() const = 0;
    // Grants the reward after a watched video (Adv) or a gem payment (Gems); a gem payment
    // charges HardCost, which the caller has checked the player can pay.
    virtual void ApplyRewardCallback(Model::RewardType rewardType) = 0;
    // While the offer's popup is open its button is never hidden.
    virtual void OnOfferOpened() = 0;
    virtual void OnOfferClosed() = 0;
};

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
