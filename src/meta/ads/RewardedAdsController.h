#pragma once
// Decides which rewarded offers are shown, in which placement, when and for how long. Each
// placement has a queue of its configured offers; an offer taken from the queue waits out its
// cooldown, shows its button for its show time, and goes back to the end of the queue, after
// which the placement takes nothing new for the button cooldown. Nothing starts before the
// tutorial has reached the configured step. Stepped by the game controller every frame.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "meta/ads/AdsTypes.h"
#include "meta/ads/IRewardedAd.h"
#include "meta/ads/MultiplyLootRewardedAd.h"
#include "meta/ads/RewardedAd.h"

namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Configuration {
class IconsConfig;
class RewardedAdConfig;
class RewardedAdsConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Meta {
class ITutorialInfo;
class PriceManager;
}  // namespace Tessaloom::Gorvex::Meta

namespace Tessaloom::Gorvex::Meta::AdControllers {

class RewardedAdsController {
public:
    // Everything given must outlive the controller. Initialises at once when the tutorial has
    // already reached the configured step and its delay has passed.
    RewardedAdsController(Engine::Scene& scene, const Configuration::IconsConfig& iconsConfig,
                          const Configuration::RewardedAdsConfig& config, Serialization::SaveManager& saveManager,
                          Gameplay::Characters::Character& character, const PriceManager& priceManager,
                          const ITutorialInfo& tutorialInfo, Model::IPlayerResources& playerResources,
                          const AnalyticsSystems::AbTest& abTest);
    ~RewardedAdsController();
    RewardedAdsController(const RewardedAdsController&) = delete;
    RewardedAdsController& operator=(const RewardedAdsController&) = delete;

    // The per-frame step, with the scene's frame duration.
    void Update();

    // An offer's button appears in, or leaves, a placement.
    Engine::Event<IRewardedAd&, RewardedAdsPlacement>& ShowRewardedProposal() { return showRewardedProposal; }
    Engine::Event<IRewardedAd&, RewardedAdsPlacement>& HideRewardedProposal() { return hideRewardedProposal; }
    // The multiply-loot banner is to be shown.
    Engine::Event<AdControllers::MultiplyLootRewardedAd&>& ShowMultiplyLootRewardedAdProposal() {
        return showMultiplyLootRewardedAdProposal;
    }

    bool IsInitialized() const { return isInitialized; }
    // Null before initialisation (and when it failed).
    AdControllers::MultiplyLootRewardedAd* MultiplyLootRewardedAd() const { return multiplyLootRewardedAd.get(); }
    // The offers whose buttons are on screen, in the order they appeared.
    const std::vector<RewardedAd*>& DisplayedRewards(RewardedAdsPlacement placement) const;
    // The offers taken from the queue and waiting out their cooldown.
    const std::vector<RewardedAd*>& RewardsWillShown(RewardedAdsPlacement placement) const;
    // The placement's queue, head first; empty for a placement without offers.
    std::vector<RewardedAd*> Queue(RewardedAdsPlacement placement) const;
    // Every offer built at initialisation, per placement in configuration order.
    const std::vector<std::unique_ptr<RewardedAd>>& Offers() const { return offers; }

private:
    void TryInitialize();
    void SetupQueue(RewardedAdsPlacement placement, const Configuration::RewardedAdConfig& rewardedAdConfig);
    void CheckDisplayedRewards();
    void CheckHiddenRewards();
    void UpdateQueue();
    void AddRewardTimer(RewardedAdsPlacement placement);
    bool CanPlaceNewReward(RewardedAdsPlacement placement);
    std::uint32_t GetMaxElementsAmount(RewardedAdsPlacement placement) const;
    void CharacterOnLootUploaded(const Gameplay::Characters::LootUploadInfo& lootUploadInfo);
    Engine::Routine ProposeMultiplyLootAfterDelay();
    float Now() const;

    Engine::Scene& scene;
    std::map<RewardedAdsPlacement, std::deque<RewardedAd*>> rewardedAds;
    const ITutorialInfo& tutorialInfo;
    Model::IPlayerResources& playerResources;
    const PriceManager& priceManager;
    const Configuration::RewardedAdsConfig& config;
    const Configuration::IconsConfig& iconsConfig;
    Serialization::SaveManager& saveManager;
    Gameplay::Characters::Character& character;
    std::unique_ptr<AdControllers::MultiplyLootRewardedAd> multiplyLootRewardedAd;
    bool isInitialized = false;
    float refreshTimer = 0;
    std::map<RewardedAdsPlacement, std::vector<RewardedAd*>> displayedRewards;
    std::map<RewardedAdsPlacement, std::vector<RewardedAd*>> rewardsWillShown;
    std::map<RewardedAdsPlacement, std::deque<float>> rewardedAdTimers;
    float timeAccessInitialized = 0;
    const AnalyticsSystems::AbTest& abTest;

    std::vector<std::unique_ptr<RewardedAd>> offers;
    std::vector<Engine::RoutineHandle> proposalRoutines;
    // Either the avatar or the controller may go first.
    Engine::Subscription lootUploaded;
    Engine::Event<IRewardedAd&, RewardedAdsPlacement> showRewardedProposal;
    Engine::Event<IRewardedAd&, RewardedAdsPlacement> hideRewardedProposal;
    Engine::Event<AdControllers::MultiplyLootRewardedAd&> showMultiplyLootRewardedAdProposal;
};

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
