#pragma once
// The queued rewarded offers: a temporary damage or speed booster, and filling the backpack
// with a resource or with gems. Each keeps its own timing (when it may show again, when its
// button goes away), its texts, icons and gem price, and grants its reward.
//
//   state       availableAt     hideAt          list holding it
//   queued      largest float   largest / most negative after a cycle   queue
//   waiting     a time          (unchanged)     rewardsWillShown
//   displayed   largest float   a time          displayedRewards
//   rewarded    largest float   most negative   displayedRewards, hidden once its popup closes
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "meta/ads/IRewardedAd.h"
#include "model/Enums.h"

namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Configuration {
class RewardedAdConfig;
class DamageBoosterRewardedAdConfig;
class SpeedBoosterRewardedAdConfig;
class FillBackpackRewardedAdConfig;
class FillBackpackGemsRewardedAdConfig;
class IconsConfig;
class PriceConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}
namespace Tessaloom::Gorvex::AnalyticsSystems {
class AbTest;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class Backpack;
class ICharacterBooster;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters
namespace Tessaloom::Gorvex::Meta {
class PriceManager;
}

namespace Tessaloom::Gorvex::Meta::AdControllers {

class RewardedAd : public IRewardedAd {
public:
    static constexpr float kLargestTime = std::numeric_limits<float>::max();
    static constexpr float kMostNegativeTime = std::numeric_limits<float>::lowest();

    // Everything given must outlive the offer; engine time is the scene's.
    RewardedAd(Engine::Scene& scene, const Configuration::RewardedAdConfig& config,
               Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager,
               const AnalyticsSystems::AbTest& abTest);
    ~RewardedAd() override = default;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // --- IRewardedAd
    float HideIconAtTime() const override { return hideAt; }
    void OnOfferOpened() override { offerOpened = true; }
    void OnOfferClosed() override { offerOpened = false; }
    std::string Info() const override = 0;
    std::int32_t HardCost() const override = 0;
    Configuration::SpriteName PopupIcon() const override;
    Configuration::SpriteName ButtonIcon() const override;
    std::string Description() const override;
    // Charges the gems when paid with them, saves the player, sends the button away and
    // reports the reward; the kinds then grant what they give.
    void ApplyRewardCallback(Model::RewardType rewardType) override;

    // The offer's name in analytics reports.
    virtual std::string AnalyticsRewardedName() const = 0;
    // Whether the offer makes sense now (its booster is not running, the backpack has room).
    virtual bool CanBeShown() const = 0;
    // Engine time is before the end of the cooldown.
    virtual bool InCooldown() const;
    virtual void ButtonShown();
    virtual void ButtonHidden();

    // Available again after the configured cooldown, as the A/B test adjusts it.
    void StartCooldown();
    // The button's time is over and its popup is not open.
    bool CanHide() const;

    const Configuration::RewardedAdConfig& Config() const { return config; }
    float AvailableAt() const { return availableAt; }
    bool OfferOpened() const { return offerOpened; }

protected:
    float Now() const;
    Engine::Scene& Scene() const { return scene; }

    Engine::Scene& scene;
    const Configuration::RewardedAdConfig& config;
    Model::IPlayerResources& playerResources;
    Serialization::SaveManager& saveManager;
    float availableAt = kLargestTime;
    float hideAt = kLargestTime;
    bool offerOpened = false;
    const AnalyticsSystems::AbTest& abTest;
};

// Multiplies the avatar's damage for a while.
class DamageBoosterRewardedAd final : public RewardedAd {
public:
    DamageBoosterRewardedAd(Engine::Scene& scene, const Configuration::DamageBoosterRewardedAdConfig& config,
                            const Configuration::IconsConfig& iconsConfig, const Configuration::PriceConfig& priceConfig,
                            Gameplay::Characters::ICharacterBooster& characterBooster,
                            Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager,
                            const AnalyticsSystems::AbTest& abTest);
    ~DamageBoosterRewardedAd() override;

    std::string Info() const override { return "X2"; }
    std::int32_t HardCost() const override;
    bool CanBeShown() const override { return !isBoostActive; }
    Configuration::SpriteName PopupIcon() const override;
    std::string Description() const override;
    std::string AnalyticsRewardedName() const override;
    // Grants the factor for TimeOut seconds of game time.
    void ApplyRewardCallback(Model::RewardType rewardType) override;

    // The booster's duration in seconds.
    std::int32_t TimeOut() const;
    float DamageMultiplexer() const;
    bool IsBoostActive() const { return isBoostActive; }

private:
    Engine::Routine Boost();

    const Configuration::DamageBoosterRewardedAdConfig& boosterConfig;
    const Configuration::IconsConfig& iconsConfig;
    const Configuration::PriceConfig& priceConfig;
    Gameplay::Characters::ICharacterBooster& characterBooster;
    // Tells whether the avatar went away while its booster ran.
    std::shared_ptr<Engine::LifeToken> boosterToken;
    bool isBoostActive = false;
    Engine::RoutineHandle boostRoutine;
};

// Multiplies the avatar's movement speed for a while.
class SpeedBoosterRewardedAd final : public RewardedAd {
public:
    SpeedBoosterRewardedAd(Engine::Scene& scene, const Configuration::SpeedBoosterRewardedAdConfig& config,
                           const Configuration::IconsConfig& iconsConfig,
                           Gameplay::Characters::ICharacterBooster& characterBooster,
                           Model::IPlayerResources& playerResources, const Configuration::PriceConfig& priceConfig,
                           Serialization::SaveManager& saveManager, const AnalyticsSystems::AbTest& abTest);
    ~SpeedBoosterRewardedAd() override;

    std::string Info() const override { return "X2"; }
    std::int32_t HardCost() const override;
    bool CanBeShown() const override { return !isBoostActive; }
    Configuration::SpriteName PopupIcon() const override;
    std::string Description() const override;
    std::string AnalyticsRewardedName() const override;
    void ApplyRewardCallback(Model::RewardType rewardType) override;

    // The booster's duration in seconds (both names: the views use either).
    std::int32_t BoostTimeout() const;
    std::int32_t TimeOut() const { return BoostTimeout(); }
    float SpeedMultiplexer() const;
    bool IsBoostActive() const { return isBoostActive; }

private:
    Engine::Routine Boost();

    const Configuration::SpeedBoosterRewardedAdConfig& boosterConfig;
    const Configuration::IconsConfig& iconsConfig;
    const Configuration::PriceConfig& priceConfig;
    Gameplay::Characters::ICharacterBooster& characterBooster;
    // Tells whether the avatar went away while its booster ran.
    std::shared_ptr<Engine::LifeToken> boosterToken;
    bool isBoostActive = false;
    Engine::RoutineHandle boostRoutine;
};

// Fills the backpack to the brim with one resource, the next one of the configured order
// each time its button goes away. The amount is fixed when the button is shown.
class FillBackpackRewardedAd final : public RewardedAd {
public:
    FillBackpackRewardedAd(Engine::Scene& scene, const Configuration::IconsConfig& iconsConfig,
                           const Configuration::FillBackpackRewardedAdConfig& config,
                           Serialization::SaveManager& saveManager, Gameplay::Characters::Backpack& backpack,
                           Model::IPlayerResources& playerResources, const PriceManager& priceManager,
                           const AnalyticsSystems::AbTest& abTest);

    std::string Info() const override;
    std::int32_t HardCost() const override;
    // The backpack is at most as full as the configured fraction.
    bool CanBeShown() const override;
    Configuration::SpriteName PopupIcon() const override;
    Configuration::SpriteName ButtonIcon() const override;
    std::string AnalyticsRewardedName() const override;
    void ButtonShown() override;
    void ButtonHidden() override;
    void ApplyRewardCallback(Model::RewardType rewardType) override;

    Model::ResourceType CurrentResourceType() const { return currentResourceType; }
    double CurrentResourceValue() const { return currentResourceValue; }

private:
    const Configuration::IconsConfig& iconsConfig;
    const Configuration::FillBackpackRewardedAdConfig& fillConfig;
    Gameplay::Characters::Backpack& backpack;
    const PriceManager& priceManager;
    std::int32_t resourceTypeIndex = 0;
    Model::ResourceType currentResourceType = Model::ResourceType::Dollars;
    double currentResourceValue = 0;
};

// Fills the backpack to the brim with gems; watched only.
class FillBackpackGemsRewardedAd final : public RewardedAd {
public:
    FillBackpackGemsRewardedAd(Engine::Scene& scene, const Configuration::IconsConfig& iconsConfig,
                               const Configuration::FillBackpackGemsRewardedAdConfig& config,
                               Serialization::SaveManager& saveManager, Gameplay::Characters::Backpack& backpack,
                               Model::IPlayerResources& playerResources, const PriceManager& priceManager,
                               const AnalyticsSystems::AbTest& abTest);

    std::string Info() const override;
    std::int32_t HardCost() const override { return 0; }
    bool CanBeShown() const override { return true; }
    Configuration::SpriteName PopupIcon() const override;
    Configuration::SpriteName ButtonIcon() const override;
    std::string AnalyticsRewardedName() const override;
    void ApplyRewardCallback(Model::RewardType rewardType) override;

    // The configured gems as the A/B test adjusts them, read anew each time.
    double CurrentResourceValue() const;

private:
    const Configuration::IconsConfig& iconsConfig;
    const Configuration::FillBackpackGemsRewardedAdConfig& gemsConfig;
    Gameplay::Characters::Backpack& backpack;
};

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
