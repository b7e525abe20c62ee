/*
 * Rotates rewarded offers through buttons at two placements. Once the tutorial condition and a
 * delay are met, it builds the configured offers, and Update then moves each one from its
 * placement's queue to the waiting list, to the displayed list and back to the tail of the queue.
 * The lists hold plain pointers to objects kept in the offers vector. Events tell listeners when a
 * button should appear or go. The multiply-loot offer takes a separate path: a loot upload can
 * start a delayed routine that proposes it.
 */
#include "meta/ads/RewardedAdsController.h"

#include <algorithm>

#include "config/IconsConfig.h"
#include "config/RewardedAdsConfig.h"
#include "meta/ITutorialInfo.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Character.h"
#include "gameplay/common/SoundManager.h"
#include "meta/PriceManager.h"
#include "utils/TypeName.h"

namespace Tessaloom::Gorvex::Meta::AdControllers {

namespace {
// Passes after the first are this far apart. The timer is reset, not carried over, so with a frame
// delta of 0.016 every frame makes a pass, while with 0.004 every third one does (0.01, 0.006,
// 0.002, -0.002).
constexpr float kRefreshPassPeriod = 0.01f;
constexpr RewardedAdsPlacement kPlacements[] = {RewardedAdsPlacement::ResourcesPoint,
                                                 RewardedAdsPlacement::SpecsPoint};
}  // namespace

RewardedAdsController::RewardedAdsController(Engine::Scene& scene, const Configuration::IconsConfig& iconsConfig,
                                             const Configuration::RewardedAdsConfig& config,
                                             Serialization::SaveManager& saveManager,
                                             Gameplay::Characters::Character& character,
                                             const PriceManager& priceManager, const ITutorialInfo& tutorialInfo,
                                             Model::IPlayerResources& playerResources,
                                             const AnalyticsSystems::AbTest& abTest)
    : scene(scene),
      tutorialInfo(tutorialInfo),
      playerResources(playerResources),
      priceManager(priceManager),
      config(config),
      iconsConfig(iconsConfig),
      saveManager(saveManager),
      character(character),
      abTest(abTest) {
    TryInitialize();
    // The first pass waits for the configured period; Update then switches to the short fixed one.
    refreshTimer = config.RewardedAdRefreshPeriod();
    for (RewardedAdsPlacement placement : kPlacements) {
        // Indexing creates the empty entries, so both placements exist in these maps before any
        // offer does. The queue map gets its entries only in SetupQueue.
        rewardedAdTimers[placement];
        rewardsWillShown[placement];
        displayedRewards[placement];
    }
}

RewardedAdsController::~RewardedAdsController() {
    // A proposal still waiting out its delay would resume into this object, so it must not outlive
    // it.
    for (auto& routine : proposalRoutines) routine.Stop();
}

float RewardedAdsController::Now() const { return static_cast<float>(scene.GetTime().TimeSinceStart()); }

// The reference is to the live list, so its contents change as Update moves offers; a placement
// without an entry gives a shared empty list.
const std::vector<RewardedAd*>& RewardedAdsController::DisplayedRewards(RewardedAdsPlacement placement) const {
    static const std::vector<RewardedAd*> none;
    auto it = displayedRewards.find(placement);
    return it == displayedRewards.end() ? none : it->second;
}

const std::vector<RewardedAd*>& RewardedAdsController::RewardsWillShown(RewardedAdsPlacement placement) const {
    static const std::vector<RewardedAd*> none;
    auto it = rewardsWillShown.find(placement);
    return it == rewardsWillShown.end() ? none : it->second;
}

// Gives a copy, which later passes don't change, unlike the two lists above.
std::vector<RewardedAd*> RewardedAdsController::Queue(RewardedAdsPlacement placement) const {
    auto it = rewardedAds.find(placement);
    if (it == rewardedAds.end()) return {};
    return {it->second.begin(), it->second.end()};
}

// Tried from the constructor and then on each pass until it gets through; afterwards Update no
// longer calls it, so the offers are built once.
void RewardedAdsController::TryInitialize() {
    const std::int32_t step = config.InitializedAfterTutorialStep();
    // Either step reaching the mark is enough: with a mark of 5, a saved step of 3 and a current
    // step of 5 go on. If the last pass short of the mark was at time 40 and the delay is 10,
    // setup happens on the first pass at or after 50.
    if (tutorialInfo.SavedTutorialStep() < step && tutorialInfo.CurrentTutorialStep() < step) {
        // Pushed back on every pass while the tutorial is short of the step.
        timeAccessInitialized = Now() + config.DelayBeforeInitialized();
        return;
    }
    if (Now() < timeAccessInitialized) return;
    isInitialized = true;
    for (const auto& offerConfig : config.RewardedAdResourcesConfigs())
        if (offerConfig) SetupQueue(RewardedAdsPlacement::ResourcesPoint, *offerConfig);
    for (const auto& offerConfig : config.RewardedAdSpecsConfigs())
        if (offerConfig) SetupQueue(RewardedAdsPlacement::SpecsPoint, *offerConfig);
    multiplyLootRewardedAd = std::make_unique<AdControllers::MultiplyLootRewardedAd>(
        scene, config.MultiplyLootRewardedAdConfig(), priceManager.PriceConfig(), saveManager, playerResources,
        character, abTest);
    // Uploads before this moment never count for the multiply-loot offer.
    lootUploaded = character.OnLootUploaded().Subscribe(
        [this](const Gameplay::Characters::LootUploadInfo& info) { CharacterOnLootUploaded(info); });
}

// Picks the offer class from the runtime type of the configuration, so a new kind of offer needs
// its own branch here; a type without one throws.
void RewardedAdsController::SetupQueue(RewardedAdsPlacement placement,
                                       const Configuration::RewardedAdConfig& rewardedAdConfig) {
    auto& queue = rewardedAds[placement];
    std::unique_ptr<RewardedAd> offer;
    if (const auto* fill = dynamic_cast<const Configuration::FillBackpackRewardedAdConfig*>(&rewardedAdConfig)) {
        offer = std::make_unique<FillBackpackRewardedAd>(scene, iconsConfig, *fill, saveManager, character.Backpack(),
                                                         playerResources, priceManager, abTest);
    } else if (const auto* gems =
                   dynamic_cast<const Configuration::FillBackpackGemsRewardedAdConfig*>(&rewardedAdConfig)) {
        offer = std::make_unique<FillBackpackGemsRewardedAd>(scene, iconsConfig, *gems, saveManager,
                                                             character.Backpack(), playerResources, priceManager, abTest);
    } else if (const auto* speed = dynamic_cast<const Configuration::SpeedBoosterRewardedAdConfig*>(&rewardedAdConfig)) {
        offer = std::make_unique<SpeedBoosterRewardedAd>(scene, *speed, iconsConfig, character, playerResources,
                                                         priceManager.PriceConfig(), saveManager, abTest);
    } else if (const auto* damage =
                   dynamic_cast<const Configuration::DamageBoosterRewardedAdConfig*>(&rewardedAdConfig)) {
        offer = std::make_unique<DamageBoosterRewardedAd>(scene, *damage, iconsConfig, priceManager.PriceConfig(),
                                                          character, playerResources, saveManager, abTest);
    } else {
        throw Engine::ArgumentException(Utils::ShortTypeName(typeid(rewardedAdConfig)) + " type not supported");
    }
    // The pointer must be taken before the move below empties the unique_ptr. The object itself
    // stays put when the offers vector grows, so the pointer remains valid.
    queue.push_back(offer.get());
    offers.push_back(std::move(offer));
}

// Buttons are taken down every frame, the rest runs only on passes. Showing comes before refilling
// the waiting list, so an offer taken from the queue is considered for a button on a later pass at
// the earliest.
void RewardedAdsController::Update() {
    CheckDisplayedRewards();
    refreshTimer -= scene.GetTime().DeltaTime();
    if (refreshTimer > 0) return;
    refreshTimer = kRefreshPassPeriod;
    CheckHiddenRewards();
    if (isInitialized) UpdateQueue();
    else TryInitialize();
}

void RewardedAdsController::CheckDisplayedRewards() {
    for (auto& [placement, displayed] : displayedRewards) {
        for (std::size_t i = 0; i < displayed.size();) {
            RewardedAd* offer = displayed[i];
            if (!offer->CanHide()) {
                ++i;
                continue;
            }
            // Listeners are told before ButtonHidden changes the offer, so they still see it as it
            // was displayed.
            hideRewardedProposal.Invoke(*offer, placement);
            offer->ButtonHidden();
            rewardedAds[placement].push_back(offer);
            // The next offer slides into index i, which is why i doesn't advance on this branch.
            displayed.erase(displayed.begin() + static_cast<std::ptrdiff_t>(i));
            AddRewardTimer(placement);
        }
    }
}

// One timer for each button that goes away. The delay is the same for all, so the deque stays
// sorted with the earliest end in front, which CanPlaceNewReward relies on.
void RewardedAdsController::AddRewardTimer(RewardedAdsPlacement placement) {
    rewardedAdTimers[placement].push_back(Now() + config.RewardedAdButtonCooldown());
}

// Asking also discards expired timers, so the answer can change between two calls at the same
// moment. With timers at 130 and 140 and the time at 131, the first call drops 130 and returns
// true; the next finds 140 in front and returns false.
bool RewardedAdsController::CanPlaceNewReward(RewardedAdsPlacement placement) {
    auto& timers = rewardedAdTimers[placement];
    if (timers.empty()) return true;
    const float now = Now();
    if (timers.front() > now) return false;
    while (!timers.empty() && timers.front() < now) timers.pop_front();
    return true;
}

std::uint32_t RewardedAdsController::GetMaxElementsAmount(RewardedAdsPlacement placement) const {
    switch (placement) {
        case RewardedAdsPlacement::ResourcesPoint: return config.RewardedAdResourcesElementsAmount();
        case RewardedAdsPlacement::SpecsPoint: return config.RewardedAdSpecsElementsAmount();
    }
    throw Engine::ArgumentOutOfRangeException("placement", "Unknown placement " + ToString(placement));
}

void RewardedAdsController::UpdateQueue() {
    for (auto& [placement, queue] : rewardedAds) {
        if (!CanPlaceNewReward(placement) || queue.empty()) continue;
        // Only the head is examined; as taken offers shrink the queue while the count grows,
        // a pass takes at most half of a queue of showable offers (the rest come later).
        for (std::size_t count = 0; count < queue.size(); ++count) {
            // A head that can't be shown stays in front and holds back those behind it. With all
            // showable, a queue of 4 gives up two offers and a queue of 5 three, as the count
            // meets the shrinking size.
            RewardedAd* head = queue.front();
            if (!head->CanBeShown()) continue;
            queue.pop_front();
            rewardsWillShown[placement].push_back(head);
            // The cooldown starts on entering the waiting list, and CheckHiddenRewards leaves the
            // offer there until it has run out.
            head->StartCooldown();
        }
    }
}

void RewardedAdsController::CheckHiddenRewards() {
    if (rewardsWillShown.empty()) return;
    bool shown = false;
    for (auto& [placement, waiting] : rewardsWillShown) {
        auto& displayed = displayedRewards[placement];
        if (!CanPlaceNewReward(placement) || displayed.size() >= GetMaxElementsAmount(placement)) continue;
        for (std::size_t i = 0; i < waiting.size();) {
            RewardedAd* offer = waiting[i];
            // CanBeShown is asked again because things may have changed during the cooldown, for
            // example the backpack may have filled up. An offer that isn't ready keeps its place
            // without blocking the ones after it.
            if (offer->InCooldown() || !offer->CanBeShown()) {
                ++i;
                continue;
            }
            displayed.push_back(offer);
            waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
            // ButtonShown goes before the event so that listeners read the values it settles, such
            // as the fill amount.
            offer->ButtonShown();
            showRewardedProposal.Invoke(*offer, placement);
            shown = true;
        }
    }
    // Played once for the pass, however many offers appeared at either placement.
    if (shown)
        if (auto* sound = Gameplay::Common::SoundManager::Instance())
            sound->PlayBonusAppearance(config.DelayPlayBonusAppearanceSound());
}

void RewardedAdsController::CharacterOnLootUploaded(const Gameplay::Characters::LootUploadInfo& lootUploadInfo) {
    if (!multiplyLootRewardedAd || !multiplyLootRewardedAd->TryShowProposal(lootUploadInfo)) return;
    // Finished waits leave their handles behind; keep the list to the ones still running.
    std::erase_if(proposalRoutines, [](const Engine::RoutineHandle& h) { return !h.IsRunning(); });
    // The handle is kept so that the destructor can stop the wait.
    proposalRoutines.push_back(scene.StartRoutine(ProposeMultiplyLootAfterDelay()));
}

Engine::Routine RewardedAdsController::ProposeMultiplyLootAfterDelay() {
    co_await Engine::WaitForMilliseconds(config.MultiplyLootRewardedAdConfig().DelayBeforeOfferMs());
    showMultiplyLootRewardedAdProposal.Invoke(*multiplyLootRewardedAd);
}

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
