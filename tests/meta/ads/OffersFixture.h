/*
 * Runs the rewarded offer scheduler against a real avatar and writes down what it proposes and
 * when. The small builders make single offers and a schedule with short times, and OffersWorld
 * takes the finished fields, builds the scheduler and subscribes to its events. From then on a
 * scene component steps it with each frame, and the handlers append to the lists that tests read.
 * Tests steer it through the tutorial steps, the average cost and the load in the backpack, which
 * they can change between frames.
 */
#pragma once
// The rewarded offer scheduler on a real avatar, stepped by a scene component every frame
// as the game controller steps it, with a tutorial whose steps the test sets. Records the
// scheduler's events with their game times.
#include <memory>
#include <string>
#include <vector>

#include "analytics/AbTest.h"
#include "config/IconsConfig.h"
#include "config/PriceConfig.h"
#include "config/RewardedAdsConfig.h"
#include "meta/ITutorialInfo.h"
#include "engine/scene/Component.h"
#include "gameplay/characters/AvatarFixture.h"
#include "meta/PriceManager.h"
#include "meta/ads/RewardedAdsController.h"

namespace TestSupport {

namespace Offers {
using namespace Tessaloom::Gorvex;
using Configuration::RewardedAdConfig;
using Meta::AdControllers::IRewardedAd;
using Meta::AdControllers::RewardedAd;
using Meta::AdControllers::RewardedAdsController;
using Meta::AdControllers::RewardedAdsPlacement;
using ConfigPtr = std::shared_ptr<const RewardedAdConfig>;

// The name serves as the stem for the texts, so offers can be told apart by it. The {0} in the
// description, and in names such as gems_{0}, is a placeholder kept as it stands here.
inline RewardedAdConfig::Fields Base(float cooldownSec, float showTimeSec, std::string name) {
    RewardedAdConfig::Fields f;
    f.cooldownSec = cooldownSec;
    f.showTimeSec = showTimeSec;
    f.icon = name + "_icon";
    f.description = name + " for {0} s";
    f.analyticsRewardedName = name;
    return f;
}
inline ConfigPtr GemsFill(float cooldownSec, float showTimeSec, int gems = 7) {
    return std::make_shared<Configuration::FillBackpackGemsRewardedAdConfig>(Base(cooldownSec, showTimeSec, "gems_{0}"),
                                                                            gems);
}
// The order lists the resources for the fill and is moved into the configuration. The 1.0f is
// fixed, so tests vary only the largest fill and the order.
inline ConfigPtr ResourceFill(float cooldownSec, float showTimeSec, float maxFill,
                              std::vector<Model::ResourceType> order) {
    return std::make_shared<Configuration::FillBackpackRewardedAdConfig>(
        Base(cooldownSec, showTimeSec, "fill_{0}"), maxFill, 1.0f, std::move(order));
}
inline ConfigPtr Damage(float cooldownSec, float showTimeSec, float factor, int timeout) {
    return std::make_shared<Configuration::DamageBoosterRewardedAdConfig>(Base(cooldownSec, showTimeSec, "damage"),
                                                                         factor, timeout);
}
inline ConfigPtr Speed(float cooldownSec, float showTimeSec, float factor, int timeout) {
    return std::make_shared<Configuration::SpeedBoosterRewardedAdConfig>(Base(cooldownSec, showTimeSec, "speed"),
                                                                        factor, timeout);
}

// Gives a schedule short enough for tests: it starts 2 seconds after tutorial step 5 is reached.
// The fields are returned unfinished so that a test can still change them before OffersWorld turns
// them into a configuration.
inline Configuration::RewardedAdsConfig::Fields Schedule(std::vector<ConfigPtr> resources, std::uint32_t slots = 1,
                                                         float buttonCooldown = 1) {
    Configuration::RewardedAdsConfig::Fields f;
    f.initializedAfterTutorialStep = 5;
    f.delayBeforeInitialized = 2;
    f.rewardedAdRefreshPeriod = 0.1f;
    f.delayPlayBonusAppearanceSound = 1;
    f.rewardedAdButtonCooldown = buttonCooldown;
    // The number of slots is independent of the number of offers, so a test can have more offers
    // than places to show them.
    f.rewardedAdResourcesData.elementsAmount = slots;
    f.rewardedAdResourcesData.configs = std::move(resources);
    Configuration::MultiplyLootRewardedAdConfig::Fields loot;
    // This delay is in milliseconds, unlike the other times here: 500 is half a second, while the
    // 5 for hiding the banner is five seconds.
    loot.delayBeforeOfferMs = 500;
    loot.minShowAfter = 2;
    loot.maxShowAfter = 4;
    loot.minBackpackFillToShow = 0.5f;
    loot.hideBannerAfterSec = 5;
    loot.analyticsRewardedName = "multiply_loot";
    f.multiplyLootRewardedAdConfig = Configuration::MultiplyLootRewardedAdConfig(loot);
    return f;
}

// Holds the tutorial state in plain fields. The setters only store, so changing the current step
// does not touch the saved one, and a test that needs both to move must set both.
class FakeTutorial final : public Meta::ITutorialInfo {
public:
    std::int32_t CurrentTutorialStep() const override { return current; }
    void SetCurrentTutorialStep(std::int32_t value) override { current = value; }
    std::int32_t SavedTutorialStep() const override { return saved; }
    void SetSavedTutorialStep(std::int32_t value) override { saved = value; }
    const std::vector<std::int32_t>& CompletedFreeTutorialSteps() const override { return completed; }
    void SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) override { completed = std::move(value); }

    std::int32_t current = 0;
    std::int32_t saved = 0;
    std::vector<std::int32_t> completed;
};

// Steps the scheduler in the frame's updates, as the game controller does.
class SchedulerStepper final : public Engine::Component {
public:
    // Keeps a reference to the owner's pointer and not the scheduler itself. The component can
    // thus be added before the scheduler exists, and it sees at once when the scheduler is reset.
    explicit SchedulerStepper(std::unique_ptr<RewardedAdsController>& controller) : controller(controller) {}
    void Update() override {
        // The pointer is empty until OffersWorld has built the scheduler, and again after a reset.
        if (controller) controller->Update();
    }

private:
    std::unique_ptr<RewardedAdsController>& controller;
};

// One event of the scheduler. The ad is not owned; it serves to tell which offer was meant, so it
// should not be followed once the scheduler is gone.
struct Proposal {
    bool shown;  // false: hidden
    IRewardedAd* ad;
    RewardedAdsPlacement placement;
    double time;
};

}  // namespace Offers

// Shown and hidden offers share one list in the order they came, so a test can check that one
// offer was hidden before the next appeared.
class OffersWorld : public AvatarWorld {
public:
    explicit OffersWorld(Tessaloom::Gorvex::Configuration::RewardedAdsConfig::Fields fields, int tutorialStep = 10)
        : config(std::move(fields)) {
        using namespace Offers;
        // The tutorial is set before the scheduler is built with it. The default step of 10 is
        // already past the 5 that Schedule asks for; a lower step lets a test watch the scheduler
        // wait.
        tutorial.saved = tutorialStep;
        tutorial.current = tutorialStep;
        player->SetHardMoney(50);
        world.scene.CreateObject("OfferScheduler").AddComponent<SchedulerStepper>(controller);
        controller = std::make_unique<RewardedAdsController>(world.scene, icons, config, *saves, Avatar(), priceManager,
                                                             tutorial, *player, abTest);
        // The handlers are added after construction, so an event raised inside the constructor
        // would not be recorded. They capture this world and write to its lists.
        controller->ShowRewardedProposal().AddUnowned([this](IRewardedAd& ad, RewardedAdsPlacement placement) {
            proposals.push_back({true, &ad, placement, Now()});
        });
        controller->HideRewardedProposal().AddUnowned([this](IRewardedAd& ad, RewardedAdsPlacement placement) {
            proposals.push_back({false, &ad, placement, Now()});
        });
        // Loot offers are kept in a list of their own, with only their times, and so do not appear
        // in Shown or Hidden.
        controller->ShowMultiplyLootRewardedAdProposal().AddUnowned(
            [this](Tessaloom::Gorvex::Meta::AdControllers::MultiplyLootRewardedAd&) { lootProposals.push_back(Now()); });
    }
    // Members are destroyed in reverse order, which would take the lists of proposals before the
    // scheduler whose handlers write to them. The reset ends the scheduler while everything it
    // uses still exists.
    ~OffersWorld() { controller.reset(); }

    // With the share of 0.01, an average has to exceed about 1000 dollars to beat the floor of 10:
    // 5000 gives 50 per gem. The four gem amounts for the rewards all differ, so a mix-up between
    // them would show.
    static Tessaloom::Gorvex::Configuration::PriceConfig Prices() {
        Tessaloom::Gorvex::Configuration::PriceConfig::Fields f;
        f.oneGemForResource = 0.01f;
        f.defaultDollarsForGem = 10;
        f.defaultMeatForGem = 20;
        f.defaultCoinsForGem = 30;
        f.fillBackpackResourcesInGems = 5;
        f.gemsForRewardedSpeed = 4;
        f.gemsForRewardedAttack = 6;
        f.gemsForRewardedFillBackpack = 8;
        f.gemsForRewardedDoubleBackpack = 10;
        return Tessaloom::Gorvex::Configuration::PriceConfig(f);
    }

    std::vector<Offers::Proposal> Shown() const { return Filter(true); }
    std::vector<Offers::Proposal> Hidden() const { return Filter(false); }
    // Returns copies in the order of recording, so the result stays as it is while later frames
    // add more.
    std::vector<Offers::Proposal> Filter(bool shown) const {
        std::vector<Offers::Proposal> out;
        for (const auto& p : proposals)
            if (p.shown == shown) out.push_back(p);
        return out;
    }
    // Puts `weight` units of dollars (10 per unit) into the backpack.
    void Carry(int weight, bool filledByReward = false) {
        Avatar().Backpack().AddResources(
            Tessaloom::Gorvex::Model::Loot(Tessaloom::Gorvex::Model::ResourceType::Dollars, weight * 10.0), weight,
            filledByReward);
    }
    // Returns a reference to the scheduler's list, whose content can change with further frames.
    // Copy it to compare the state before and after.
    const std::vector<Tessaloom::Gorvex::Meta::AdControllers::RewardedAd*>& Displayed() const {
        return controller->DisplayedRewards(Offers::RewardedAdsPlacement::ResourcesPoint);
    }

    Tessaloom::Gorvex::Configuration::IconsConfig icons;
    // Has to stay above the price manager, which is built from it, since members are initialised
    // in the order of their declaration.
    Tessaloom::Gorvex::Configuration::PriceConfig prices = Prices();
    // Empty at first, so the floors apply. The price manager reads it through the function below,
    // and a new value takes effect without building anything again.
    Tessaloom::Gorvex::Model::Loot averageCost;
    Tessaloom::Gorvex::Meta::PriceManager priceManager{prices, [this] { return averageCost; }};
    Tessaloom::Gorvex::AnalyticsSystems::AbTest abTest{Tessaloom::Gorvex::AnalyticsSystems::AbTestGroup::None, {}};
    Offers::FakeTutorial tutorial;
    Tessaloom::Gorvex::Configuration::RewardedAdsConfig config;
    std::unique_ptr<Offers::RewardedAdsController> controller;
    std::vector<Offers::Proposal> proposals;
    std::vector<double> lootProposals;
};

}  // namespace TestSupport
