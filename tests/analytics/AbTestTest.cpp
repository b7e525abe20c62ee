/*
 * Checks that the price, delay, reward and lifetime rules scale a default by the multiplier of the
 * test group, and leave it alone for groups without one. The tables are built so that one number
 * drives every multiplier of a group, which makes each expected value a plain product. A fixture
 * adds a player for the reward rule of group C, where recent loot takes the place of the default.
 * The last test covers reading group names from text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "analytics/AbTest.h"
#include "model/Player.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using AnalyticsSystems::AbTest;
using AnalyticsSystems::AbTestData;
using AnalyticsSystems::AbTestGroup;
using Model::Loot;
using Model::ResourceType;

AbTestData Data(AbTestGroup group, float multiplier) {
    AbTestData::Fields f;
    f.abTestGroup = group;
    f.powerUpPriceMultiplier = multiplier;
    f.adsButtonsDelayMultiplier = multiplier;
    f.adsRewardMultiplier = multiplier;
    f.bannerRewardMultiplier = multiplier;
    f.bannerRewardTimerMultiplier = multiplier;
    f.gatesUnlockPriceMultiplier = multiplier;
    return AbTestData(f);
}

// None and Control carry a multiplier of 9, so a rule that applied it would turn 7 into 63 instead
// of leaving it at 7.
std::vector<AbTestData> Tests() {
    return {Data(AbTestGroup::None, 9), Data(AbTestGroup::Control, 9), Data(AbTestGroup::A, 1.5f),
            Data(AbTestGroup::B, 2), Data(AbTestGroup::C, 1.5f)};
}

TEST(AbTestTest, EveryRuleKeepsItsDefaultOutsideTheTestGroups) {
    for (AbTestGroup group : {AbTestGroup::None, AbTestGroup::Control}) {
        const AbTest test(group, Tests());
        EXPECT_EQ(test.GetPowerUpPriceInMarket(7), 7);
        EXPECT_EQ(test.GetRewardedAdDelay(30), 30.0f);
        EXPECT_EQ(test.GetRewardedAdReward(40, ResourceType::Dollars), 40.0);
        EXPECT_EQ(test.GetRewardedAdReward(40, std::nullopt), 40.0);
        EXPECT_EQ(test.GetBannerRewardMultiplier(3), 3.0f);
        EXPECT_EQ(test.GetBannerLifeTime(8), 8.0f);
        EXPECT_EQ(test.GetGatesUnlockPrice(Loot(100, 10, 0, 2)), Loot(100, 10, 0, 2));
    }
}

TEST(AbTestTest, TestGroupsApplyTheirMultipliers) {
    struct Case { AbTestGroup group; int price; float delay; double reward; float lifeTime; Loot gates; float banner; };
    const std::vector<Case> cases{
        {AbTestGroup::A, 10, 45, 60, 12, Loot(150, 15, 0, 3), 1.5f},  // 7 * 1.5 = 10.5 -> 10
        {AbTestGroup::B, 14, 60, 80, 16, Loot(200, 20, 0, 4), 2},
        {AbTestGroup::C, 10, 45, 60, 12, Loot(150, 15, 0, 3), 1.5f},
    };
    for (const Case& c : cases) {
        // A fresh object for each group with no player attached, so the reward can only be the
        // default times the multiplier: 40 * 2 = 80 for B.
        const AbTest test(c.group, Tests());
        SCOPED_TRACE(AnalyticsSystems::ToString(c.group));
        EXPECT_EQ(test.GetPowerUpPriceInMarket(7), c.price);
        EXPECT_EQ(test.GetRewardedAdDelay(30), c.delay);
        EXPECT_EQ(test.GetRewardedAdReward(40, std::nullopt), c.reward);
        EXPECT_EQ(test.GetBannerLifeTime(8), c.lifeTime);
        EXPECT_EQ(test.GetGatesUnlockPrice(Loot(100, 10, 0, 2)), c.gates);
        // The group's banner multiplier replaces the default.
        EXPECT_EQ(test.GetBannerRewardMultiplier(3), c.banner);
    }
}

class AbTestGroupCTest : public ::testing::Test {
protected:
    Model::Player player;
    AbTest test{AbTestGroup::C, Tests()};
    // The player is declared before the test object, so it is destroyed after it and the pointer
    // handed over here stays valid throughout.
    void SetUp() override { test.Setup(AbTestGroup::C, &player); }
};

TEST_F(AbTestGroupCTest, RewardIsTheAverageOfRecentUploadsTimesTheMultiplier) {
    // Dollars average (30 + 10) / 2 = 20. Coins average (0 + 4) / 2 = 2, so an upload without
    // coins still counts in the divisor.
    player.SetLastMinedResources({Loot(30, 0, 0, 0), Loot(10, 0, 4, 0)});
    EXPECT_EQ(test.GetRewardedAdReward(500, ResourceType::Dollars), 20 * 1.5);
    EXPECT_EQ(test.GetRewardedAdReward(500, ResourceType::Coins), 2 * 1.5);
}

TEST_F(AbTestGroupCTest, RewardFallsBackToTheDefaultTimesTheMultiplier) {
    // Nothing uploaded yet: the average is not a number.
    EXPECT_EQ(test.GetRewardedAdReward(500, ResourceType::Dollars), 750.0);
    // None of the requested resource in the recent uploads.
    player.SetLastMinedResources({Loot(30, 0, 0, 0)});
    EXPECT_EQ(test.GetRewardedAdReward(500, ResourceType::Meat), 750.0);
    // No resource asked for.
    EXPECT_EQ(test.GetRewardedAdReward(500, std::nullopt), 750.0);
    // No player attached.
    test.Setup(AbTestGroup::C, nullptr);
    EXPECT_EQ(test.GetRewardedAdReward(500, ResourceType::Dollars), 750.0);
}

TEST(AbTestTest, ALaterEntryReplacesAnEarlierOneAndAMissingGroupKeepsTheDefaults) {
    // The second entry for A wins: 7 * 2 = 14, where the first would give 21.
    AbTest test(AbTestGroup::A, {Data(AbTestGroup::A, 3), Data(AbTestGroup::A, 2)});
    EXPECT_EQ(test.GetPowerUpPriceInMarket(7), 14);
    // B has no entry, so A's multiplier must not linger after the switch and 7 stays 7.
    test.Setup(AbTestGroup::B, nullptr);
    EXPECT_EQ(test.TestGroup(), AbTestGroup::B);
    EXPECT_EQ(test.GetPowerUpPriceInMarket(7), 7);
    EXPECT_EQ(test.GetRewardedAdDelay(30), 30.0f);
}

TEST(AbTestGroupNames, ParseMemberNamesCaseSensitivelyAndNumbers) {
    using AnalyticsSystems::TryParseAbTestGroup;
    EXPECT_EQ(TryParseAbTestGroup("B"), AbTestGroup::B);
    EXPECT_EQ(TryParseAbTestGroup("Control"), AbTestGroup::Control);
    // A number is taken as the enumerator's value. Below, 7 names no group, and 2x is refused for
    // the text after its digit.
    EXPECT_EQ(TryParseAbTestGroup("4"), AbTestGroup::C);
    EXPECT_EQ(TryParseAbTestGroup("b"), std::nullopt);
    EXPECT_EQ(TryParseAbTestGroup(""), std::nullopt);
    EXPECT_EQ(TryParseAbTestGroup("7"), std::nullopt);
    EXPECT_EQ(TryParseAbTestGroup("2x"), std::nullopt);
    EXPECT_EQ(AnalyticsSystems::ToString(AbTestGroup::None), "None");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
