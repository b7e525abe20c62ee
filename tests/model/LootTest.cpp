/*
 * Checks the four-amount Loot value and the enums around it. Loot is compared and calculated field
 * by field, so the cases are tables in which single fields differ on purpose. The helper functions
 * select one amount by resource type, and the tests pin both their results and the exceptions they
 * raise for numbers outside the enum. The enum tests fix numbers, sizes and texts, which would
 * change silently if a member were moved or renamed.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "model/Enums.h"
#include "model/Loot.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex::Model;

namespace {

// The order is partial. In the first case 1 is above 0 but the meat is 1 against 2, so none of the
// five relations holds. Code must therefore not replace a >= b by !(a < b).
TEST(Loot, ComparisonsHoldOnlyForAllFourAmounts) {
    struct Case {
        Loot a, b;
        bool less, greater, lessEq, greaterEq, equal;
    };
    // In the second case the meat is equal, 2 against 2, so greater-or-equal holds while greater
    // does not.
    const Case cases[] = {
        {{1, 1, 1, 1}, {0, 2, 0, 0}, false, false, false, false, false},
        {{1, 2, 1, 1}, {0, 2, 0, 0}, false, false, false, true, false},
        {{0, 1, 0, 0}, {1, 2, 1, 1}, true, false, true, false, false},
        {{3, 3, 3, 3}, {3, 3, 3, 3}, false, false, true, true, true},
        {{5, 5, 5, 6}, {4, 4, 4, 5}, false, true, false, true, false},
        // Only the gems differ: every field takes part in the comparison.
        {{1, 1, 1, 0}, {1, 1, 1, 1}, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(c.a <= c.b, c.lessEq);
        EXPECT_EQ(c.a >= c.b, c.greaterEq);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Loot, ArithmeticIsAmountByAmountWithFloatFactorsWidened) {
    const Loot a(10, 20, 30, 40), b(1, 2, 3, 4);
    EXPECT_EQ(a + b, Loot(11, 22, 33, 44));
    EXPECT_EQ(a - b, Loot(9, 18, 27, 36));
    // Widened, 0.1f is about 0.1000000015, so 10 times it is not exactly 1. The comparison is
    // exact and would fail if the factor were taken as the double 0.1 or the product rounded to
    // float.
    const double tenth = 0.1f;  // the float factor, not the double 0.1
    EXPECT_EQ(a * 0.1f, Loot(10 * tenth, 20 * tenth, 30 * tenth, 40 * tenth));
    EXPECT_EQ(a / 0.1f, Loot(10 / tenth, 20 / tenth, 30 / tenth, 40 / tenth));
}

// Each case sets one resource to 7 and compares the whole Loot, so an amount landing in the wrong
// field shows up as two differences.
TEST(Loot, OneResourceConstructorFillsThatResourceOnly) {
    // The field order (dollars, meat, coins, gems) differs from the type numbers.
    EXPECT_EQ(Loot(ResourceType::Dollars, 7), Loot(7, 0, 0, 0));
    EXPECT_EQ(Loot(ResourceType::Meat, 7), Loot(0, 7, 0, 0));
    EXPECT_EQ(Loot(ResourceType::Coins, 7), Loot(0, 0, 7, 0));
    EXPECT_EQ(Loot(ResourceType::Gems, 7), Loot(0, 0, 0, 7));
    // 4 is the first number past the four resources. The constructor raises NotSupportedException,
    // unlike the lookups in LootExtensions, which raise ArgumentOutOfRangeException.
    EXPECT_THROW(Loot(static_cast<ResourceType>(4), 7), Engine::NotSupportedException);
}

TEST(Loot, TextUsesTheCompactFormat) {
    // Thousands are shortened to K, fractions keep one digit, and whole amounts have no decimal
    // point. Empty resources are listed too.
    EXPECT_EQ(Loot(1500, 3, 0, 12.34).ToString(), "Loot: 1.5K Dollars, 3 Meat, 0 Coins, 12.3 Gems");
}

// With equal amounts the winner is the first of gems, coins, meat and dollars, so an empty Loot
// reports gems with 0. The all-negative case must yield dollars with -1, which a search starting
// from 0 would miss.
TEST(LootExtensions, GetMaxResourceBreaksTiesGemsCoinsMeatDollars) {
    struct Case {
        Loot loot;
        ResourceType type;
        double amount;
    };
    const Case cases[] = {
        {{5, 5, 5, 5}, ResourceType::Gems, 5},    {{5, 5, 5, 4}, ResourceType::Coins, 5},
        {{5, 5, 4, 4}, ResourceType::Meat, 5},    {{5, 4, 4, 4}, ResourceType::Dollars, 5},
        {{1, 9, 2, 3}, ResourceType::Meat, 9},    {{0, 0, 0, 0}, ResourceType::Gems, 0},
        {{-1, -3, -2, -5}, ResourceType::Dollars, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loot);
        ResourceType type{};
        // No case expects -100, so a call that leaves its output untouched is noticed.
        double amount = -100;
        LootExtensions::GetMaxResource(c.loot, type, amount);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(amount, c.amount);
    }
}

// An amount of 0 counts as not containing the resource, as the gems show.
TEST(LootExtensions, ResourceByTypeAndItsRangeCheck) {
    const Loot loot(1, 2, 3, 0);
    EXPECT_EQ(LootExtensions::GetResource(loot, ResourceType::Coins), 3);
    EXPECT_EQ(LootExtensions::GetResource(loot, ResourceType::Meat), 2);
    EXPECT_TRUE(LootExtensions::ContainsResource(loot, ResourceType::Dollars));
    EXPECT_FALSE(LootExtensions::ContainsResource(loot, ResourceType::Gems));
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one list.
    for (auto call : {+[](const Loot& l) { LootExtensions::GetResource(l, static_cast<ResourceType>(9)); },
                      +[](const Loot& l) { LootExtensions::ContainsResource(l, static_cast<ResourceType>(9)); }}) {
        try {
            call(loot);
            // Records the failure without leaving the test, so the second function is still tried.
            ADD_FAILURE() << "no failure raised";
        } catch (const Engine::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "resourceType");
        }
    }
}

// Moving a member would still compile while giving old numbers a new meaning, so the last or
// middle numbers are fixed here. The sizes are checked at compile time and break the build
// instead.
TEST(Enums, StoredNumbersWidthsAndNames) {
    static_assert(sizeof(ResourceType) == 1 && sizeof(RewardType) == 1);
    static_assert(sizeof(SpecType) == 4 && sizeof(PowerUpType) == 4);
    EXPECT_EQ(static_cast<int>(ResourceType::Meat), 2);
    EXPECT_EQ(static_cast<int>(SpecType::MeatMineCapacity), 12);
    EXPECT_EQ(static_cast<int>(PowerUpType::EnemiesAttack), 5);
    EXPECT_EQ(ToString(SpecType::MaxHp), "MaxHp");
    EXPECT_EQ(ToString(SpecType::AttackRechargeTime), "AttackRechargeTime");
    EXPECT_EQ(ToString(SpecType::MeatMineCapacity), "MeatMineCapacity");
    EXPECT_EQ(ToString(ResourceType::Coins), "Coins");
    EXPECT_EQ(ToString(RewardType::Adv), "Adv");
    EXPECT_EQ(ToString(PowerUpType::GemsMining), "GemsMining");
    // A number without a name is printed as its digits and raises nothing, so it can be logged.
    EXPECT_EQ(ToString(static_cast<SpecType>(42)), "42");
}

// The texts do not follow the member names: coins are reported as gold, and attack as damage. They
// have to be mapped one by one rather than derived from ToString.
TEST(PowerUpTypeExtensions, AnalyticsTextsAndTheTypeFailure) {
    const std::pair<PowerUpType, const char*> texts[] = {
        {PowerUpType::DollarsMining, "dollars_extra"},     {PowerUpType::CoinsMining, "gold_extra"},
        {PowerUpType::MeatMining, "meat_extra"},           {PowerUpType::GemsMining, "gems_extra"},
        {PowerUpType::BlocksAttack, "damage_blocks_extra"}, {PowerUpType::EnemiesAttack, "damage_monsters_extra"},
    };
    for (const auto& [type, text] : texts) EXPECT_EQ(PowerUpTypeExtensions::ToAnalyticsString(type), text);
    try {
        // 6 comes right after EnemiesAttack, which is 5. Here an unknown number is an error,
        // unlike in ToString.
        PowerUpTypeExtensions::ToAnalyticsString(static_cast<PowerUpType>(6));
        ADD_FAILURE() << "no failure raised";
    } catch (const Engine::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "type");
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
