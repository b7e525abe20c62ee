#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "gameplay/characters/Backpack.h"
#include "model/PlayerStats.h"

namespace GORVEX_TEST_FILE {

namespace {

using Tessaloom::Gorvex::Gameplay::Characters::Backpack;
using Tessaloom::Gorvex::Model::BackpackDTO;
using Tessaloom::Gorvex::Model::Loot;
using Tessaloom::Gorvex::Model::PlayerStats;

// Compared character by character with the thrown text, markup included.
constexpr const char* kOverfill = "<color=magenta>Weight must be lees that the Remaining weight of this backpack</color>";

// A backpack of capacity 40 holding `weight` units, counting its ContentUpdated events.
struct Packed {
    explicit Packed(int weight, Loot loot = {5, 0, 0, 0}) {
        stats.SetBackpackSize(40);
        backpack.emplace(stats, BackpackDTO(loot, weight));
        backpack->ContentUpdated().AddUnowned([this](Backpack& b) {
            ++updates;
            flagSeen = b.WasFilledByReward();
        });
    }
    PlayerStats stats;
    std::optional<Backpack> backpack;
    int updates = 0;
    bool flagSeen = false;
};

TEST(Backpack, CapacityCases) {
    // The cases sit on both sides of the limit of 40: 38 + 2 fits exactly, 38 + 3 is refused whole
    // and leaves 2 free, and a weight of 0 is accepted.
    struct Case {
        int carried;
        int added;
        bool accepted;
        int remainingAfter;
    } cases[] = {{38, 2, true, 0}, {38, 3, false, 2}, {0, 40, true, 0}, {0, 41, false, 40}, {10, 0, true, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.carried << " + " << c.added);
        Packed p(c.carried);
        if (c.accepted) {
            p.backpack->AddResources({1, 2, 3, 4}, c.added, false);
            // The 5 dollars already there plus 1; the other kinds start from 0.
            EXPECT_EQ(p.backpack->Loot(), (Loot{6, 2, 3, 4}));
            EXPECT_EQ(p.updates, 1);
        } else {
            try {
                p.backpack->AddResources({1, 2, 3, 4}, c.added, false);
                ADD_FAILURE() << "accepted";
            } catch (const Engine::ArgumentException& e) {
                EXPECT_STREQ(e.what(), kOverfill);
            }
            // A refusal leaves the content as it was and raises no event.
            EXPECT_EQ(p.backpack->Loot(), (Loot{5, 0, 0, 0}));
            EXPECT_EQ(p.updates, 0);
        }
        EXPECT_EQ(p.backpack->RemainingWeight(), c.remainingAfter);
    }
}

TEST(Backpack, RewardedFillSetsTheFlagAndTheNextLootResetsIt) {
    Packed p(10);
    // Adding the remaining 30 to the 10 carried fills the backpack to 40.
    p.backpack->AddResources({0, 0, 7, 0}, p.backpack->RemainingWeight(), true);
    EXPECT_EQ(p.backpack->Weight(), 40);
    EXPECT_TRUE(p.backpack->WasFilledByReward());
    p.backpack->Clear();
    p.backpack->AddResources({1, 0, 0, 0}, 0, true);
    // The flag follows the latest addition, so ordinary loot resets what the rewarded one set just
    // before.
    p.backpack->AddResources({1, 0, 0, 0}, 1, false);
    EXPECT_FALSE(p.backpack->WasFilledByReward());
}

TEST(Backpack, ClearingRaisesWithTheOldFlagThenRemembersTheContent) {
    Packed p(10);
    // Brings the backpack to weight 15 and 6 dollars, the content that the restore below has to
    // return.
    p.backpack->AddResources({1, 0, 0, 0}, 5, true);
    p.backpack->Clear();
    EXPECT_TRUE(p.flagSeen);  // listeners saw the flag of the content being cleared
    EXPECT_FALSE(p.backpack->WasFilledByReward());
    EXPECT_EQ(p.backpack->Weight(), 0);
    EXPECT_EQ(p.backpack->Loot(), Loot());
    // Weight and loot come back, but the reward flag does not.
    p.backpack->RestoreCleansedBackpack();
    EXPECT_EQ(p.backpack->Weight(), 15);
    EXPECT_EQ(p.backpack->Loot(), (Loot{6, 0, 0, 0}));
    EXPECT_FALSE(p.backpack->WasFilledByReward());
    // Clearing an empty backpack still raises and forgets the remembered content.
    p.backpack->Clear();
    // The second call remembers an empty content over the earlier one, so there is nothing left to
    // bring back.
    p.backpack->Clear();
    const int before = p.updates;
    p.backpack->RestoreCleansedBackpack();
    EXPECT_EQ(p.backpack->Weight(), 0);
    // Restoring nothing still raises one event.
    EXPECT_EQ(p.updates, before + 1);
}

// What the weight does not bound is counted apart, so that the load can be checked at the next
// start: rewarded fills and the debug options' grants, never block or monster loot. A revival
// gives the account back with the content, and every event's listener sees it already.
TEST(Backpack, GrantedLootIsCountedApartAndTravelsWithTheContent) {
    Packed p(0, {});
    Loot grantedSeen;
    p.backpack->ContentUpdated().AddUnowned([&grantedSeen](Backpack& b) { grantedSeen = b.Granted(); });
    p.backpack->AddResources({30, 0, 0, 0}, 4, false);
    EXPECT_EQ(p.backpack->Granted(), Loot());
    p.backpack->AddGrantedResources({100, 100, 100, 0}, 1);
    p.backpack->AddResources({0, 0, 0, 5}, p.backpack->RemainingWeight(), true);
    const Loot granted{100, 100, 100, 5};
    EXPECT_EQ(p.backpack->Granted(), granted);
    EXPECT_EQ(p.backpack->Loot(), (Loot{130, 100, 100, 5}));
    ASSERT_TRUE(p.backpack->SaveData().Granted());
    EXPECT_EQ(*p.backpack->SaveData().Granted(), granted);

    p.backpack->Clear();
    EXPECT_EQ(p.backpack->Granted(), Loot());
    EXPECT_EQ(grantedSeen, Loot());
    p.backpack->RestoreCleansedBackpack();
    EXPECT_EQ(p.backpack->Granted(), granted);
    EXPECT_EQ(grantedSeen, granted);  // the save its event makes has it
    // Half the weight fits again under a smaller capacity: half of every amount, granted too.
    p.backpack->Clear();
    p.stats.SetBackpackSize(20);
    p.backpack->RestoreCleansedBackpack();
    EXPECT_EQ(p.backpack->Weight(), 20);
    EXPECT_EQ(p.backpack->Granted(), (Loot{50, 50, 50, 2.5}));

    // A load read back takes its account along; one of an earlier version has none to take.
    PlayerStats stats;
    stats.SetBackpackSize(40);
    EXPECT_EQ(Backpack(stats, BackpackDTO({9, 0, 0, 0}, 2, Loot{4, 0, 0, 0})).Granted(), (Loot{4, 0, 0, 0}));
    EXPECT_EQ(Backpack(stats, BackpackDTO({9, 0, 0, 0}, 2)).Granted(), Loot());
}

// What a revival on the spot gives back of a clearing of 30 units holding {6, 0, 3, 0}, when the
// backpack took something meanwhile (a rewarded fill whose video ended after the death) or
// its capacity is smaller now: what fits, each amount by the share of the weight that fits.
TEST(Backpack, TheRestoredContentIsLimitedToWhatFitsNow) {
    struct Case {
        const char* name;
        int capacity;  // after the clearing
        int takenMeanwhile;
        bool takenByReward;
        int weightAfter;
        Loot lootAfter;  // on top of {0, 7, 0, 0} when something was taken
        bool flagAfter;
    } cases[] = {
        {"empty, as after a death", 40, 0, false, 30, {6, 0, 3, 0}, false},
        {"exactly the room left", 40, 10, false, 40, {6, 0, 3, 0}, false},
        {"one unit too many", 40, 11, false, 40, {5.8, 0, 2.9, 0}, false},
        {"half fits", 40, 25, true, 40, {3, 0, 1.5, 0}, false},
        {"filled to the brim by a reward", 40, 40, true, 40, {}, true},
        {"a capacity shrunk to 20", 20, 0, false, 20, {4, 0, 2, 0}, false},
        {"a capacity shrunk below the content", 20, 25, true, 25, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packed p(30, {6, 0, 3, 0});
        p.backpack->Clear();
        p.stats.SetBackpackSize(c.capacity);
        // Through the capacity change, not AddResources, when it holds more than the new capacity.
        const Loot taken = c.takenMeanwhile > 0 ? Loot{0, 7, 0, 0} : Loot{};
        if (c.takenMeanwhile > 0) {
            p.stats.SetBackpackSize(std::max(c.capacity, c.takenMeanwhile));
            p.backpack->AddResources(taken, c.takenMeanwhile, c.takenByReward);
            p.stats.SetBackpackSize(c.capacity);
        }
        EXPECT_NO_THROW(p.backpack->RestoreCleansedBackpack());
        EXPECT_EQ(p.backpack->Weight(), c.weightAfter);
        const Loot expected = taken + c.lootAfter;
        EXPECT_NEAR(p.backpack->Loot().Dollars, expected.Dollars, 1e-9);
        EXPECT_NEAR(p.backpack->Loot().Meat, expected.Meat, 1e-9);
        EXPECT_NEAR(p.backpack->Loot().Coins, expected.Coins, 1e-9);
        EXPECT_EQ(p.backpack->Loot().Gems, 0);
        EXPECT_EQ(p.backpack->WasFilledByReward(), c.flagAfter) << "a revival that gives nothing back changes nothing";
    }
}

TEST(Backpack, UploadReturnsTheContentAndEmpties) {
    Packed p(40, {3, 4, 0, 0});
    EXPECT_EQ(p.backpack->UploadLoot(), (Loot{3, 4, 0, 0}));
    EXPECT_EQ(p.backpack->Weight(), 0);
    // Taking the loot and emptying the backpack raise one event together.
    EXPECT_EQ(p.updates, 1);
}

TEST(Backpack, CapacityFollowsTheStatisticWithoutTouchingTheContent) {
    Packed p(38);
    p.stats.SetBackpackSize(50);
    // A new capacity raises the event too, though the content is unchanged.
    EXPECT_EQ(p.updates, 1);
    EXPECT_EQ(p.backpack->MaxWeight(), 50);
    EXPECT_EQ(p.backpack->Weight(), 38);
    EXPECT_EQ(p.backpack->Loot(), (Loot{5, 0, 0, 0}));
    // A shrunken capacity below the content refuses any positive weight.
    p.stats.SetBackpackSize(30);
    // 30 - 38 = -8: the remaining weight is not held at 0.
    EXPECT_EQ(p.backpack->RemainingWeight(), -8);
    EXPECT_THROW(p.backpack->AddResources({}, 1, false), Engine::ArgumentException);
}

// The statistics outlive every backpack the avatar was given (one per restored status).
TEST(Backpack, ItsListenerOnTheStatisticsEndsWithIt) {
    PlayerStats stats;
    stats.SetBackpackSize(40);
    for (int i = 0; i < 3; ++i) {
        Backpack replaced(stats, BackpackDTO({}, 0));
        EXPECT_EQ(stats.BackpackSizeChanged().Count(), 1u) << "backpack " << i;
    }
    EXPECT_EQ(stats.BackpackSizeChanged().Count(), 0u) << "gone backpacks still listen";
    stats.SetBackpackSize(50);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
