// Gem to resource rates against the map's average upgrade price and the floors.
#include <gtest/gtest.h>

#include "meta/PriceManager.h"
#include "support/CaseName.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;
using Model::ResourceType;

namespace {

// Only the four fields given here are set; the rest keep the defaults of Fields. The floors of
// meat and coins have defaults so that the dollar cases can leave them out.
Configuration::PriceConfig Rates(float oneGemForResource, float dollarsFloor, float meatFloor = 7,
                                 float coinsFloor = 3) {
    Configuration::PriceConfig::Fields f;
    f.oneGemForResource = oneGemForResource;
    f.defaultDollarsForGem = dollarsFloor;
    f.defaultMeatForGem = meatFloor;
    f.defaultCoinsForGem = coinsFloor;
    return Configuration::PriceConfig(f);
}

struct RateCase {
    const char* name;
    float oneGemForResource;
    float dollarsFloor;
    double averageDollars;
    int gems;
    double expected;
    friend void PrintTo(const RateCase& c, std::ostream* out) {
        *out << c.name << " (one gem for " << c.oneGemForResource << ", floor " << c.dollarsFloor << ", average "
             << c.averageDollars << ", " << c.gems << " gems, expected " << c.expected << ")";
    }
};

class DollarRates : public testing::TestWithParam<RateCase> {};

TEST_P(DollarRates, GemsAreWorthTheLargerOfProgressAndFloorRoundedUp) {
    const RateCase& c = GetParam();
    const auto config = Rates(c.oneGemForResource, c.dollarsFloor);
    // The average reaches the manager through a function, so each case supplies its own dollars as
    // the first value of the Loot and leaves the other resources at zero.
    const Meta::PriceManager prices(config, [&] { return Loot(c.averageDollars, 0, 0, 0); });
    EXPECT_EQ(prices.GetValueResourcePerGems(ResourceType::Dollars, c.gems), c.expected);
}

// The rate is the larger of average x share and floor, times the gems, and is rounded up once at
// the end. As a float, 0.1 lies slightly above a tenth, so 1000 x 0.1f comes out just over 100 and
// becomes 101. Three gems give 301, not 303, which shows that the rounding follows the
// multiplication. A share of 300 is 30 and loses to the floor of 50.
INSTANTIATE_TEST_SUITE_P(
    PriceManager, DollarRates,
    testing::Values(RateCase{"NoBuildingsUseTheFloor", 0.25f, 100, 0, 5, 500},
                    RateCase{"QuarterOfTheAverage", 0.25f, 50, 1000, 1, 250},
                    RateCase{"QuarterOfTheAverageThreeGems", 0.25f, 50, 1000, 3, 750},
                    RateCase{"SinglePrecisionExcessRoundsUp", 0.1f, 50, 1000, 1, 101},
                    RateCase{"SinglePrecisionExcessRoundsUpThreeGems", 0.1f, 50, 1000, 3, 301},
                    RateCase{"FloorWinsOverALowAverage", 0.1f, 50, 300, 1, 50},
                    RateCase{"FractionIsAlwaysRoundedUp", 0.1f, 5, 102, 1, 11},
                    RateCase{"FractionalFloorIsRoundedUp", 0.1f, 10.2f, 0, 1, 11}),
    TestSupport::CaseName());

// The four values of the Loot are dollars, meat, coins and gems. The 999 gems are there to show
// that a gem average is ignored.
TEST(PriceManager, EachResourceUsesItsOwnAverageAndFloorAndGemsNeverConvert) {
    const auto config = Rates(0.5f, 1, 40, 30);
    int averageReads = 0;
    const Meta::PriceManager prices(config, [&] {
        ++averageReads;
        return Loot(10, 200, 0, 999);
    });
    EXPECT_EQ(prices.GetValueResourcePerGems(ResourceType::Meat, 2), 200);   // 200 x 0.5 x 2
    EXPECT_EQ(prices.GetValueResourcePerGems(ResourceType::Coins, 2), 60);   // no average: the floor
    EXPECT_EQ(prices.GetValueResourcePerGems(ResourceType::Dollars, 2), 10);  // 5 per gem beats the floor of 1
    // This call returns zero but still counts as one of the four reads of the average expected
    // below.
    EXPECT_EQ(prices.GetValueResourcePerGems(ResourceType::Gems, 2), 0);
    // The average follows progress, so it is read anew on every call.
    EXPECT_EQ(averageReads, 4);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
