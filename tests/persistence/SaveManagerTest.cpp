/*
 * Checks what SaveManager loads and saves, and when. A fixture installs an in-memory store that
 * logs the key of each write, so the cases can assert which records were written, in which order,
 * and that some loads write nothing at all. Time moves by stepping frames of a test scene, which
 * drives the autosave, while a fake character supplies the status and fires its update event. The
 * store, the game clock and the formulas are reached through static calls, so they are set up
 * before each case. The last case runs a table of stored backpacks through the loader and compares
 * the repaired values and warnings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "config/Formulas.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "persistence/DocumentCodec.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"
#include "persistence/SaveManager.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Configuration::Formulas;
using Model::Persistence;
using Model::SpecType;
using Serialization::SaveManager;

namespace {

// Records every write, in order.
class RecordingStore final : public Engine::IPreferenceStore {
public:
    std::optional<std::string> Get(std::string_view key) const override { return inner.Get(key); }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    void Set(std::string_view key, std::string_view value) override {
        // The key is copied into a string, as the view may not outlive the call. Seeding a record
        // through this method is logged too, so cases clear the list before they act.
        writes.emplace_back(key);
        inner.Set(key, value);
    }
    Engine::PreferenceEntries Entries() const override { return inner.Entries(); }
    std::vector<std::string> writes;

private:
    Engine::MemoryPreferenceStore inner;
};

// Stands in for the avatar. Both members are public so that a case can replace the status and then
// fire the event by hand, as two separate steps.
class FakeCharacter final : public Serialization::ISaveableCharacter {
public:
    Engine::Event<>& OnStatusUpdated() override { return statusUpdated; }
    Model::CharacterStatus GetSaveData() const override { return status; }
    Engine::Event<> statusUpdated;
    // The hp of 55 and the loot 1, 2, 3, 4 are distinct values, so a case can tell this status
    // from a default one after it has been through the store.
    Model::CharacterStatus status{3, 4, 55, Model::BackpackDTO(Model::Loot(1, 2, 3, 4), 5)};
};

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static persistence layer keeps a plain pointer to this fixture's store, so it must
        // be in place before a manager is built and taken away before the fixture dies.
        Persistence::SetStore(&store);
        Gameplay::GameTime::Attach(world.scene);
        // The game clock is process-wide: start every case from a fresh one.
        Gameplay::GameTime::Setup(Gameplay::GameTimeData(0, ""));
        Gameplay::GameTime::SetupStartDate("");
        // A new player's statistics are expected to equal these formulas at their starting level,
        // so they must be loaded before LoadPlayer runs.
        Formulas::Setup(config->FormulasConfig(), config->SpecsConfig());
    }
    // Undoes the process-wide links while the scene and the store still exist; otherwise the next
    // case would start with pointers to destroyed objects.
    void TearDown() override {
        Gameplay::GameTime::Detach(world.scene);
        Persistence::SetStore(nullptr);
    }

    TestSupport::ClockedScene world;
    std::shared_ptr<const Configuration::GameConfig> config = TestSupport::MakeTestGameConfig();
    RecordingStore store;
};

TEST_F(SaveManagerTest, NewPlayerGetsTheStartingStatisticsAndIsSavedAtOnce) {
    SaveManager manager(world.scene, nullptr, 5000);
    Model::Player& player = manager.LoadPlayer();
    const Model::PlayerStats& stats = player.PlayerStats();
    EXPECT_EQ(stats.MaxHp(), Formulas::SpecValue(SpecType::MaxHp, 0, 1));
    EXPECT_EQ(stats.Damage(), Formulas::SpecValue(SpecType::Damage, 0, 1));
    EXPECT_EQ(stats.AttackRechargeTime(), Formulas::SpecValue(SpecType::AttackRechargeTime, 0, 1));
    EXPECT_EQ(stats.MovementSpeed(), Formulas::SpecValue(SpecType::MovementSpeed, 0, 1));
    EXPECT_EQ(stats.CritChance(), Formulas::SpecValue(SpecType::CritChance, 0, 1));
    EXPECT_EQ(stats.SplashChance(), Formulas::SpecValue(SpecType::SplashChance, 0, 1));
    // 10.5 is exact in binary, so this is a true tie. The next check then tells rounding to even,
    // which gives 10, from rounding half up, which would give 11. If the test config changes this
    // value, the pair no longer proves the rounding rule.
    EXPECT_EQ(Formulas::SpecValue(SpecType::BackpackSize, 0, 1), 10.5f);
    EXPECT_EQ(stats.BackpackSize(), 10);  // halves to even
    EXPECT_EQ(stats.GemsMiningPowerUpBonus(), 0);
    // Comparing the whole list demands exactly one write: a second save, or a save of another
    // record, would fail here.
    EXPECT_EQ(store.writes, std::vector<std::string>{"PlayerData"});
    EXPECT_EQ(player.HardMoney(), 0);
}

// The 100 gems in the old resources and the stored hardMoney of 30 are merged into 130, and the
// old balance drops to 0 so it can't be added twice. The result lives in memory only until
// something saves the player.
TEST_F(SaveManagerTest, StoredPlayerIsMigratedButNotSaved) {
    store.Set("PlayerData", R"({"resources":{"Gems":100},"hardMoney":30,"tutorialStep":2})");
    store.writes.clear();
    SaveManager manager(world.scene, nullptr, 5000);
    Model::Player& player = manager.LoadPlayer();
    EXPECT_EQ(player.HardMoney(), 130);
    EXPECT_EQ(player.ObsoleteHardMoney(), 0);
    EXPECT_EQ(player.TutorialStep(), 2);
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(SaveManagerTest, SettingsAndStatusDefaultsAreNotStored) {
    SaveManager manager(world.scene, nullptr, 5000);
    // The default status takes its hp from the player's MaxHp, as checked below, so asking for it
    // before a player is loaded is an error.
    EXPECT_THROW(manager.LoadCharacterStatus(), Engine::InvalidOperationException);
    manager.LoadPlayer();
    // LoadPlayer has just saved a new player, and that write must not count against the loads that
    // follow.
    store.writes.clear();
    EXPECT_TRUE(manager.LoadSettings().IsSoundEnable());
    const Model::CharacterStatus status = manager.LoadCharacterStatus();
    EXPECT_EQ(status.X(), 0);
    EXPECT_EQ(status.Hp(), manager.Player()->PlayerStats().MaxHp());
    EXPECT_EQ(status.Backpack().Weight(), 0);
    EXPECT_TRUE(store.writes.empty());

    manager.Settings()->SetIsSoundEnable(false);
    manager.SaveSettings();
    EXPECT_EQ(store.Get("SettingsData"), R"({"isSoundEnable":false})");
    // A second manager shares nothing with the first but the store, so the false it sees must have
    // come from the saved text.
    SaveManager again(world.scene, nullptr, 5000);
    EXPECT_FALSE(again.LoadSettings().IsSoundEnable());
}

TEST_F(SaveManagerTest, SaveGameWritesStatusThenClockAndTheStatusEventWritesStatus) {
    // Declared before the manager that is given its address, so it is destroyed after it.
    FakeCharacter character;
    SaveManager withoutAvatar(world.scene, nullptr, 5000);
    withoutAvatar.SaveGame();
    EXPECT_EQ(store.writes, std::vector<std::string>{"GameTime"});

    store.writes.clear();
    SaveManager manager(world.scene, &character, 5000);
    manager.SaveGame();
    // The order matters as well as the set of keys: status first, then clock. Without a character,
    // as above, only the clock is written.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"CharacterStatus", "GameTime"}));
    std::optional<Model::CharacterStatus> stored;
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(Persistence::TryLoadObj(stored));
    EXPECT_EQ(stored->Hp(), 55);
    EXPECT_EQ(stored->Backpack().Loot(), Model::Loot(1, 2, 3, 4));

    store.writes.clear();
    character.status = Model::CharacterStatus(9, 9, 1, Model::BackpackDTO());
    character.statusUpdated.Invoke();
    // The event saves the status alone; the clock is left for SaveGame and the autosave.
    EXPECT_EQ(store.writes, std::vector<std::string>{"CharacterStatus"});
    EXPECT_EQ(Persistence::LoadObj<Model::CharacterStatus>().X(), 9);
}

TEST_F(SaveManagerTest, AutosaveRunsEveryPeriodOfGameTimeAndStopsWithTheManager) {
    FakeCharacter character;
    // Held by pointer so the case can destroy the manager halfway, while the scene and the
    // character live on. The period of 500 is in milliseconds.
    auto manager = std::make_unique<SaveManager>(world.scene, &character, 500);
    // One frame short of the period: 30 frames make half a second, so 29 must not trigger a save.
    world.Frames(29);
    EXPECT_TRUE(store.writes.empty());
    world.Frames(1);  // half a second
    EXPECT_EQ(store.writes, (std::vector<std::string>{"CharacterStatus", "GameTime"}));
    world.Frames(60);
    // Another 60 frames are one second, or two more periods. That makes three saves of two records
    // each, hence 6 writes.
    EXPECT_EQ(store.writes.size(), 6u);
    const float savedTime = Persistence::LoadObj<Gameplay::GameTimeData>().Time();
    // The last save falls at 90 frames, or 1.5 seconds. The tolerance absorbs the rounding of many
    // small float steps.
    EXPECT_NEAR(savedTime, 1.5f, 1e-4f);

    manager.reset();
    store.writes.clear();
    // Two seconds are four periods, so an autosave that survived the manager would show up
    // clearly.
    world.Frames(120);
    character.statusUpdated.Invoke();  // a listener of a gone manager does nothing
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(SaveManagerTest, SavingThePlayerTwiceWritesIdenticalText) {
    SaveManager manager(world.scene, nullptr, 5000);
    manager.LoadPlayer();
    const std::string first = *store.Get("PlayerData");
    // Nothing changed since LoadPlayer stored the new player, so differing text would mean that
    // writing depends on something besides the player's state.
    manager.SavePlayer();
    EXPECT_EQ(*store.Get("PlayerData"), first);
}

// A stored load keeps no more of a resource than its weight can have brought in from blocks and
// monsters (the content's most loot per unit of weight, raised by the player's mining bonus)
// plus what its record says was granted; the rest is damage, cut and logged. The test
// player's backpack holds 10.
TEST_F(SaveManagerTest, AStoredLoadKeepsWhatItsWeightAndItsGrantsExplain) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Per unit of weight, 5 dollars and 0.25 gems. A weight of 4 therefore explains 20 dollars and
    // 1 gem; 30 granted dollars raise the first to 50, and a bonus of 0.5 gives 20 * 1.5 = 30.
    const Model::Loot rates(5, 0, 0, 0.25);
    struct Case {
        const char* name;
        const char* backpack;  // the stored "backpack" object
        // Empty means there are no rates to check against, and the load is then kept as stored.
        std::optional<Model::Loot> lootPerWeight;
        float dollarsBonus;
        int weight;  // after the start
        double dollars, gems;
        std::optional<Model::Loot> granted;
        std::vector<std::string> repairs;  // a fragment of each warning
    };
    // With no "granted" key, whatever the weight can't explain is taken as granted: 2147483647
    // gems at weight 4 give 2147483647 - 1 = 2147483646. The infinite rate with weight 0 guards
    // against a plain product, which would be NaN.
    const Case cases[] = {
        {"at the bound", R"({"loot":{"Dollars":50},"weight":4,"granted":{"Dollars":30}})", rates, 0, 4, 50, 0,
         Model::Loot(30, 0, 0, 0), {}},
        {"just below it", R"({"loot":{"Dollars":49.999},"weight":4,"granted":{"Dollars":30}})", rates, 0, 4, 49.999, 0,
         Model::Loot(30, 0, 0, 0), {}},
        {"just above it", R"({"loot":{"Dollars":50.001},"weight":4,"granted":{"Dollars":30}})", rates, 0, 4, 50, 0,
         Model::Loot(30, 0, 0, 0),
         {"\"backpack.loot.Dollars\" is 50.001; more than a weight of 4 carries in, with 30 granted; cut down to 50"}},
        {"a grant above its load counts as the load", R"({"loot":{"Dollars":50},"weight":4,"granted":{"Dollars":1e300}})",
         rates, 0, 4, 50, 0, Model::Loot(50, 0, 0, 0), {}},
        {"at the bound with a mining bonus", R"({"loot":{"Dollars":30},"weight":4,"granted":{}})", rates, 0.5f, 4, 30, 0,
         Model::Loot(), {}},
        {"above the bound with a mining bonus", R"({"loot":{"Dollars":30.5},"weight":4,"granted":{}})", rates, 0.5f, 4, 30,
         0, Model::Loot(), {"cut down to 30"}},
        {"gems at their rate", R"({"loot":{"Gems":1},"weight":4,"granted":{}})", rates, 0, 4, 0, 1, Model::Loot(), {}},
        {"gems above it", R"({"loot":{"Gems":1.5},"weight":4,"granted":{}})", rates, 0, 4, 0, 1, Model::Loot(),
         {"\"backpack.loot.Gems\" is 1.5; more than a weight of 4"}},
        {"far beyond any capacity", R"({"loot":{"Dollars":1e300},"weight":2000000000,"granted":{}})", rates, 0, 10, 50, 0,
         Model::Loot(), {"over the capacity 10", "cut down to 50"}},
        {"an earlier version's record, which says nothing of grants", R"({"loot":{"Dollars":1e300},"weight":4})", rates, 0,
         4, 1e300, 0, Model::Loot(1e300 - 20, 0, 0, 0), {}},
        {"more gems than a wallet holds", R"({"loot":{"Gems":1e12},"weight":4})", rates, 0, 4, 0, 2147483647.0,
         Model::Loot(0, 0, 0, 2147483647.0), {"more than a wallet holds; cut down to 2147483647"}},
        {"a wallet's most gems", R"({"loot":{"Gems":2147483647},"weight":4})", rates, 0, 4, 0, 2147483647.0,
         Model::Loot(0, 0, 0, 2147483646.0), {}},
        {"a source that weighs nothing bounds nothing", R"({"loot":{"Dollars":1e300},"weight":0,"granted":{}})",
         Model::Loot(kInf, 0, 0, 0), 0, 0, 1e300, 0, Model::Loot(), {}},
        {"no content to check against", R"({"loot":{"Dollars":1e300},"weight":4,"granted":{}})", std::nullopt, 0, 4, 1e300,
         0, Model::Loot(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.Set("CharacterStatus", std::string(R"({"x":0,"z":0,"hp":1,"backpack":)") + c.backpack + "}");
        SaveManager manager(world.scene, nullptr, 5000);
        // Must come before the status is loaded, since the bonus raises the bound. It is set on
        // each pass, zero included.
        manager.LoadPlayer().PlayerStats().SetDollarsMiningPowerUpBonus(c.dollarsBonus);
        ASSERT_EQ(manager.Player()->PlayerStats().BackpackSize(), 10);
        // Starts after the player is loaded, so only warnings from reading the status are counted.
        Engine::Log::Capture log;
        const Model::BackpackDTO backpack = manager.LoadCharacterStatus(c.lootPerWeight).Backpack();
        EXPECT_EQ(backpack.Weight(), c.weight);
        EXPECT_DOUBLE_EQ(backpack.Loot().Dollars, c.dollars);
        EXPECT_DOUBLE_EQ(backpack.Loot().Gems, c.gems);
        // A record gains a grant once it has been checked against rates; without rates it has one
        // only if the stored text did.
        ASSERT_EQ(backpack.Granted().has_value(), c.lootPerWeight.has_value() || std::string(c.backpack).find("granted") != std::string::npos);
        if (c.lootPerWeight) {
            EXPECT_DOUBLE_EQ(backpack.Granted()->Dollars, c.granted->Dollars);
            EXPECT_DOUBLE_EQ(backpack.Granted()->Gems, c.granted->Gems);
        }
        // The total is compared too, so a repair that the row doesn't list fails the case.
        EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "is repaired"), static_cast<int>(c.repairs.size()));
        for (const std::string& repair : c.repairs) EXPECT_EQ(log.Count(Engine::Log::Level::Warning, repair), 1) << repair;
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
