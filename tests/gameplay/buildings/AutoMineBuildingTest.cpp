/*
 * Checks that a mine's stock is the real time since it was last emptied times its speed, up to its
 * capacity. The tests move the device clock, empty the mine by walking the avatar in or by calling
 * TakeResources, and compare what the player gained. Emptying moves the mine's reset time, which
 * is saved with its record, so one test carries record and start date over to a second world as a
 * new launch would. MineWorld serves the tests that start from a built mine; the others make their
 * own.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Exceptions.h"
#include "gameplay/buildings/BuildingsFixture.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Gameplay::Buildings::AutoMineBuilding;
using Model::Loot;
using Model::ResourceType;
using Model::SpecType;
using TestSupport::BuildingsWorld;

namespace {

constexpr Engine::Vector3 kAway{0, 0, 30};

// A built dollars mine of speed 2 and capacity 100 that the avatar empties by walking in.
struct MineWorld : BuildingsWorld {
    MineWorld() : mine(Make<AutoMineBuilding>(Mine("AutoMineBuildingA", ResourceType::Dollars, false))) {
        // The avatar steps outside before the mine is built, so that the first visit is a real
        // entry and nothing is taken before it.
        Place(kAway);
        mine.Build();
    }
    // Walks in and out again; what the walk gave.
    Loot Visit() {
        // The gain is a difference, so resources the player already had do not matter.
        const Loot before = player->Resources();
        Place(mine.transform().Position());
        // Leaving again is part of the visit: without it the next call would find the avatar
        // already inside and there would be no new entry.
        Place(kAway);
        return player->Resources() - before;
    }
    AutoMineBuilding& mine;
};

}  // namespace

TEST(AutoMine, TheStockFollowsRealTimeUpToTheCapacity) {
    struct Case {
        double seconds;
        double dollars;
    };
    // 30 s x 2 = 60 is below the capacity; 600 s x 2 = 1200 is cut to 100.
    for (const Case c : {Case{30, 60}, Case{600, 100}}) {
        MineWorld w;
        EXPECT_EQ(w.mine.MineSpeed(), 2);
        EXPECT_EQ(w.mine.MaxCapacity(), 100);
        w.AdvanceDeviceClock(c.seconds);
        // Two frames of walking also count.
        const Loot got = w.Visit();
        // The tolerance is the output of two frames, 2 x 2 / 60 or about 0.07, and a little for
        // rounding.
        EXPECT_NEAR(got.Dollars, c.dollars, 2 * 2.0 / 60 + 1e-3) << c.seconds;
        EXPECT_EQ(got.Meat + got.Coins + got.Gems, 0);
        EXPECT_EQ(w.resourcesTaken, 1);
        // Emptied: the next visit at once gives next to nothing.
        EXPECT_LT(w.Visit().Dollars, 0.2);
    }
}

TEST(AutoMine, AnHourWithTheGameClosedCountsAtTheNextLaunch) {
    // These three outlive the first world, whose own store goes with it at the end of the block.
    Engine::MemoryPreferenceStore disk;
    float resetAt = 0;
    std::string clock;
    {
        MineWorld w;
        w.Visit();  // emptied now
        resetAt = w.mine.ResourceResetTime();
        disk.Set("AutoMineBuildingA", *w.store.Get("AutoMineBuildingA"));
        // The reset time is counted from the start date, so the two must travel together; against
        // another start date the saved number would mean a different instant.
        clock = Gameplay::GameTime::GetCurrentGameTimeData().StartGameTimeString();
    }
    // The next launch an hour later, with the same first start date.
    BuildingsWorld w(10, 5);
    w.world.clock->Set(TestSupport::kTestStartUtcTicks + 3600 * Engine::kTicksPerSecond);
    Gameplay::GameTime::Setup(Gameplay::GameTimeData(0, clock));
    // The record must be in the store before the mine is made. The content describes an unbuilt
    // mine, so IsBuilt can be true below only because the record was read.
    w.store.Set("AutoMineBuildingA", *disk.Get("AutoMineBuildingA"));
    auto content = BuildingsWorld::Mine("AutoMineBuildingA", ResourceType::Dollars, false);
    auto& mine = w.Make<AutoMineBuilding>(content);
    ASSERT_TRUE(mine.IsBuilt());
    EXPECT_FLOAT_EQ(mine.ResourceResetTime(), resetAt);
    w.Place(kAway);
    const Loot before = w.player->Resources();
    w.Place(mine.transform().Position());
    EXPECT_EQ((w.player->Resources() - before).Dollars, 100);  // min(3600 x 2, 100)
}

TEST(AutoMine, RaisingTheCapacityWhileCappedRaisesTheStockAtOnce) {
    auto formulas = TestSupport::ConstantFormulas();
    formulas.dollarMineStorageK = 1.5f;  // 100, then 150 at spec level 1
    BuildingsWorld w(10, 5, formulas);
    auto& mine = w.Make<AutoMineBuilding>(BuildingsWorld::Mine("AutoMineBuildingA", ResourceType::Dollars, false));
    w.Place(kAway);
    mine.Build();
    // 600 s x 2 = 1200 exceeds the old capacity and the new one. The stock is worked out from the
    // elapsed time when it is taken, so the raise to 150 counts at once, without waiting for
    // another 50 to be mined.
    w.AdvanceDeviceClock(600);
    mine.FindSpec(SpecType::MoneyMineCapacity)->LevelUp();
    EXPECT_FLOAT_EQ(mine.MaxCapacity(), 150);
    mine.TakeResources();
    EXPECT_EQ(w.player->Resources().Dollars, 150);
    // Reads the stored record back, to see that both the new reset time and the raised spec were
    // saved.
    std::optional<Model::MineBuildingDTO> record;
    ASSERT_TRUE(Model::Persistence::TryLoadObj(record, "AutoMineBuildingA"));
    EXPECT_FLOAT_EQ(record->ResourceResetTime(), mine.ResourceResetTime());
    EXPECT_EQ(record->Specs()[1].Level(), 1);
}

TEST(AutoMine, AClockSetBackBeforeTheResetGivesNothingAndRestartsProductionFromTheNewClock) {
    MineWorld w;
    w.AdvanceDeviceClock(20);
    w.SetResources({500, 3, 0, 0});
    // The clock is now 3580 s before the reset, so the elapsed time is negative. The player must
    // not lose dollars for it, and the 40 mined in the first 20 s are not paid either.
    w.AdvanceDeviceClock(-3600);
    w.mine.TakeResources();
    EXPECT_EQ(w.player->Resources(), Loot(500, 3, 0, 0));
    // Had the reset stayed in the future, the mine would give nothing until the clock caught up
    // with it. From the new reset, 10 s x 2 brings 500 to 520.
    EXPECT_FLOAT_EQ(w.mine.ResourceResetTime(), Gameplay::GameTime::RealTime());
    w.AdvanceDeviceClock(10);
    w.mine.TakeResources();
    EXPECT_NEAR(w.player->Resources().Dollars, 520, 1e-3);
}

TEST(AutoMine, AnUnbuiltMineGivesNothingAndItsClockStartsAtThePurchase) {
    BuildingsWorld w;
    auto& mine = w.Make<AutoMineBuilding>(BuildingsWorld::Mine("AutoMineBuildingB", ResourceType::Meat, false));
    w.Place(kAway);
    // These 600 seconds pass before the purchase and must not show up in the stock: after Build
    // only the 5 s at speed 1 count.
    w.AdvanceDeviceClock(600);
    w.Place(mine.transform().Position());
    w.Place(kAway);
    EXPECT_EQ(w.player->Resources().Meat, 0);
    EXPECT_EQ(w.resourcesTaken, 0);
    mine.Build();
    w.AdvanceDeviceClock(5);
    mine.TakeResources();
    EXPECT_NEAR(w.player->Resources().Meat, 5, 1e-3);  // speed 1
    EXPECT_EQ(w.player->Resources().Dollars, 0);
}

TEST(AutoMine, OnlyDollarsAndMeatAreMined) {
    EXPECT_EQ(AutoMineBuilding::GetMiningLoot(30, ResourceType::Meat, 100), Loot(0, 30, 0, 0));
    // An amount that is not a number comes out as the full capacity, so NaN never reaches the
    // player's resources.
    EXPECT_EQ(AutoMineBuilding::GetMiningLoot(std::nan(""), ResourceType::Dollars, 100), Loot(100, 0, 0, 0));
    // Caught by hand because the message is checked too; FAIL ends the test if nothing is thrown.
    try {
        AutoMineBuilding::GetMiningLoot(1, ResourceType::Coins, 100);
        FAIL() << "coins were mined";
    } catch (const Engine::NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "The mine not support the resources of that type: Coins");
    }
}

TEST(AutoMine, TheCounterShowsTheStockAndRisesOnceASecond) {
    MineWorld w;
    auto* counter = w.mine.sceneObject().GetComponentInChildren<Gameplay::ViewControllers::ResourcesMinedView>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Text(), "0/100");
    // Sixty frames make one second, which at speed 2 adds 2 to the counter.
    w.world.Frames(60);
    EXPECT_EQ(counter->Text(), "2/100");
    w.AdvanceDeviceClock(600);
    w.mine.TakeResources();  // refreshes; the counter starts again at 0
    EXPECT_EQ(counter->Text(), "0/100");
    w.AdvanceDeviceClock(600);
    // Set up from a reset 600 s ago, the counter starts at the capped value; with nothing left to
    // add, it does not count.
    counter->Setup(w.mine.ResourceResetTime(), 2, 100, ResourceType::Dollars);
    EXPECT_EQ(counter->Text(), "100/100");
    EXPECT_FALSE(counter->Counting());
}

}  // namespace GORVEX_TEST_FILE
