/*
 * Checks that the whole game configuration is read from the data files: the bundled files load,
 * edited values show up in the result, and missing, malformed or inconsistent data comes back as
 * problem lines. The broken-data tests run LoadGameConfig on an edited temporary copy; a result
 * carries either assets or problems, and the parameterised cases expect exactly one line each.
 * Monster radii are the exception, being corrected and logged while loading succeeds. The last
 * test builds ConfigAssets by hand, without files, to check the arithmetic of LootPerWeight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentCopy.h"
#include "content/GameConfigLoader.h"
#include "engine/core/Log.h"
#include "support/CaseName.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using nlohmann::json;
using TestSupport::ContentCopy;

// Tells ContentCopy::Edit to erase the pointer's target. It has to be the discarded type, because
// Edit would store any other value, null included, as data.
const json kRemove = json(json::value_t::discarded);

// Used as the message of the count and success checks, so that a failure lists the problems found
// and not just their number.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

TEST(GameConfigLoaderTest, TheBundledDataLoadsWithoutProblems) {
    const Content::GameConfigLoadResult result = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(result.Ok()) << Lines(result.problems);
    const Configuration::GameConfig& config = *result.assets->gameConfig;
    EXPECT_EQ(config.FormulasConfig().HealthB(), 100.0f);
    EXPECT_EQ(config.SpecsConfig().SpecViewInfos().size(), 13u);
    EXPECT_EQ(config.ShopConfig().PowerUpProducts().size(), 6u);
    EXPECT_EQ(config.AbTests().size(), 4u);
    // Ends the test if the size is wrong, so that element 0 can be read below.
    ASSERT_EQ(config.RewardedAdsConfig().RewardedAdSpecsConfigs().size(), 2u);
    // The configs are held through pointers to a common base, so the cast checks that the first
    // one was created as the damage booster's type. The pointer form gives null on a mismatch,
    // where a reference cast would throw.
    EXPECT_NE(dynamic_cast<const Configuration::DamageBoosterRewardedAdConfig*>(
                  config.RewardedAdsConfig().RewardedAdSpecsConfigs()[0].get()),
              nullptr);
    // The lookup result is dereferenced on the next line, so a null has to end the test here.
    ASSERT_NE(result.assets->FindBlockInfo("stone_ore"), nullptr);
    EXPECT_EQ(result.assets->FindBlockInfo("stone_ore")->ShardsFadeDuration(), 0.6f);
    EXPECT_EQ(result.assets->FindBlockInfo("copper_ore")->ShardsFadeDuration(), 1.0f);  // not set
    EXPECT_NE(result.assets->FindEnemyInfo("wolf"), nullptr);
}

// Changes a number and a text and a radius in three different files and expects each to arrive in
// the loaded configuration. A default kept in code would show up here as an unchanged value, or in
// the second half as a load that succeeds without files.
TEST(GameConfigLoaderTest, ValuesComeFromTheFilesNotFromCode) {
    ContentCopy content;
    content.Edit("config/formulas.json", "/healthB", 250);
    content.Edit("config/specs.json", "/buttonTextMax", "Maxed");
    content.Edit("config/game.json", "/radiusTriggerGates", 3.5);
    const auto result = Content::LoadGameConfig(content.Path());
    ASSERT_TRUE(result.Ok()) << Lines(result.problems);
    EXPECT_EQ(result.assets->gameConfig->FormulasConfig().HealthB(), 250.0f);
    EXPECT_EQ(result.assets->gameConfig->SpecsConfig().ButtonTextMax(), "Maxed");
    EXPECT_EQ(result.assets->gameConfig->RadiusTriggerGates(), 3.5f);

    // Without the files there is nothing to fall back on: every one of them is reported.
    TestSupport::TempDir empty;
    // Loading must not stop at the first absent file: the count below is reached only if each is
    // looked for and reported once.
    const auto none = Content::LoadGameConfig(empty.Path());
    EXPECT_EQ(none.assets, nullptr);
    // Eleven assets, the animation folder, the level, its buildings and the sprite sheet.
    EXPECT_EQ(none.problems.size(), 15u) << Lines(none.problems);
}

// A single edit and the report it must cause. The value is written at the pointer, or the
// pointer's target is erased when the value is kRemove.
struct BrokenCase {
    const char* name;
    const char* file;
    const char* pointer;
    json value;
    std::string expected;  // the one problem line, or its start when it ends in "..."
    // Lets GoogleTest show the case's name in its output; otherwise it would print the bytes of
    // the struct.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenContentTest : public ::testing::TestWithParam<BrokenCase> {};

// Runs once per BrokenCase, each time on a fresh copy, so cases cannot influence each other and
// may run in any order.
TEST_P(BrokenContentTest, ReportsOneLineNamingFilePathValueAndRule) {
    const BrokenCase& c = GetParam();
    ContentCopy content;
    content.Edit(c.file, c.pointer, c.value);
    const auto result = Content::LoadGameConfig(content.Path());
    EXPECT_EQ(result.assets, nullptr);
    // More than one line would mean that a single fault also set off other checks. Ending here on
    // a wrong count also keeps problems[0] within bounds when nothing was reported.
    ASSERT_EQ(result.problems.size(), 1u) << Lines(result.problems);
    // For a text ending in "..." the last three characters are dropped and the rest must be the
    // start of the line. "must be one of MaxHp, ..." thus checks the first allowed name without
    // repeating the whole list.
    if (c.expected.ends_with("..."))
        EXPECT_TRUE(result.problems[0].starts_with(c.expected.substr(0, c.expected.size() - 3))) << result.problems[0];
    else
        EXPECT_EQ(result.problems[0], c.expected);
}

// Most cases edit the field that is then reported, but erasing an array element is reported on the
// array: without /abTests/3 the line is about /abTests and names the missing group C. Limits
// between two fields depend on the bundled partner value: minShowAfter 5 fails against
// maxShowAfter 4, and minWaitTimeInIdle 4 against 3. In AttackRate, a slope of -0.05 takes 2.5 off
// attackSpeedB by level 50, which is enough to break the rule there. Changing those bundled values
// can therefore change these outcomes.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"Missing", "config/formulas.json", "/healthB", kRemove,
                   "config/formulas.json: /healthB: (missing): required: a number"},
        BrokenCase{"WrongType", "config/formulas.json", "/healthK", "fast",
                   "config/formulas.json: /healthK: \"fast\": must be a number"},
        BrokenCase{"Unknown", "config/formulas.json", "/healthKK", 1,
                   "config/formulas.json: /healthKK: 1: unknown field"},
        BrokenCase{"BlockSize", "config/specs.json", "/specLevelsPerBuildingLevel", 0,
                   "config/specs.json: /specLevelsPerBuildingLevel: 0: must be >= 1"},
        BrokenCase{"NotAnInteger", "config/specs.json", "/maxBuildingsLevel", 2.5,
                   "config/specs.json: /maxBuildingsLevel: 2.5: must be an integer"},
        BrokenCase{"AttackRate", "config/formulas.json", "/attackSpeedK", -0.05,
                   "config/formulas.json: /attackSpeedK: -0.05: attackSpeedB + attackSpeedK * L must stay > 0 "
                   "for every spec level up to 50 (it is ..."},
        BrokenCase{"ShowAfter", "config/rewarded_ads.json", "/multiplyLootRewardedAdConfig/minShowAfter", 5,
                   "config/rewarded_ads.json: /multiplyLootRewardedAdConfig/minShowAfter: 5: "
                   "must not be above maxShowAfter (4)"},
        // Icons: a name that is neither a sprite nor a model would show as a blank square.
        BrokenCase{"BuildingIcon", "level/buildings.json", "/buildings/0/iconPrefab", "icon_armory",
                   "level/buildings.json: /buildings/0/iconPrefab: \"icon_armory\": must name a sprite of "
                   "ui/sprites.json or a model of the level"},
        BrokenCase{"HintIcon", "config/character.json", "/avatarScene/hints/splash/icon", "icon_splash",
                   "config/character.json: /avatarScene/hints/splash/icon: \"icon_splash\": must name a sprite of "
                   "ui/sprites.json or a model of the level"},
        BrokenCase{"SpecIcon", "config/specs.json", "/specViewInfos/0/prefabIcon", "spec_icon_hp",
                   "config/specs.json: /specViewInfos/0/prefabIcon: \"spec_icon_hp\": must name a sprite of "
                   "ui/sprites.json or a model of the level"},
        // A booster's button reads "X2", whatever it multiplies by: the data must match it.
        BrokenCase{"SpeedBoosterOtherThanItsLabel", "config/rewarded_ads.json",
                   "/rewardedAdSpecsData/configs/1/speedMultiplexer", 1.5,
                   "config/rewarded_ads.json: /rewardedAdSpecsData/configs/1/speedMultiplexer: 1.5: must be 2, as the "
                   "offer's label \"X2\" says"},
        // Format texts hold the placeholders their views fill.
        BrokenCase{"GoalWithoutIncrease", "level/buildings.json", "/buildings/0/buildingGoalText", "Raise your damage",
                   "level/buildings.json: /buildings/0/buildingGoalText: \"Raise your damage\": must hold {0}, where "
                   "the level-up increase is written"},
        BrokenCase{"BoosterWithoutSeconds", "config/rewarded_ads.json", "/rewardedAdSpecsData/configs/0/description",
                   "Double damage",
                   "config/rewarded_ads.json: /rewardedAdSpecsData/configs/0/description: \"Double damage\": must hold "
                   "{0}, where the booster's seconds are written"},
        BrokenCase{"BoostTimeout", "config/rewarded_ads.json", "/rewardedAdSpecsData/configs/1/boostTimeout", 0,
                   "config/rewarded_ads.json: /rewardedAdSpecsData/configs/1/boostTimeout: 0: must be > 0"},
        BrokenCase{"OfferKind", "config/rewarded_ads.json", "/rewardedAdSpecsData/configs/0/kind", "Jackpot",
                   "config/rewarded_ads.json: /rewardedAdSpecsData/configs/0/kind: \"Jackpot\": must be one of "
                   "DamageBooster, SpeedBooster, FillBackpack, FillBackpackGems"},
        BrokenCase{"ResourceIcon", "config/icons.json", "/fillBackpackRewardedAdBigIcons/1", kRemove,
                   "config/icons.json: /fillBackpackRewardedAdBigIcons: (no Meat): needs a ResourceIcon for every "
                   "resource a backpack-fill offer rewards (config/rewarded_ads.json "
                   "/rewardedAdResourcesData/configs/0/rewardsTypesOrder/1)"},
        BrokenCase{"PowerUpIcon", "config/icons.json", "/shopPowerUpIcons/3", kRemove,
                   "config/icons.json: /shopPowerUpIcons: (no GemsMining): needs a PowerUpIcon for every power-up of "
                   "the shop (config/shop.json /powerUpProducts/3)"},
        BrokenCase{"TriggerRadius", "config/game.json", "/radiusTriggerBuilding", 0,
                   "config/game.json: /radiusTriggerBuilding: 0: must be > 0"},
        BrokenCase{"DefaultRate", "config/prices.json", "/defaultMeatForGem", -2,
                   "config/prices.json: /defaultMeatForGem: -2: must be > 0"},
        BrokenCase{"AbTestGroups", "config/game.json", "/abTests/3", kRemove,
                   "config/game.json: /abTests: (no C): needs an entry for each of the groups A, B and C"},
        BrokenCase{"IdleWait", "config/monsters.json", "/enemyInfos/wolf/minWaitTimeInIdle", 4,
                   "config/monsters.json: /enemyInfos/wolf/minWaitTimeInIdle: 4: must not be above "
                   "maxWaitTimeInIdle (3)"},
        BrokenCase{"SpecName", "config/specs.json", "/specViewInfos/0/type", "Health",
                   "config/specs.json: /specViewInfos/0/type: \"Health\": must be one of MaxHp, ..."}),
    TestSupport::CaseName());

// A syntax error in one file must not hide a fault in another. The unreadable file is listed
// first, before the missing field, and only the start of its line is compared, leaving the
// parser's own wording open.
TEST(GameConfigLoaderTest, AFileThatIsNotJsonIsReportedAndTheOthersStillChecked) {
    ContentCopy content;
    content.WriteText("config/vfxs.json", "{\"revivePlayer\": ");
    content.Edit("config/prices.json", "/oneGemForResource", kRemove);
    const auto result = Content::LoadGameConfig(content.Path());
    ASSERT_EQ(result.problems.size(), 2u) << Lines(result.problems);
    EXPECT_TRUE(result.problems[0].starts_with("config/vfxs.json: /: (file): is not valid JSON: "))
        << result.problems[0];
    EXPECT_EQ(result.problems[1], "config/prices.json: /oneGemForResource: (missing): required: a number");
}

// The edit puts the target radius at 7.9, just under the pursuit radius of 8, and the loader
// lowers it to 7.8. This counts as a logged error, not as a problem line, so the result stays Ok.
TEST(GameConfigLoaderTest, MonsterRadiiAreCorrectedWithAnErrorAndLoadingGoesOn) {
    ContentCopy content;
    content.Edit("config/monsters.json", "/enemyInfos/wolf/targetDetectionRadius", 7.9);
    // Has to exist before the load, since the error is logged while the files are being read.
    Engine::Log::Capture log;
    const auto result = Content::LoadGameConfig(content.Path());
    ASSERT_TRUE(result.Ok()) << Lines(result.problems);
    EXPECT_EQ(result.assets->FindEnemyInfo("wolf")->TargetDetectionRadius(), 7.8f);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error,
                             "Target detection radius (7.9 should be different than pursuit detection radius (8))!!!\n"
                             "Target detection radius has been modified automatically"));
}

// The richest kind per resource, each amount over its own kind's weight; a kind that gives
// loot at no weight makes that resource's rate infinite (nothing bounds it), one that gives
// none of a resource leaves it alone.
TEST(GameConfigLoader, LootPerWeightIsTheRichestKindOfEachResource) {
    using Configuration::BlockInfo;
    using Configuration::EnemyInfo;
    // Sets just the two fields that matter for this calculation and leaves the others at the
    // defaults of Fields. The shared pointer to const matches what ConfigAssets stores.
    const auto block = [](Model::Loot loot, std::int32_t weight) {
        BlockInfo::Fields f;
        f.loot = loot;
        f.weight = weight;
        return std::make_shared<const BlockInfo>(f);
    };
    // A monster contributes meat only, given as a float amount, where a block carries a whole
    // Loot.
    const auto monster = [](float meat, std::int32_t weight) {
        EnemyInfo::Fields f;
        f.meatAmount = meat;
        f.weightForBackpack = weight;
        return std::make_shared<const EnemyInfo>(f);
    };
    Content::ConfigAssets assets;
    // The third block has neither loot nor weight: it must be skipped, as 0 divided by 0 would
    // give NaN and spoil the comparison.
    assets.blockInfos = {block({10, 0, 3, 0}, 2), block({9, 0, 0, 1}, 1), block({0, 0, 0, 0}, 0)};
    assets.enemyInfos = {{"wolf", monster(8, 1)}, {"bear", monster(30, 3)}};
    // Dollars: 10/2 = 5 against 9/1 = 9, so 9. Meat: 8/1 = 8 against 30/3 = 10, so 10, from the
    // heavier monster. The third resource is 3/2 = 1.5 and gems are 1/1 = 1. Each resource takes
    // its best kind independently, so the four rates need not come from the same one.
    EXPECT_EQ(Content::LootPerWeight(assets), (Model::Loot{9, 10, 1.5, 1}));
    // Two gems at weight 0 make the gem rate infinite. The block gives no dollars, so the dollar
    // rate has to stay at 9 even though the weight is zero.
    assets.blockInfos.push_back(block({0, 0, 0, 2}, 0));
    const Model::Loot rates = Content::LootPerWeight(assets);
    EXPECT_TRUE(std::isinf(rates.Gems));
    EXPECT_EQ(rates.Dollars, 9);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
