// The rewarded offer scheduler through real frames: when it starts, how placements take,
// show and hide offers, and what the offers grant.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "meta/ads/OffersFixture.h"
#include "utils/DoubleExtensions.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace TestSupport::Offers;
using Tessaloom::Gorvex::Model::Loot;
using Tessaloom::Gorvex::Model::ResourceType;
using Tessaloom::Gorvex::Model::RewardType;
using TestSupport::OffersWorld;
namespace Ads = Tessaloom::Gorvex::Meta::AdControllers;
using Avatar = Tessaloom::Gorvex::Gameplay::Characters::Character;

// With the tutorial at step 3 the controller stays idle, however long the game runs. Reaching step
// 5 starts a delay of 2 s, and the first offer appears within a tenth of a second after it.
TEST(RewardedAdsControllerTest, NothingStartsBeforeTheTutorialStepAndTheDelayAfterIt) {
    OffersWorld w(Schedule({GemsFill(0, 10)}), 3);
    // Five seconds is longer than the 2 s delay, so a delay counted from the start of the world
    // instead of from the tutorial step would already have run out here.
    w.world.Frames(60 * 5);
    EXPECT_FALSE(w.controller->IsInitialized());
    EXPECT_TRUE(w.proposals.empty());
    // An upload before the start never reaches the multiply-loot offer.
    w.Carry(40);
    w.Avatar().UploadBackpack();

    w.tutorial.current = 5;
    const double reached = w.Now();
    ASSERT_TRUE(w.FramesUntil([&] { return !w.Shown().empty(); }));
    // The lower bound gives way by a millisecond because the times are sums of frame steps and may
    // land a hair below the exact 2 s.
    EXPECT_GE(w.Shown()[0].time, reached + 2 - 1e-3);
    EXPECT_LE(w.Shown()[0].time, reached + 2.1);
    EXPECT_TRUE(w.controller->IsInitialized());
    ASSERT_NE(w.controller->MultiplyLootRewardedAd(), nullptr);
    // The 40 carried before the start were uploaded while no offer was listening, so they must not
    // count as an attempt.
    EXPECT_EQ(w.controller->MultiplyLootRewardedAd()->Attempts(), 0);
}

// Either number is enough: a saved step of 5 with a current step of 0 starts the controller, and
// so does the reverse. Step 4 in both places does not.
TEST(RewardedAdsControllerTest, ASavedStepPastTheGateStartsAtOnce) {
    struct Case {
        int saved, current;
        bool initialized;
    };
    for (const Case c : {Case{5, 0, true}, Case{0, 5, true}, Case{4, 4, false}}) {
        OffersWorld w(Schedule({GemsFill(0, 10)}), 0);
        w.tutorial.saved = c.saved;
        w.tutorial.current = c.current;
        // The world already holds a controller built with other steps. It is destroyed first
        // because make_unique runs before the assignment, which would otherwise leave two
        // controllers alive on the same scene for a moment.
        w.controller.reset();
        w.controller = std::make_unique<RewardedAdsController>(w.world.scene, w.icons, w.config, *w.saves, w.Avatar(),
                                                               w.priceManager, w.tutorial, *w.player, w.abTest);
        // No frame runs between construction and this check, so the start has to happen inside the
        // constructor, without the delay that follows a step reached during play.
        EXPECT_EQ(w.controller->IsInitialized(), c.initialized) << c.saved << " " << c.current;
    }
}

// One slot, two offers of 3 s and a placement cooldown of 4 s. If the first show is at time t, the
// hide comes at t + 3 and the next show at about t + 7, so 20 s leave ample room for both.
TEST(RewardedAdsControllerTest, OneSlotShowsOneOfferAndThePlacementRestsAfterItHides) {
    OffersWorld w(Schedule({GemsFill(0, 3), GemsFill(0, 3)}, 1, 4));
    w.world.Frames(60 * 20);
    const auto shown = w.Shown();
    const auto hidden = w.Hidden();
    ASSERT_GE(shown.size(), 2u);
    ASSERT_GE(hidden.size(), 1u);
    // Never two buttons at once: every show after the first follows a hide.
    for (std::size_t i = 1; i < w.proposals.size(); ++i)
        if (w.proposals[i].shown) {
            EXPECT_FALSE(w.proposals[i - 1].shown) << i;
        }
    EXPECT_NEAR(hidden[0].time - shown[0].time, 3, 0.02);
    // The placement takes nothing for the button cooldown after the hide.
    EXPECT_GE(shown[1].time, hidden[0].time + 4 - 1e-3);
    EXPECT_LE(shown[1].time, hidden[0].time + 4.05);
    // Both offers have the same settings, so only their identity tells that the queue moved on to
    // the other one.
    EXPECT_NE(shown[1].ad, shown[0].ad);
}

// The offer's 2 s run out during the 5 s with the popup open, yet it stays displayed and no hide
// is raised. Closing the popup does not give it new time: it goes at the next frame.
TEST(RewardedAdsControllerTest, AnOfferWithItsPopupOpenStaysPastItsTime) {
    OffersWorld w(Schedule({GemsFill(0, 2)}));
    ASSERT_TRUE(w.FramesUntil([&] { return !w.Displayed().empty(); }));
    IRewardedAd& offer = *w.Displayed()[0];
    offer.OnOfferOpened();
    w.world.Frames(60 * 5);
    EXPECT_EQ(w.Displayed().size(), 1u);
    EXPECT_TRUE(w.Hidden().empty());
    offer.OnOfferClosed();
    w.world.Frames(1);
    EXPECT_TRUE(w.Displayed().empty());
    ASSERT_EQ(w.Hidden().size(), 1u);
    EXPECT_EQ(w.Hidden()[0].ad, &offer);
}

// The limit is 0.7 of a backpack of 40, which is 28. A weight of 28 sits right on the limit and
// still gets the offer, while 32 does not.
TEST(RewardedAdsControllerTest, TheBackpackFillOfferNeedsTheBackpackAtMostAsFullAsTheThreshold) {
    struct Case {
        int weight;  // of 40
        bool shown;
    };
    for (const Case c : {Case{32, false}, Case{28, true}, Case{0, true}}) {
        OffersWorld w(Schedule({ResourceFill(0, 5, 0.7f, {ResourceType::Dollars})}));
        // The weights in the cases only mean something against a capacity of 40, so a change of
        // the default backpack stops the test here.
        ASSERT_EQ(w.Avatar().Backpack().MaxWeight(), 40);
        if (c.weight) w.Carry(c.weight);
        w.world.Frames(60 * 2);
        EXPECT_EQ(!w.Shown().empty(), c.shown) << c.weight;
        // Not even taken from the queue while the backpack is too full.
        EXPECT_EQ(w.controller->Queue(RewardedAdsPlacement::ResourcesPoint).size(), c.shown ? 0u : 1u) << c.weight;
    }
}

// The threshold is checked when an offer is taken, not while it is up: 36 of 40 is above the limit
// of 28, yet the button lives out its 3 s. The 120 and 62 frames add up to 182, just past the 180
// that 3 s need.
TEST(RewardedAdsControllerTest, AFillButtonOnScreenStaysUntilItsTimeEvenWhenTheBackpackFillsUp) {
    OffersWorld w(Schedule({ResourceFill(0, 3, 0.7f, {ResourceType::Dollars})}));
    ASSERT_TRUE(w.FramesUntil([&] { return !w.Shown().empty(); }));
    w.Carry(36);
    w.world.Frames(60 * 2);
    EXPECT_EQ(w.Displayed().size(), 1u);
    w.world.Frames(62);
    ASSERT_EQ(w.Hidden().size(), 1u);
    EXPECT_NEAR(w.Hidden()[0].time - w.Shown()[0].time, 3, 0.02);
}

// One offer object serves both resources, stepping to the next with each show and starting over
// after the last: dollars, meat, dollars. Its amount is worked out at the show and must not follow
// the rates afterwards.
TEST(RewardedAdsControllerTest, TheFillOfferCyclesItsResourcesAndFixesTheAmountWhenShown) {
    OffersWorld w(Schedule({ResourceFill(0, 1, 0.7f, {ResourceType::Dollars, ResourceType::Meat})}, 1, 0.5f));
    std::vector<ResourceType> types;
    std::vector<double> values;
    std::vector<std::string> infos;
    // The values are copied inside the handler because the same offer object changes its resource
    // and amount with the next show. The cast to a reference throws if an offer of another kind
    // turns up.
    w.controller->ShowRewardedProposal().AddUnowned([&](IRewardedAd& ad, RewardedAdsPlacement) {
        auto& fill = dynamic_cast<Ads::FillBackpackRewardedAd&>(ad);
        types.push_back(fill.CurrentResourceType());
        values.push_back(fill.CurrentResourceValue());
        infos.push_back(fill.Info());
    });
    ASSERT_TRUE(w.FramesUntil([&] { return types.size() == 3; }, 60 * 10));
    EXPECT_TRUE((types == std::vector<ResourceType>{ResourceType::Dollars, ResourceType::Meat, ResourceType::Dollars}));
    EXPECT_EQ(values[0], w.priceManager.GetValueResourcePerGems(ResourceType::Dollars, 5));
    EXPECT_EQ(values[1], w.priceManager.GetValueResourcePerGems(ResourceType::Meat, 5));
    // Were the two amounts equal, the checks above could not tell a mixed-up resource from the
    // right one.
    EXPECT_NE(values[0], values[1]);
    EXPECT_EQ(infos[1], Tessaloom::Gorvex::Utils::Extensions::DoubleExtensions::ToStringShort(values[1]));

    // The rates rise while the third button is up: the reward is the amount shown.
    auto& fill = dynamic_cast<Ads::FillBackpackRewardedAd&>(*w.Displayed().at(0));
    w.averageCost = Loot(1e6, 1e6, 1e6, 0);
    // Makes sure the new average cost really moved the dollar rate. Without that, an amount
    // computed afresh would equal the old one and the next check would prove nothing.
    ASSERT_NE(w.priceManager.GetValueResourcePerGems(ResourceType::Dollars, 5), values[2]);
    EXPECT_EQ(fill.CurrentResourceValue(), values[2]);
    fill.ApplyRewardCallback(RewardType::Adv);
    const auto& backpack = w.Avatar().Backpack();
    EXPECT_EQ(backpack.Loot(), Loot(ResourceType::Dollars, values[2]));
    // The backpack counts as full whatever the amount of dollars, because the reward sets the
    // weight to the maximum.
    EXPECT_EQ(backpack.Weight(), backpack.MaxWeight());
    EXPECT_TRUE(backpack.WasFilledByReward());
    // An offer paid by watching an ad leaves the 50 gems of the player untouched.
    EXPECT_EQ(w.player->HardMoney(), 50);
    // Rewarded: gone at the next frame.
    const std::size_t hiddenBefore = w.Hidden().size();
    w.world.Frames(1);
    EXPECT_EQ(w.Hidden().size(), hiddenBefore + 1);
}

// A resource fill costs 8 gems and leaves 42 of 50, while the gems fill has a price of 0 and is
// taken for an ad. Both top up a backpack that already carries something.
TEST(RewardedAdsControllerTest, PaidFillsChargeTheirPriceAndFillTheBackpack) {
    struct Case {
        ConfigPtr config;
        int gemsCharged;
        ResourceType resource;
    };
    const Case cases[] = {
        {ResourceFill(0, 5, 0.7f, {ResourceType::Meat}), 8, ResourceType::Meat},
        {GemsFill(0, 5, 7), 0, ResourceType::Gems},
    };
    for (const Case& c : cases) {
        OffersWorld w(Schedule({c.config}));
        // A load of 10 is under the resource fill's limit of 28, so the offer still comes, and the
        // fill has to cope with a backpack that is not empty.
        w.Carry(10);
        ASSERT_TRUE(w.FramesUntil([&] { return !w.Displayed().empty(); }));
        RewardedAd& offer = *w.Displayed()[0];
        EXPECT_EQ(offer.HardCost(), c.gemsCharged);
        offer.ApplyRewardCallback(c.gemsCharged ? RewardType::Gems : RewardType::Adv);
        EXPECT_EQ(w.player->HardMoney(), 50 - c.gemsCharged);
        const auto& backpack = w.Avatar().Backpack();
        EXPECT_EQ(backpack.Weight(), backpack.MaxWeight());
        EXPECT_GT(Tessaloom::Gorvex::Model::LootExtensions::GetResource(backpack.Loot(), c.resource), 0);
    }
}

// Each booster is bought with gems, multiplies its own factor for 3 s and then puts it back to 1.
// Its offer refuses to be shown again until the boost has ended.
TEST(RewardedAdsControllerTest, ABoosterMultipliesTheAvatarForItsTimeAndHoldsItsOfferBack) {
    struct Case {
        ConfigPtr config;
        int gems;
        // Reads the one factor that the booster in this case changes. The lambdas below capture
        // nothing, so they convert to this plain function pointer.
        float (*factor)(const Avatar&);
    };
    const Case cases[] = {
        {Damage(0, 10, 2, 3), 6, [](const Avatar& c) { return c.DamageMultiplexer(); }},
        {Speed(0, 10, 1.5f, 3), 4, [](const Avatar& c) { return c.SpeedMultiplexer(); }},
    };
    for (const Case& c : cases) {
        OffersWorld w(Schedule({c.config}, 1, 0.5f));
        ASSERT_TRUE(w.FramesUntil([&] { return !w.Displayed().empty(); }));
        RewardedAd& offer = *w.Displayed()[0];
        // The pointer cast gives null for the speed config, so the expected factor is 2 for damage
        // and 1.5 for speed, the same numbers the cases pass in.
        const float boost = dynamic_cast<const Tessaloom::Gorvex::Configuration::DamageBoosterRewardedAdConfig*>(
                                c.config.get())
                                ? 2.0f
                                : 1.5f;
        offer.ApplyRewardCallback(RewardType::Gems);
        const double granted = w.Now();
        EXPECT_EQ(w.player->HardMoney(), 50 - c.gems);
        EXPECT_FLOAT_EQ(c.factor(w.Avatar()), boost);
        EXPECT_FALSE(offer.CanBeShown());
        // 178 frames are about 2.97 s, just short of the 3 s boost. The placement cooldown of 0.5
        // s is long over by then, so only the running booster can be holding the offer back.
        w.world.Frames(60 * 3 - 2);
        EXPECT_FLOAT_EQ(c.factor(w.Avatar()), boost);
        EXPECT_EQ(w.Shown().size(), 1u);  // held back while the booster runs
        ASSERT_TRUE(w.FramesUntil([&] { return w.Shown().size() == 2; }));
        EXPECT_GE(w.Shown()[1].time, granted + 3 - 1e-3);
        EXPECT_FLOAT_EQ(c.factor(w.Avatar()), 1.0f);
    }
}

// Two slots put both boosters on screen together, in the order of the schedule, which is why the
// first displayed offer can be cast to damage and the second to speed.
TEST(RewardedAdsControllerTest, BoosterTextsAndPrices) {
    OffersWorld w(Schedule({Damage(0, 10, 2, 30), Speed(0, 10, 2, 45)}, 2));
    Tessaloom::Gorvex::Configuration::IconsConfig::Fields icons;
    icons.imageSpeedBoost = "speed_big";
    icons.imageDamageBoost = "damage_big";
    w.icons = Tessaloom::Gorvex::Configuration::IconsConfig(icons);
    ASSERT_TRUE(w.FramesUntil([&] { return w.Displayed().size() == 2; }));
    const auto& damage = dynamic_cast<const Ads::DamageBoosterRewardedAd&>(*w.Displayed()[0]);
    const auto& speed = dynamic_cast<const Ads::SpeedBoosterRewardedAd&>(*w.Displayed()[1]);
    EXPECT_EQ(damage.Description(), "damage for 30 s");
    EXPECT_EQ(speed.Description(), "speed for 45 s");
    EXPECT_EQ(damage.Info(), "X2");
    EXPECT_EQ(damage.TimeOut(), 30);
    EXPECT_EQ(speed.BoostTimeout(), 45);
    EXPECT_EQ(damage.PopupIcon(), "damage_big");
    EXPECT_EQ(speed.PopupIcon(), "speed_big");
    EXPECT_EQ(damage.ButtonIcon(), "damage_icon");
    EXPECT_EQ(damage.HardCost(), 6);
    EXPECT_EQ(speed.HardCost(), 4);
}

// The group doubles delays and triples rewards: a delay of 1.5 s becomes 3 s, and 7 gems become
// 21.
TEST(RewardedAdsControllerTest, TheAbTestGroupStretchesCooldownsAndRaisesRewards) {
    namespace Ab = Tessaloom::Gorvex::AnalyticsSystems;
    Ab::AbTestData::Fields group;
    group.abTestGroup = Ab::AbTestGroup::A;
    group.adsButtonsDelayMultiplier = 2;
    group.adsRewardMultiplier = 3;
    group.bannerRewardMultiplier = 3;
    OffersWorld w(Schedule({GemsFill(1.5f, 10, 7)}));
    w.abTest = Ab::AbTest(Ab::AbTestGroup::A, {Ab::AbTestData(group)});
    double taken = -1;
    ASSERT_TRUE(w.FramesUntil([&] {
        // The clock is read at the first frame that finds the offer waiting in its placement. The
        // negative start value marks that this has not happened yet and keeps later frames from
        // overwriting it.
        if (taken < 0 && !w.controller->RewardsWillShown(RewardedAdsPlacement::ResourcesPoint).empty()) taken = w.Now();
        return !w.Shown().empty();
    }));
    EXPECT_NEAR(w.Shown()[0].time - taken, 3, 0.03);  // 1.5 s doubled
    auto& gems = dynamic_cast<Ads::FillBackpackGemsRewardedAd&>(*w.Displayed()[0]);
    EXPECT_EQ(gems.CurrentResourceValue(), 21);
    EXPECT_EQ(gems.Info(), "21");

    Engine::Log::Capture log;
    gems.ApplyRewardCallback(RewardType::Adv);
    EXPECT_EQ(w.Avatar().Backpack().Loot(), Loot(ResourceType::Gems, 21));
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info,
                             "Analytics event video_reward_get: reward_name=gems_gems, reward_getting_type=adv"));

    w.Avatar().UploadBackpack();
    // The offer to multiply the loot does not appear at the upload itself. 31 frames are a little
    // over half a second, enough for exactly one proposal.
    w.world.Frames(31);
    ASSERT_EQ(w.lootProposals.size(), 1u);
    // Read after the upload, so the difference below holds only what the offer grants: 2 times 21
    // gems, which is 42.
    const Loot before = w.player->Resources();
    w.controller->MultiplyLootRewardedAd()->ApplyRewardCallback(RewardType::Adv);
    // The upload once more for each extra multiple: 3 - 1 = 2 times.
    EXPECT_EQ((w.player->Resources() - before).Gems, 42);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info,
                             "Analytics event video_reward_get: reward_name=multiply_loot, reward_getting_type=adv"));
}

// The gems fill ahead of the strange config is valid, yet the whole start fails: the exception
// leaves the constructor of the world. One of any other type is not caught here and fails the test
// by itself.
TEST(RewardedAdsControllerTest, AnOfferOfAnUnknownKindStopsTheStart) {
    struct Strange final : Tessaloom::Gorvex::Configuration::RewardedAdConfig {
        Strange() : RewardedAdConfig(Fields{}) {}
    };
    auto fields = Schedule({GemsFill(0, 1), std::make_shared<Strange>()});
    try {
        OffersWorld w(fields);
        FAIL() << "the start went through";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_TRUE(std::string(e.what()).ends_with(" type not supported")) << e.what();
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
