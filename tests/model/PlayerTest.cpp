/*
 * Checks the player's balances, their events and the conversion of old saves. Gems live in the
 * same Loot as the soft resources but have their own setter and event, and their total counts
 * bought gems instead of gains. Old saves are read from document text and then converted, either
 * by an explicit call for gems or at the first read for the reset time of a mine. Tests that
 * depend on time attach GameTime and set the start date before they create or read the objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analytics/Analytics.h"
#include "engine/core/Log.h"
#include "model/FaultReport.h"
#include "model/Player.h"
#include "persistence/DocumentCodec.h"
#include "model/GameTime.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;
using Model::Player;

namespace {

// The setter also adds the soft amounts to the totals, so a player made here does not start with
// empty ones. Tests compare totals with a reading taken afterwards.
Player PlayerWith(const Loot& resources) {
    Player player;
    player.SetResources(resources);
    return player;
}

// Each amount is judged by itself. In the first case the dollars fall from 10 to 4 and the meat
// rises from 5 to 9, so the totals gain 4 meat and lose nothing.
TEST(Player, ResourcesSetterAddsOnlySoftIncreasesToTheTotals) {
    struct Case {
        Loot from, to, totalsGained;
    };
    const Case cases[] = {
        {{10, 5, 3, 7}, {4, 9, 3, 7}, {0, 4, 0, 0}},
        {{10, 5, 3, 7}, {10, 5, 3, 70}, {0, 0, 0, 0}},  // gems never count
        {{1, 1, 1, 1}, {2, 3, 4, 5}, {1, 2, 3, 0}},
        {{5, 5, 5, 5}, {-5, -5, -5, -5}, {0, 0, 0, 0}},  // decreases are not rejected nor counted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        Player player = PlayerWith(c.from);
        const Loot totalsBefore = player.TotalResources();
        std::vector<Loot> raised;
        player.ResourcesChanged().AddUnowned([&](const Loot& loot) {
            EXPECT_EQ(player.Resources(), loot);  // raised after storing
            raised.push_back(loot);
        });
        player.SetResources(c.to);
        EXPECT_EQ(player.Resources(), c.to);
        EXPECT_EQ(player.TotalResources() - totalsBefore, c.totalsGained);
        // One event for each call, even when several amounts change together.
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], c.to);
    }
}

TEST(Player, HardMoneyTruncatesTowardZero) {
    EXPECT_EQ(PlayerWith({0, 0, 0, 12.9}).HardMoney(), 12);
    EXPECT_EQ(PlayerWith({0, 0, 0, -12.9}).HardMoney(), -12);
    // 1e20 does not fit into 32 bits, and a plain cast of it would be undefined behaviour, so the
    // result is held at the largest value.
    EXPECT_EQ(PlayerWith({0, 0, 0, 1e20}).HardMoney(), 2147483647);  // saturates instead of overflowing
}

// A negative amount is neither stored nor thrown back at the caller: it becomes 0, the fault is
// reported, and listeners receive the 0. The other resources and the totals stay as they were.
TEST(Player, NegativeHardMoneyIsReportedAndStoredAsZero) {
    Player player = PlayerWith({1, 2, 3, 40});
    const Loot totals = player.TotalResources();
    std::vector<std::int32_t> gems;
    int resourceEvents = 0;
    player.HardMoneyChanged().AddUnowned([&](std::int32_t v) { gems.push_back(v); });
    player.ResourcesChanged().AddUnowned([&](const Loot&) { ++resourceEvents; });
    // The counter is shared by the whole process, so only its growth during this test means
    // anything.
    const int reportsBefore = AnalyticsSystems::Analytics::ReportedErrorCount();
    Engine::Log::Capture log;

    player.SetHardMoney(-5);

    EXPECT_EQ(player.Resources(), Loot(1, 2, 3, 0));
    EXPECT_EQ(AnalyticsSystems::Analytics::ReportedErrorCount() - reportsBefore, 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Hard money is negative: -5"), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Hard money negative safe checks"), 1);
    EXPECT_EQ(gems, std::vector<std::int32_t>{0});
    // Setting hard money raises its own event and not the one for resources, although the gems are
    // part of them.
    EXPECT_EQ(resourceEvents, 0);
    EXPECT_EQ(player.TotalResources(), totals);

    player.SetHardMoney(25);
    EXPECT_EQ(player.HardMoney(), 25);
    // A valid amount afterwards is stored normally and adds no further report.
    EXPECT_EQ(AnalyticsSystems::Analytics::ReportedErrorCount() - reportsBefore, 1);
}

// A program without the analytics facade (its code not linked in) keeps the model's own
// reporter: the fault is still logged with the line analytics writes, and nothing is sent.
TEST(Player, WithoutTheAnalyticsReporterANegativeHardMoneyIsLoggedWithTheSameLine) {
    struct Restore {
        // Creating the object swaps the reporter: passing null brings back the model's own one and
        // returns the facade's. The destructor reinstalls that, even when an ASSERT leaves the
        // test early, so later tests still report through analytics.
        Model::FaultReporter previous = Model::SetFaultReporter(nullptr);
        ~Restore() { Model::SetFaultReporter(previous); }
    } restore;
    ASSERT_NE(restore.previous, nullptr) << "the facade installs itself before main()";
    Player player = PlayerWith({1, 2, 3, 40});
    const int reportsBefore = AnalyticsSystems::Analytics::ReportedErrorCount();
    Engine::Log::Capture log;

    player.SetHardMoney(-5);

    EXPECT_EQ(player.HardMoney(), 0);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error,
                        "Analytics error report [Hard money negative safe checks]: Hard money is negative: -5"),
              1);
    EXPECT_EQ(AnalyticsSystems::Analytics::ReportedErrorCount(), reportsBefore) << "the facade was not called";
}

// Both getters read one number, so there is no second balance that could drift away from the
// total.
TEST(Player, BoughtHardMoneyIsTheGemsTotal) {
    Player player;
    player.SetBoughtHardMoney(70);
    EXPECT_EQ(player.TotalResources().Gems, 70);
    EXPECT_EQ(player.BoughtHardMoney(), 70);
}

// Positive obsolete amounts move into the balances: 100 + 30 gives 130 gems, and 5 + 20 gives a
// total of 25. The old fields are then cleared so that a repeated call adds nothing. Negative ones
// are ignored and left in place.
TEST(Player, ObsoleteGemMigration) {
    struct Case {
        const char* stored;  // the obsolete fields and the balances of an old save
        double gems, gemsTotal;
        std::int32_t hardMoney, boughtHardMoney;
    };
    const Case cases[] = {
        {R"({"resources":{"Gems":100},"hardMoney":30})", 130, 0, 0, 0},
        {R"({"resources":{"Gems":100},"totalResources":{"Gems":5},"boughtHardMoney":20})", 100, 25, 0, 0},
        {R"({"resources":{"Gems":100},"hardMoney":0,"boughtHardMoney":0})", 100, 0, 0, 0},
        {R"({"resources":{"Gems":100},"hardMoney":-3,"boughtHardMoney":-1})", 100, 0, -3, -1},
        // Saturating at the widest balance, which the next load keeps; one gem more it would
        // take for damage.
        {R"({"resources":{"Gems":2147483600},"hardMoney":47})", 2147483647, 0, 0, 0},
        {R"({"resources":{"Gems":2147483600},"hardMoney":48})", 2147483647, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Player player;
        Serialization::DocumentCodec<Player>::Read(c.stored, player);
        // The handlers are attached after loading, so the count covers the conversion alone, which
        // has to stay silent.
        int events = 0;
        player.ResourcesChanged().AddUnowned([&](const Loot&) { ++events; });
        player.HardMoneyChanged().AddUnowned([&](std::int32_t) { ++events; });
        player.CheckObsoleteHardMoney();
        EXPECT_EQ(player.Resources().Gems, c.gems);
        EXPECT_EQ(player.TotalResources().Gems, c.gemsTotal);
        EXPECT_EQ(player.ObsoleteHardMoney(), c.hardMoney);
        EXPECT_EQ(player.ObsoleteBoughtHardMoney(), c.boughtHardMoney);
        EXPECT_EQ(events, 0);
    }
}

// The 50 gems of a new player sit in the obsolete field, so HardMoney is 0 until the conversion
// has run.
TEST(Player, NewPlayerCarriesTheObsoleteFiftyGemsAndAnOpenGift) {
    TestSupport::ClockedScene world;
    // The constructor of the player reads real time for the gift, so the clock must be attached
    // and started before it.
    Gameplay::GameTime::Attach(world.scene);
    Gameplay::GameTime::SetupStartDate(std::to_string(
        Gameplay::EncodeLocalDate(Engine::DateTime{TestSupport::kTestStartUtcTicks - 1000 * Engine::kTicksPerSecond, 0})));
    Model::PlayerStats stats;
    stats.SetMaxHp(120);
    Player player(stats);
    EXPECT_EQ(player.HardMoney(), 0);
    EXPECT_EQ(player.ObsoleteHardMoney(), 50);
    EXPECT_EQ(player.PlayerStats().MaxHp(), 120);
    // Real time is 1000 s, and the gift is dated one day earlier, at -85400, so its waiting time
    // is already over.
    EXPECT_FLOAT_EQ(player.GiftRewardedDTO().TimeOpen(), 1000.0f - 86400.0f);
    EXPECT_EQ(player.GiftRewardedDTO().CurrentDayIndex(), 0);
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached and
    // the static clock does not keep a destroyed scene.
    Gameplay::GameTime::Detach(world.scene);
}

// Setting the same value again raises the event again, so listeners must cope with repeats. The
// value is stored first, which lets a handler read it back.
TEST(PlayerStats, TheTwoEventsFollowTheirSettersEvenWithoutChange) {
    Model::PlayerStats stats;
    std::vector<float> hp;
    std::vector<std::int32_t> sizes;
    stats.MaxHpChanged().AddUnowned([&](float v) {
        EXPECT_EQ(stats.MaxHp(), v);
        hp.push_back(v);
    });
    stats.BackpackSizeChanged().AddUnowned([&](std::int32_t v) { sizes.push_back(v); });
    stats.SetMaxHp(50);
    stats.SetMaxHp(50);
    stats.SetBackpackSize(12);
    stats.SetDamage(3);  // no event
    EXPECT_EQ(hp, (std::vector<float>{50, 50}));
    EXPECT_EQ(sizes, std::vector<std::int32_t>{12});
}

// The old save holds a calendar date, the current form seconds since the start of the game. The
// start lies 1000 s back and the reset 300 s back, so the result is 700.
TEST(MineBuildingDTO, OldCalendarResetTimeIsConvertedOnceToRealTime) {
    TestSupport::ClockedScene world;
    Gameplay::GameTime::Attach(world.scene);
    const std::int64_t now = TestSupport::kTestStartUtcTicks;
    // The game started 1000 s ago; the old save reset the mine 300 s ago.
    Gameplay::GameTime::SetupStartDate(
        std::to_string(Gameplay::EncodeLocalDate(Engine::DateTime{now - 1000 * Engine::kTicksPerSecond, 0})));
    Model::MineBuildingDTO mine;
    Serialization::DocumentCodec<Model::MineBuildingDTO>::Read(
        R"({"isBuilt":true,"level":2,"specs":[],"resourceResetTimeBinary":)" +
            std::to_string(Gameplay::EncodeLocalDate(Engine::DateTime{now - 300 * Engine::kTicksPerSecond, 0})) +
            R"(,"resourcesResetTime":0})",
        mine);
    EXPECT_FLOAT_EQ(mine.ResourceResetTime(), 700);
    // The first read also clears the old date, which marks the conversion as done. This check
    // therefore has to come after the read.
    EXPECT_EQ(mine.ResourceResetTimeBinary(), 0);
    // Later reads return the converted value without recomputing it.
    world.clock->Advance(50);
    EXPECT_FLOAT_EQ(mine.ResourceResetTime(), 700);

    Model::MineBuildingDTO current;
    // Without an old date the stored seconds come back as they are.
    current.SetResourceResetTime(12.5f);
    EXPECT_EQ(current.ResourceResetTime(), 12.5f);
    Gameplay::GameTime::Detach(world.scene);
}

// The second number of a SpecInfo is not a level: armor is given 3 and still starts at level 0.
// The order of the list is kept.
TEST(ActiveBuildingDTO, SpecInfosGiveLevelZeroSpecsInABuildingOfLevelOne) {
    Model::ActiveBuildingDTO building(
        false, {Model::SpecInfo(Model::SpecType::Damage, 1), Model::SpecInfo(Model::SpecType::Armor, 3)});
    EXPECT_EQ(building.Level(), 1);
    ASSERT_EQ(building.Specs().size(), 2u);
    EXPECT_EQ(building.Specs()[1].Type(), Model::SpecType::Armor);
    EXPECT_EQ(building.Specs()[1].Level(), 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
