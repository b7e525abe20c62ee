// Damaged save documents through the store's load path, one document at a time: the lenient
// read and the repairs that let the game keep a document whose damage it can mend.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/DocumentRepair.h"
#include "model/Player.h"
#include "model/Records.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Engine::Log::Level;
using Model::Persistence;

namespace {

// A store holding one damaged document; loads it and keeps the log of the load.
struct DamagedStore {
    Engine::MemoryPreferenceStore store;
    Engine::Log::Capture log;
    // Persistence is handed a pointer to this object's own store through a static call, so two of
    // these objects must not be alive at once: the first to be destroyed would take the store away
    // from the other.
    DamagedStore() { Persistence::SetStore(&store); }
    // The body runs before the members are destroyed, so Persistence lets go of the store while it
    // still exists.
    ~DamagedStore() { Persistence::SetStore(nullptr); }

    // Writes the text into the store as it stands, damage included, and reads it back under the
    // same key. The optional alone tells the outcome: it stays empty when the text is no document.
    // A second call with the same key overwrites what the store held.
    template <class T>
    std::optional<T> Load(const std::string& key, const std::string& text) {
        store.Set(key, text);
        std::optional<T> loaded;
        Persistence::TryLoadObj(loaded, key);
        return loaded;
    }
    // Keeps the order of the log, which LoadEach compares. Errors are not in the list and have to
    // be counted separately.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const auto& e : log.Entries())
            if (e.level == Level::Warning) lines.push_back(e.message);
        return lines;
    }
};

template <class T>
struct Case {
    const char* name;
    // May hold what strict JSON forbids, such as a bare NaN or Infinity.
    std::string text;
    // The repairs, in order, after "The stored document "<key>" is repaired: ".
    std::vector<std::string> repairs;
    // Must be set in each case: LoadEach calls it without testing it, and an empty function would
    // throw.
    std::function<void(const T&)> check;
};

// Runs each case on a fresh store and log, so that no warning or stored text carries over to the
// next. The key serves twice, as the place of the document and as the name expected in the
// warnings.
template <class T>
void LoadEach(const char* key, const std::vector<Case<T>>& cases) {
    for (const Case<T>& c : cases) {
        SCOPED_TRACE(c.name);
        DamagedStore s;
        const std::optional<T> loaded = s.Load<T>(key, c.text);
        // A failure here returns from LoadEach before the empty optional is dereferenced. It also
        // skips the remaining cases of this table, though the test goes on to its next LoadEach
        // call.
        ASSERT_TRUE(loaded) << "the document is kept, repaired";
        std::vector<std::string> expected;
        for (const std::string& r : c.repairs)
            expected.push_back(std::string("The stored document \"") + key + "\" is repaired: " + r);
        // Compares whole lists, so a missing, surplus, reworded or reordered warning fails. For
        // "deathCount" in PlayerData the full line reads: The stored document "PlayerData" is
        // repaired: "deathCount" is NaN; set to 0.
        EXPECT_EQ(s.Warnings(), expected);
        EXPECT_EQ(s.log.Count(Level::Error), 0);
        c.check(*loaded);

        // The repaired document is stored at once: the next load finds nothing to mend.
        if (c.repairs.empty()) {
            EXPECT_EQ(*s.store.Get(key), c.text) << "an undamaged document is not rewritten";
            continue;
        }
        // Without this the warnings of the first load would still be in the log and the last check
        // would fail.
        s.log.Clear();
        // Loads the text the first load left in the store, not the damaged text of the case.
        ASSERT_TRUE(s.Load<T>(key, *s.store.Get(key)));
        EXPECT_TRUE(s.Warnings().empty()) << "a stored repair is repaired again";
    }
}

TEST(HostileSaveRepair, PlayerFieldsAreMendedOneByOneAndTheRestIsKept) {
    using Model::Player;
    // Repairs are listed in the order the load reports them, which need not be the order of the
    // text: Coins precedes Meat in the second case's text but follows it in its repairs. Limits
    // are tested from both sides: a wallet of 1001 over a total of 1000 passes and 1001.01 does
    // not; 2147483647 gems are kept, while one more gives 0, not the limit.
    LoadEach<Player>("PlayerData", {
        {"NaN word", R"({"resources":{"Dollars":5,"Gems":NaN},"totalResources":{"Dollars":9},"minedBlocksAmount":12})",
         {"\"resources.Gems\" is NaN; set to 0"},
         [](const Player& p) {
             // Loot takes Dollars, Meat, Coins and Gems in that order.
             EXPECT_EQ(p.Resources(), Model::Loot(5, 0, 0, 0));
             EXPECT_EQ(p.MinedBlocksAmount(), 12);
         }},
        {"numbers beyond the double range", R"({"resources":{"Coins":1e999,"Meat":-2e400}})",
         {"\"resources.Meat\" is -Infinity; set to 0", "\"resources.Coins\" is Infinity; set to 0"},
         [](const Player& p) { EXPECT_EQ(p.Resources(), Model::Loot()); }},
        {"infinity words and a null", R"({"totalResources":{"Dollars":Infinity,"Meat":-Infinity},"deathCount":null})",
         {"\"totalResources.Dollars\" is Infinity; set to 0", "\"totalResources.Meat\" is -Infinity; set to 0",
          "\"deathCount\" is NaN; set to 0"},
         [](const Player& p) {
             EXPECT_EQ(p.TotalResources(), Model::Loot());
             // A null where a number belongs is read as NaN, hence the wording of its warning.
             EXPECT_EQ(p.DeathCount(), 0);
         }},
        {"words inside texts are texts", R"({"activeBlocksZoneId":"NaN Infinity -1e999","resources":{"Meat":NaN}})",
         {"\"resources.Meat\" is NaN; set to 0"},
         [](const Player& p) { EXPECT_EQ(p.ActiveBlocksZoneId(), "NaN Infinity -1e999"); }},
        {"a wallet above its lifetime total keeps the wallet and raises the total",
         R"({"resources":{"Dollars":1e300,"Meat":3,"Coins":50,"Gems":1e9},"totalResources":{"Dollars":840,"Meat":3,"Coins":20}})",
         {"\"totalResources.Dollars\" is 840; less than the wallet's 1e+300; raised to it",
          "\"totalResources.Coins\" is 20; less than the wallet's 50; raised to it"},
         [](const Player& p) {
             // The wallet comes through unchanged, even at 1e300; the totals are what gives way.
             // Dollars rise from 840 and Coins from 20 to 50, while Meat, equal at 3, needs no
             // repair.
             EXPECT_EQ(p.Resources(), Model::Loot(1e300, 3, 50, 1e9));
             EXPECT_EQ(p.TotalResources(), Model::Loot(1e300, 3, 50, 0)) << "gems are not counted in the totals";
         }},
        // At the boundary: rounding of the totals allows a wallet a little above them.
        {"a wallet just above its total by rounding", R"({"resources":{"Dollars":1001},"totalResources":{"Dollars":1000}})", {},
         [](const Player& p) { EXPECT_EQ(p.TotalResources().Dollars, 1000); }},
        {"a wallet just beyond the rounding", R"({"resources":{"Dollars":1001.01},"totalResources":{"Dollars":1000}})",
         {"\"totalResources.Dollars\" is 1000; less than the wallet's 1001.01; raised to it"},
         [](const Player& p) { EXPECT_EQ(p.Resources().Dollars, 1001.01); }},
        {"gems at the widest balance are kept", R"({"resources":{"Gems":2147483647}})", {},
         [](const Player& p) { EXPECT_EQ(p.HardMoney(), 2147483647); }},
        {"gems beyond the widest balance are damage", R"({"resources":{"Gems":2147483648}})",
         {"\"resources.Gems\" is 2147483648; more than a wallet holds; set to 0"},
         [](const Player& p) { EXPECT_EQ(p.HardMoney(), 0); }},
        {"a count beyond 32 bits", R"({"purchasesCount":3000000000,"advResurrectionCount":4})",
         {"\"purchasesCount\" is not an integer in range; it keeps its default value"},
         [](const Player& p) {
             // 3000000000 is above 2147483647, the largest signed 32-bit value, so the field falls
             // back to its default instead of wrapping round.
             EXPECT_EQ(p.PurchasesCount(), 0);
             EXPECT_EQ(p.AdvResurrectionCount(), 4);
         }},
        {"a record of the wrong shape", R"({"resources":[1,2],"giftRewardedDTO":{"currentDayIndex":3}})",
         {"\"resources\" is not an object; it keeps its default value"},
         [](const Player& p) {
             EXPECT_EQ(p.Resources(), Model::Loot());
             EXPECT_EQ(p.GiftRewardedDTO().CurrentDayIndex(), 3);
         }},
        {"a nested field of the wrong type", R"({"giftRewardedDTO":{"currentDayIndex":"two","totalBonusCount":6}})",
         {"\"giftRewardedDTO.currentDayIndex\" is not an integer; it keeps its default value"},
         [](const Player& p) { EXPECT_EQ(p.GiftRewardedDTO().TotalBonusCount(), 6); }},
        {"bad list entries are left out", R"({"activeMonsterZonesIds":["a",7,"b"],"lastMinedResources":[{"Meat":-1},5,{"Coins":2}]})",
         {"\"activeMonsterZonesIds\" is not a list of strings; the entry is left out",
          "\"lastMinedResources\" is not an object; the entry is left out",
          "\"lastMinedResources[0].Meat\" is -1; set to 0"},
         [](const Player& p) {
             EXPECT_EQ(p.ActiveMonsterZonesIds(), (std::vector<std::string>{"a", "b"}));
             // Of three entries the bare 5 is dropped, but the one with negative Meat stays with
             // that amount set to 0. The entry with Coins therefore moves from index 2 to index 1.
             ASSERT_EQ(p.LastMinedResources().size(), 2u);
             EXPECT_EQ(p.LastMinedResources()[1], Model::Loot(0, 0, 2, 0));
         }},
        {"negative counts", R"({"purchasesCount":-1,"hardMoney":-50,"completedFreeTutorialSteps":[0,-3,2],"tutorialStep":-2})",
         {"\"tutorialStep\" is -2; set to 0", "\"completedFreeTutorialSteps\" is -3; left out", "\"hardMoney\" is -50; set to 0",
          "\"purchasesCount\" is -1; set to 0"},
         [](const Player& p) {
             // In this list a negative step is removed, not set to 0, which would add a step the
             // text did not name; the 0 already there is valid and stays.
             EXPECT_EQ(p.CompletedFreeTutorialSteps(), (std::vector<std::int32_t>{0, 2}));
             EXPECT_EQ(p.ObsoleteHardMoney(), 0);
         }},
        {"an A/B group outside the enumeration", R"({"abTestGroup":9})", {"\"abTestGroup\" is 9; set to None"},
         [](const Player& p) { EXPECT_EQ(p.AbTestGroup(), AnalyticsSystems::AbTestGroup::None); }},
        {"a tutorial step beyond the chain is a finished tutorial", R"({"tutorialStep":99,"abTestGroup":4})", {},
         [](const Player& p) {
             EXPECT_EQ(p.TutorialStep(), 99);
             EXPECT_EQ(p.AbTestGroup(), AnalyticsSystems::AbTestGroup::C);
         }},
        {"a gift time that is no number opens a day from now", R"({"giftRewardedDTO":{"timeOpen":NaN}})",
         {"\"giftRewardedDTO.timeOpen\" is NaN; set to now"},
         [](const Player& p) { EXPECT_TRUE(std::isfinite(p.GiftRewardedDTO().TimeOpen())); }},
    });
}

TEST(HostileSaveRepair, OtherDocumentsAreMended) {
    LoadEach<Model::CharacterStatus>("CharacterStatus", {
        {"position and health", R"({"x":NaN,"z":2.5,"hp":null,"backpack":{"weight":-3,"loot":{"Dollars":-Infinity,"Meat":7}}})",
         {"\"x\" is NaN; set to 0", "\"hp\" is NaN; set to 0", "\"backpack.loot.Dollars\" is -Infinity; set to 0",
          "\"backpack.weight\" is -3; set to 0"},
         [](const Model::CharacterStatus& s) {
             EXPECT_EQ(s.Z(), 2.5f);
             // The 7 Meat stays although the weight has become 0: this load mends the fields one
             // by one and does not cut the loot to the weight.
             EXPECT_EQ(s.Backpack().Loot(), Model::Loot(0, 7, 0, 0));
         }},
    });
    LoadEach<Model::ActiveBuildingDTO>("ShopB", {
        {"level and specs", R"({"isBuilt":true,"level":-1,"specs":[{"type":99,"level":2},{"type":1,"level":-5},{"type":2,"level":3}]})",
         {"\"level\" is -1; set to 1", "\"specs[0].type\" is 99; the upgrade is left out", "\"specs[1].level\" is -5; set to 0"},
         [](const Model::ActiveBuildingDTO& b) {
             EXPECT_TRUE(b.IsBuilt());
             // The upgrade of type 99 is dropped and the other two move up. The warnings count by
             // the stored list, so "specs[1].level" is about the upgrade found at index 0 here.
             ASSERT_EQ(b.Specs().size(), 2u);
             EXPECT_EQ(b.Specs()[0].Type(), Model::SpecType::Damage);
             EXPECT_EQ(b.Specs()[0].Level(), 0);
             EXPECT_EQ(b.Specs()[1].Level(), 3);
         }},
    });
    LoadEach<Model::MineBuildingDTO>("AutoMineBuildingA", {
        {"a reset time that is no number restarts the cycle now", R"({"level":2,"resourcesResetTime":"Infinity"})",
         {"\"resourcesResetTime\" is Infinity; set to now"},
         [](const Model::MineBuildingDTO& m) {
             EXPECT_EQ(m.Level(), 2);
             // The new time depends on the clock, so the check asks for a finite value, not an
             // exact one. The stored "Infinity" is quoted, yet it is read as a number.
             EXPECT_TRUE(std::isfinite(Model::MineBuildingDTO(m).ResourceResetTime()));
         }},
    });
    LoadEach<Gameplay::GameTimeData>("GameTime", {
        {"negative play time", R"({"time":-5,"startGameTimeString":"5"})", {"\"time\" is -5; set to 0"},
         [](const Gameplay::GameTimeData& t) {
             EXPECT_EQ(t.Time(), 0);
             EXPECT_EQ(t.StartGameTimeString(), "5");
         }},
    });
    using Gameplay::Spawners::SpawnerZoneSaveData;
    LoadEach<SpawnerZoneSaveData>("BlocksZone_Quarry", {
        {"a timer beyond the float range waits a day", R"({"objects":[{"infoID":"a","cellID":"","timer":1e39},{"infoID":"a","cellID":"1_1"}]})",
         {"\"objects[0].timer\" is Infinity; the object waits to respawn again"},
         [](const SpawnerZoneSaveData& z) {
             ASSERT_EQ(z.objects.size(), 2u);
             // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so the
             // warning calls it Infinity.
             EXPECT_TRUE(std::isfinite(z.objects[0].timer));
             EXPECT_EQ(z.objects[1].cellID, "1_1");
         }},
    });
}

TEST(HostileSaveRepair, TextThatIsNoDocumentIsKeptAsideNotRepaired) {
    // NaN can be mended as a field's value, but not when the object around it is cut short, nor
    // when it is the whole text. A list is well-formed JSON but still no document, because a
    // document must be an object.
    for (const std::string& text : {std::string("{\"resources\":{\"Gems\":NaN"), std::string("NaN"), std::string("[1,2]"),
                                   std::string("\xff\xfe")}) {
        SCOPED_TRACE(text);
        DamagedStore s;
        EXPECT_FALSE(s.Load<Model::Player>("PlayerData", text));
        // The text must be kept byte for byte under the key with ".unreadable" added.
        EXPECT_EQ(s.store.Get("PlayerData.unreadable"), text);
        EXPECT_EQ(s.log.Count(Level::Error, "cannot be read"), 1);
    }
}

// Calls the zone repair directly, without store or log, and compares cells and timers in order, so
// the order of the surviving objects is checked too.
TEST(HostileSaveRepair, ZoneObjectsAreFittedToTheGrid) {
    using Gameplay::Spawners::SpawnerZoneSaveData;
    const std::vector<std::string> cells{"0_0", "0_1", "1_0"};
    struct ZoneCase {
        const char* name;
        std::vector<std::pair<std::string, float>> objects;  // cell ("" waiting) and timer
        std::vector<std::pair<std::string, float>> expected;
        int repairs;
    };
    // In the last case six objects meet three cells. The two waiting ones and the second object in
    // 1_0 go, which leaves one object a cell. That makes two repairs, not one for each lost
    // object. An object sent to wait keeps its timer, here 0.
    const std::vector<ZoneCase> cases{
        {"a zone that fits is kept", {{"0_0", 0}, {"", 40}, {"1_0", 0}}, {{"0_0", 0}, {"", 40}, {"1_0", 0}}, 0},
        {"an unknown cell waits to respawn", {{"9_9", 0}, {"0_1", 0}}, {{"", 0}, {"0_1", 0}}, 1},
        {"a held cell waits to respawn", {{"0_1", 0}, {"0_1", 0}}, {{"0_1", 0}, {"", 0}}, 1},
        {"beyond one object a cell, waiting ones go first",
         {{"0_0", 0}, {"", 30}, {"0_1", 0}, {"", 50}, {"1_0", 0}, {"1_0", 0}},
         {{"0_0", 0}, {"0_1", 0}, {"1_0", 0}}, 2},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnerZoneSaveData zone;
        for (const auto& [cell, timer] : c.objects) zone.objects.push_back({"a", cell, timer});
        Model::DocumentRepair::Repairs repairs;
        Model::DocumentRepair::RepairZoneCells(zone, cells, repairs);
        EXPECT_EQ(static_cast<int>(repairs.size()), c.repairs);
        std::vector<std::pair<std::string, float>> got;
        for (const auto& o : zone.objects) got.emplace_back(o.cellID, o.timer);
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
