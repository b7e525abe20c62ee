// The sim's longest unspent stretch of a resource: counted only while the wallet holds that
// resource's share of an open purchase, from the first second it does to the next spending of
// it or until no such purchase is open (bought, capped, locked).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/UnspentStretches.h"

namespace GORVEX_TEST_FILE {

namespace {

using Gorvex::App::SimUse;
using Gorvex::App::UnspentStretches;
using Tessaloom::Gorvex::Model::Loot;

// One second of a run: the coins held, whether the coin upgrade (40 coins) and a gate
// (1,000 dollars and 100 coins) are open, and whether coins were spent.
struct Second {
    double t;
    double coins;
    bool upgradeOpen;
    bool gateOpen;
    bool spent;
};

struct StretchCase {
    const char* name;
    std::vector<Second> seconds;
    double end;
    double longestCoins;
};

}  // namespace

TEST(UnspentStretches, CountOnlyWhileTheWalletHoldsThePriceOfAnOpenUse) {
    const StretchCase cases[] = {
        {"the price first held at 100, spent at 160", {{99, 39, true, false, false}, {100, 40, true, false, false},
                                                       {130, 60, true, false, false}, {160, 5, true, false, true}},
         300, 60},
        {"one coin short of the price the whole run", {{100, 39, true, false, false}, {200, 39, true, false, false}},
         300, 0},
        {"held while every coin use is capped", {{100, 500, false, false, false}, {250, 500, false, false, false}}, 300,
         0},
        {"capped at 150: the stretch ends there", {{100, 50, true, false, false}, {150, 50, false, false, false},
                                                    {290, 50, false, false, false}},
         300, 50},
        {"a cap lifted at 200 starts a stretch that runs to the end", {{100, 50, false, false, false},
                                                                       {200, 50, true, false, false}},
         300, 100},
        {"spent and still enough for another: a new stretch at once", {{100, 90, true, false, false},
                                                                      {110, 50, true, false, true},
                                                                      {250, 50, true, false, false}},
         300, 190},
        // The gate wants dollars too: coins held for it pile up while the dollars come.
        {"a gate's coins held without its dollars", {{100, 150, false, true, false}, {400, 0, false, false, true}}, 500,
         300},
    };
    for (const auto& c : cases) {
        UnspentStretches stretches;
        for (const Second& s : c.seconds) {
            const std::vector<SimUse> uses{{Loot(0, 0, 40, 0), s.upgradeOpen}, {Loot(1000, 0, 100, 0), s.gateOpen},
                                           {Loot(0, 3, 0, 0), true}};
            stretches.Second(s.t, Loot(0, 0, s.coins, 0), uses, {false, false, s.spent});
        }
        const auto longest = stretches.Longest(c.end);
        EXPECT_EQ(longest[2], c.longestCoins) << c.name;
        // No meat held, no dollars held: their stretches never start.
        EXPECT_EQ(longest[0], 0) << c.name;
        EXPECT_EQ(longest[1], 0) << c.name;
    }
}

}  // namespace GORVEX_TEST_FILE
