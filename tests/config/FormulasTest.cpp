/*
 * Checks the curves behind spec values, spec prices and power-up prices against numbers worked out
 * by hand from small coefficients. Formulas is static, so its set-up is shared state: the fixture
 * installs its configs before each test and detaches the A/B test afterwards. Values compound with
 * completed blocks of levels, prices add surcharges, and power-up prices pass through the A/B test
 * if one is attached. The last test needs no formulas and checks a lookup in SpecsConfig alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analytics/AbTest.h"
#include "config/Formulas.h"
#include "engine/core/Exceptions.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Configuration::Formulas;
using Configuration::FormulasConfig;
using Configuration::SpecsConfig;
using Model::Loot;
using Model::PowerUpType;
using Model::SpecType;

// Holds the coefficients and installs them before each test. Health grows as 100 * 1.1^L, movement
// speed and backpack size grow linearly, and the spec prices grow as B * K^L.
class FormulasTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.healthB = 100;
        f.healthK = 1.1f;
        f.damageB = 10;
        f.damageK = 1.2f;
        f.movementSpeedB = 4;
        f.movementSpeedK = 0.25f;
        f.attackSpeedB = 2;  // recharge time 0.5 at level 0
        f.attackSpeedK = 0.5f;
        f.backpackSizeB = 10;  // f(L) = 10 + 2L
        f.backpackSizeK = 2;
        f.critChanceB = 0.05f;
        f.critChanceK = 0.01f;
        f.healthPriceDollarsB = 10;
        f.healthPriceDollarsK = 2;
        f.healthPriceMeatB = 1;
        f.healthPriceMeatK = 2;
        f.critChancePriceMeatB = 5;
        f.critChancePriceMeatK = 2;
        f.weaponPriceCoinsB = 5;
        f.weaponPriceCoinsK = 2;
        f.dollarsPriceMiningPowerUpB = 10;  // 10, 12.9, ...
        f.dollarsPriceMiningPowerUpK = 2.9f;
        f.gemsPriceMiningPowerUpB = 7;
        f.gemsPriceMiningPowerUpK = 3;
        Configure(10, 0.1f);
    }
    // Formulas keeps a pointer to the A/B test, which is a local of the test body, so the pointer
    // must not stay behind for the next test.
    void TearDown() override { Formulas::Setup(nullptr); }

    // Builds both configs from f and replaces the set-up in force. A test calls it again to get
    // another block size or increase; changing f alone has no effect on Formulas.
    void Configure(int levelsPerBuildingLevel, float increase) {
        SpecsConfig::Fields s;
        s.specLevelsPerBuildingLevel = levelsPerBuildingLevel;
        s.maxBuildingsLevel = 5;
        s.buildingLevelUpIncrease = increase;
        Formulas::Setup(FormulasConfig(f), SpecsConfig(s));
    }

    FormulasConfig::Fields f;
};

TEST_F(FormulasTest, SpecValueCompoundsEveryCompletedBlockBelowTheBuildingLevel) {
    // f(L) = 10 + 2L, P = 10, r = 0.1, L = 25, B = 3: (30 * 1.1 + 20) * 1.1 + 10.
    const float result = Formulas::SpecValue(SpecType::BackpackSize, 25, 3);
    EXPECT_FLOAT_EQ(result, 68.3f);
    // Repeats the calculation in single precision and in the same order, so the comparison can be
    // exact. Summing the blocks in another order could differ in the last bits.
    const float r1 = 1.1f;
    EXPECT_EQ(result, ((0.0f + 30.0f) * r1 + (50.0f - 30.0f)) * r1 + (60.0f - 50.0f));
    // A higher building level adds no block that is not completed yet.
    EXPECT_EQ(Formulas::SpecValue(SpecType::BackpackSize, 25, 5), result);
}

// The bonus needs both a completed block and a building above level 1. Level 37 at building 1 has
// three completed blocks and gains nothing, and level 9 at building 5 has the building but no
// block.
TEST_F(FormulasTest, SpecValueIsTheBaseCurveWithoutACompletedBlockOrBuildingBonus) {
    struct Case { SpecType type; int level; int buildingLevel; };
    const std::vector<Case> cases{
        {SpecType::MaxHp, 0, 1},  {SpecType::MaxHp, 37, 1},  {SpecType::Damage, 12, 1},
        {SpecType::BackpackSize, 9, 5},  // below one block of levels
        {SpecType::Damage, 9, 4},  {SpecType::CritChance, 3, 2},
    };
    for (const Case& c : cases) {
        // The expected value comes from the table of base curves, so this loop proves equality
        // with the curve, not the curve itself. The check after the loop pins one absolute value.
        const float base = Formulas::SpecValueFormulas().at(c.type)(c.level);
        EXPECT_EQ(Formulas::SpecValue(c.type, c.level, c.buildingLevel), base)
            << Model::ToString(c.type) << " L=" << c.level << " B=" << c.buildingLevel;
    }
    EXPECT_EQ(Formulas::SpecValue(SpecType::MaxHp, 0, 1), 100.0f);
}

// Level 40 completes four blocks, enough for a bonus at each building level from 2 to 5, yet the
// speed stays at 4 + 0.25 * 40 = 14.
TEST_F(FormulasTest, MovementSpeedGetsNoBuildingBonus) {
    for (int building = 1; building <= 5; ++building) {
        EXPECT_FLOAT_EQ(Formulas::SpecValue(SpecType::MovementSpeed, 40, building), 4.0f + 0.25f * 40);
        EXPECT_NEAR(Formulas::SpecValueIncreaseFromBuilding(SpecType::MovementSpeed, building), 0.0f, 1e-5f);
    }
    EXPECT_EQ(Formulas::SpecValueIncreasePercentFromBuilding().at(SpecType::MovementSpeed), 0.0f);
    EXPECT_EQ(Formulas::SpecValueIncreasePercentFromBuilding().at(SpecType::Damage), 0.1f);
}

// SpecValueIncreaseFromBuilding takes no spec level. It measures at the level where the new
// building's block is just completed: 10 for building 2, 20 for building 3.
TEST_F(FormulasTest, StepsOfLevelsAndBuildingLevels) {
    // Spec step: f(n) - f(n - 1) of the base curve.
    EXPECT_EQ(Formulas::SpecValueDelta(SpecType::BackpackSize, 7), 2.0f);
    EXPECT_FLOAT_EQ(Formulas::SpecValueDelta(SpecType::MaxHp, 1), 10.0f);
    // Building 1 -> 2 at level 10: the first block (30) gains 10 %.
    EXPECT_FLOAT_EQ(Formulas::SpecValueIncreaseFromBuilding(SpecType::BackpackSize, 2), 3.0f);
    // Building 2 -> 3 at level 20: (30 * 1.1 + 20) * 1.1 - (33 + 20), a difference of single-precision
    // values, so only near r times the old value.
    EXPECT_NEAR(Formulas::SpecValueIncreaseFromBuilding(SpecType::BackpackSize, 3), 5.3f, 1e-5f);
}

TEST_F(FormulasTest, SpecPriceSurchargeStepsThroughLevelsTenTwentyWhateverTheBlockSize) {
    // A block size other than ten tells the two rules apart: p(5) is 320, so steps by block would
    // add 160 + 5120 dollars instead of 5120 + 5242880. The surcharge applies even though the spec
    // itself is only at level 3.
    Configure(5, 0.5f);
    // p(L) = 10 * 2^L dollars, meat 1 * 2^L from level 3 on.
    EXPECT_EQ(Formulas::SpecPrice(SpecType::MaxHp, 3, 1), Loot(80, 8, 0, 0));
    // B = 3 adds half of p(10) and of p(20), not of p(5) and p(10).
    EXPECT_EQ(Formulas::SpecPrice(SpecType::MaxHp, 3, 3),
              Loot(80 + 5120 + 5242880, 8 + 512 + 524288, 0, 0));
}

// The plain meat curve would give 1, 2 and 4 at levels 0 to 2; these levels are overridden with 0,
// 0 and 3, and the curve takes over at level 3. Dollars follow their curve throughout.
TEST_F(FormulasTest, BasicSpecsCostNoMeatAtFirstAndThreeMeatAtLevelTwo) {
    EXPECT_EQ(Formulas::HealthPrice(0).Meat, 0);
    EXPECT_EQ(Formulas::HealthPrice(1).Meat, 0);
    EXPECT_EQ(Formulas::HealthPrice(2).Meat, 3);
    EXPECT_EQ(Formulas::HealthPrice(3).Meat, 8);  // 1 * 2^3
    EXPECT_EQ(Formulas::HealthPrice(1).Dollars, 20);
    // Chances pay meat on the plain curve from level 0.
    EXPECT_EQ(Formulas::CritChancePrice(0).Meat, 5);
    EXPECT_EQ(Formulas::CritChancePrice(1).Meat, 10);
}

// The exponent is L + 10: level 0 costs 5 * 2^10 = 5120 coins and level 1 costs 5 * 2^11 = 10240.
// At building 1 SpecPrice adds no surcharge.
TEST_F(FormulasTest, WeaponPriceIsCoinsOnACurveShiftedByTenLevels) {
    EXPECT_EQ(Formulas::WeaponPrice(0), Loot(0, 0, 5 * 1024, 0));
    EXPECT_EQ(Formulas::SpecPrice(SpecType::Weapon, 1, 1), Loot(0, 0, 5 * 2048, 0));
}

// The n-th purchase raises the price by n * K, so the price is B + K * n(n + 1) / 2. For gems at n
// = 4 that is 7 + 3 * 10 = 37.
TEST_F(FormulasTest, PowerUpPricesRiseByKThenTwoKAndTruncate) {
    EXPECT_EQ(Formulas::DollarsPowerUpPrice(0), 10);
    EXPECT_EQ(Formulas::DollarsPowerUpPrice(1), 12);  // 12.9 truncated
    const std::vector<int> expected{7, 10, 16, 25, 37};  // B, B + K, B + 3K, B + 6K, B + 10K
    for (int n = 0; n < 5; ++n) EXPECT_EQ(Formulas::GemsPowerUpPrice(n), expected[n]) << n;
    EXPECT_EQ(Formulas::PowerUpPrice(PowerUpType::GemsMining, 2), 16);
}

TEST_F(FormulasTest, PowerUpPricesGoThroughTheAbTest) {
    AnalyticsSystems::AbTestData::Fields a;
    a.abTestGroup = AnalyticsSystems::AbTestGroup::A;
    a.powerUpPriceMultiplier = 1.5f;
    AnalyticsSystems::AbTest abTest(AnalyticsSystems::AbTestGroup::A, {AnalyticsSystems::AbTestData(a)});
    Formulas::Setup(&abTest);
    EXPECT_EQ(Formulas::GemsPowerUpPrice(0), 10);  // 7 * 1.5 = 10.5
    // Formulas is not set up again here, so the price falls back to 7 only because it asks the
    // attached A/B test on each call.
    abTest.Setup(AnalyticsSystems::AbTestGroup::Control, nullptr);
    EXPECT_EQ(Formulas::GemsPowerUpPrice(0), 7);
}

// Shown values are in other units than the stored ones: attacks per minute (60 / 0.5 = 120), speed
// times 100, and chance in percent (0.05 + 5 * 0.01 gives 10). Backpack size is shown as it is.
TEST_F(FormulasTest, ViewValues) {
    EXPECT_EQ(Formulas::SpecViewValue(SpecType::AttackRechargeTime, 0, 1), 120.0f);  // recharge 0.5 s
    EXPECT_EQ(Formulas::SpecViewValue(SpecType::MovementSpeed, 0, 1), 400.0f);
    EXPECT_FLOAT_EQ(Formulas::SpecViewValue(SpecType::CritChance, 5, 1), 10.0f);
    EXPECT_EQ(Formulas::SpecViewValue(SpecType::BackpackSize, 25, 3), Formulas::SpecValue(SpecType::BackpackSize, 25, 3));
}

// The bonuses come in the order of Loot's own arguments, and each scales its own resource: 10 *
// 1.5 = 15 and 2 * 1.25 = 2.5. Loot keeps the fraction, unlike the power-up prices.
TEST_F(FormulasTest, PowerUpBonusesApplyToLootAndDamage) {
    const Loot loot(10, 4, 2, 1);
    EXPECT_EQ(Formulas::PowerUpLoot(loot, 0, 0, 0, 0), loot);
    EXPECT_EQ(Formulas::PowerUpLoot(loot, 0.5f, 0, 0.25f, 0), Loot(15, 4, 2.5, 1));
    EXPECT_EQ(Formulas::PowerUpAttack(10, 0.5f), 15.0f);
    EXPECT_EQ(Formulas::PowerUpAttack(10, 0), 10.0f);
}

TEST_F(FormulasTest, FailuresOfLookupsAndSetup) {
    // A value with no formula or price entry, so each lookup must throw and not return a default.
    const auto unknown = static_cast<SpecType>(13);
    EXPECT_THROW(Formulas::SpecValue(unknown, 1, 1), Engine::KeyNotFoundException);
    EXPECT_THROW(Formulas::SpecPrice(unknown, 1, 1), Engine::KeyNotFoundException);
    EXPECT_THROW(Formulas::SpecValueDelta(unknown, 1), Engine::KeyNotFoundException);

    SpecsConfig::Fields zero;
    // The config object accepts the zero; Formulas::Setup is what rejects it, naming its
    // parameter.
    zero.specLevelsPerBuildingLevel = 0;
    try {
        Formulas::Setup(FormulasConfig(f), SpecsConfig(zero));
        FAIL() << "a block size of 0 was accepted";
    } catch (const Engine::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "specsConfig");
    }
    // The rejected call left the previous set-up in force.
    EXPECT_EQ(Formulas::SpecValue(SpecType::MaxHp, 0, 1), 100.0f);
}

TEST(SpecsConfigTest, GetViewInfoReturnsTheFirstEntryOrFailsNamingTheType) {
    SpecsConfig::Fields s;
    Configuration::SpecViewInfo::Fields first{SpecType::MaxHp, "icon_a", "Health", ""};
    Configuration::SpecViewInfo::Fields second{SpecType::MaxHp, "icon_b", "Health again", ""};
    // Both entries have the same type, so the order in this list decides which one is returned.
    s.specViewInfos = {Configuration::SpecViewInfo(first), Configuration::SpecViewInfo(second)};
    const SpecsConfig config(s);
    EXPECT_EQ(config.GetViewInfo(SpecType::MaxHp).PrefabIcon(), "icon_a");
    try {
        config.GetViewInfo(SpecType::Damage);
        // Reached only if the lookup returns, so a missing exception can't pass unnoticed.
        FAIL() << "no failure";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "No config for type Damage");
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
