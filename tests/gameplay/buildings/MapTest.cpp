/*
 * Checks how a map treats its buildings and zones: what bought specs cost on average, which
 * buildings count as built, which zone is the last open one, and which events reach subscribers.
 * Most tests fill the content of a MapWorld, build the map into the scene, set it up, then change
 * single buildings and ask the map again. That order matters, because the map is made from the
 * content as it stands at Build, and Setup and Building both go through the pointer that Build
 * stores.
 */
#include <gtest/gtest.h>

#include <optional>

#include "config/GameConfig.h"
#include "engine/core/Exceptions.h"
#include "gameplay/buildings/BuildingsFixture.h"
#include "gameplay/buildings/Map.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Gameplay::Buildings::Map;
using Gameplay::Buildings::SpecBuilding;
using Model::Loot;
using Model::ResourceType;
using Model::SpecType;
using TestSupport::BuildingsWorld;

namespace {

// The formulas and specs come from the base world, so the config built here prices upgrades the
// same way as the fixture does.
struct MapWorld : BuildingsWorld {
    explicit MapWorld(int p = 10, int max = 5, Configuration::FormulasConfig::Fields f = TestSupport::ConstantFormulas())
        : BuildingsWorld(p, max, f) {
        Configuration::GameConfig::Fields fields;
        fields.specsConfig = specs;
        fields.formulasConfig = formulas;
        fields.radiusTriggerBuilding = 2;
        fields.radiusTriggerGates = 3;
        config = Configuration::GameConfig(std::move(fields));
        // The last test reads these two back as one point: -20 plus the offset of 2 gives z = -18.
        content.mainBuilding.position = {0, 0, -20};
        content.mainBuilding.respawnOffset = {0, 0, 2};
    }
    Content::GatesContent Gate(std::string id, Engine::Vector3 at) {
        Content::GatesContent g;
        g.texts.id = std::move(id);
        g.position = at;
        g.cost = {10, 0, 0, 0};
        return g;
    }
    // Has to run before Setup or Building, since map is null until then. Entries added to content
    // afterwards do not reach the built map.
    Map& Build() {
        map = &Content::BuildMap(world.scene, content);
        return *map;
    }
    void Setup() {
        // Both callbacks do nothing, so a test that cares about them has to call map->Setup
        // itself.
        map->Setup(config, *player, "", {}, [](SpecBuilding&) {}, [](Gameplay::Buildings::GatesBuilding&) {}, nullptr);
    }
    // Casting to a reference throws std::bad_cast when the id belongs to a building of another
    // kind, so a wrong id cannot pass unnoticed.
    SpecBuilding& Building(const std::string& id) { return dynamic_cast<SpecBuilding&>(*map->FindBuilding(id)); }

    Configuration::GameConfig config;
    Content::MapContent content;
    Map* map = nullptr;
};

std::vector<std::string> Ids(const Map& map) {
    std::vector<std::string> ids;
    for (SpecBuilding& b : map.GetBuildBuildings()) ids.push_back(b.Id());
    return ids;
}

}  // namespace

TEST(Map, TheAverageSpecCostRunsOverBoughtSpecsAndEachResourceOverThePricesThatHoldIt) {
    MapWorld w;
    // Next speed prices: 100 dollars for the dollars mine, 50 dollars and 7 meat for the meat mine.
    w.content.buildings = {BuildingsWorld::Mine("AutoMineBuildingA", ResourceType::Dollars, true),
                           BuildingsWorld::Mine("AutoMineBuildingB", ResourceType::Meat, true),
                           BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}})};
    w.Build();
    w.Setup();
    EXPECT_EQ(w.map->GetBuildingsAverageSpecsCost(), Loot());  // nothing bought yet
    w.SetResources({1000, 1000, 0, 0});
    w.Building("AutoMineBuildingA").FindSpec(SpecType::MoneyMineSpeed)->LevelUp();
    w.Building("AutoMineBuildingB").FindSpec(SpecType::MeatMineSpeed)->LevelUp();
    // Dollars are held by both prices: (100 + 50) / 2 = 75. Meat is in one price only, so it is 7
    // / 1 = 7 and not 7 / 2.
    EXPECT_EQ(w.map->GetBuildingsAverageSpecsCost(), Loot(75, 7, 0, 0));
    // An unbuilt building's bought specs do not count.
    w.Building("ShopB").FindSpec(SpecType::Damage)->LevelUp();
    EXPECT_EQ(w.map->GetBuildingsAverageSpecsCost(), Loot(75, 7, 0, 0));
}

TEST(Map, ASpecAtItsMaximumContributesItsCurrentPriceRoundedUp) {
    auto f = TestSupport::ConstantFormulas();
    f.damagePriceDollarsB = 10.2f;
    f.damagePriceDollarsK = 2;  // 20.4 at level 1, 40.8 at level 2
    // With these limits a single level-up takes the spec to its maximum, which the assertion below
    // confirms before the cost is read.
    MapWorld w(1, 1, f);
    auto shop = BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}});
    // Only built buildings enter the average, so the shop starts built.
    shop.isBuilt = true;
    w.content.buildings = {shop};
    w.Build();
    w.Setup();
    w.SetResources({1000, 0, 0, 0});
    auto& spec = *w.Building("ShopB").FindSpec(SpecType::Damage);
    spec.LevelUp();
    ASSERT_TRUE(spec.IsMaxLevel());
    // 20.4 rounds up to 21. Using the price of level 2 would give 41, so the number also tells
    // which level was priced.
    EXPECT_EQ(w.map->GetBuildingsAverageSpecsCost(), Loot(21, 0, 0, 0));
}

TEST(Map, BuiltBuildingsAreWalkedWhenEnumeratedAndNeverHoldGatesOrUnbuiltOnes) {
    MapWorld w;
    w.content.buildings = {BuildingsWorld::Mine("AutoMineBuildingA", ResourceType::Dollars, true),
                           w.Gate("Gates_1", {0, 0, 20}), BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}})};
    w.Build();
    w.Setup();
    // Taken once, before ShopB is built, and walked again afterwards. ShopB turns up in the second
    // walk, so the range filters while it is walked and is no snapshot.
    const auto built = w.map->GetBuildBuildings();
    EXPECT_EQ(Ids(*w.map), std::vector<std::string>{"AutoMineBuildingA"});
    w.Building("ShopB").Build();
    std::vector<std::string> again;
    for (SpecBuilding& b : built) again.push_back(b.Id());
    EXPECT_EQ(again, (std::vector<std::string>{"AutoMineBuildingA", "ShopB"}));
}

TEST(Map, TheLastOpenZoneIsTheOneBeforeTheFirstClosedZone) {
    MapWorld w;
    w.content.buildings = {w.Gate("Gates_1", {0, 0, 20}), w.Gate("Gates_2", {0, 0, 40})};
    // Each zone names the gates that close it, by the ids of the entries above. A zone with an
    // empty list has nothing to close it.
    w.content.mapZones = {{"Start", {}}, {"Forest", {"Gates_1"}}, {"Desert", {"Gates_2"}}};
    w.Build();
    w.Setup();
    ASSERT_EQ(w.map->MapZones().size(), 3u);
    EXPECT_TRUE(w.map->MapZones()[0]->IsOpen());  // no gates
    EXPECT_FALSE(w.map->MapZones()[1]->IsOpen());
    // Zone 1 is the first closed one, so the answer is zone 0. Opening Gates_1 moves the first
    // closed zone to 2 and the answer to 1.
    EXPECT_EQ(w.map->GetLastOpenMapZone(), w.map->MapZones()[0].Get());
    dynamic_cast<Gameplay::Buildings::GatesBuilding&>(*w.map->FindBuilding("Gates_1")).OpenGates();
    EXPECT_EQ(w.map->GetLastOpenMapZone(), w.map->MapZones()[1].Get());
    dynamic_cast<Gameplay::Buildings::GatesBuilding&>(*w.map->FindBuilding("Gates_2")).OpenGates();
    // No closed zone is left to stop at, so the last zone of the list is the answer.
    EXPECT_EQ(w.map->GetLastOpenMapZone(), w.map->MapZones()[2].Get());
}

TEST(Map, AnEntryOfAnotherKindStopsSetupAndLeavesTheLaterBuildingsUnset) {
    MapWorld w;
    Engine::SceneObject& odd = w.world.scene.CreateObject("Odd");
    Gameplay::Buildings::BaseBuilding::Settings s;
    s.id = "Odd";
    // A bare BaseBuilding is neither a spec building nor gates, which is the case Setup has to
    // refuse.
    auto& plain = odd.AddComponent<Gameplay::Buildings::BaseBuilding>(s);
    auto& shop = Content::BuildSpecBuilding(w.world.scene, BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}}));
    Map::Settings settings;
    // The odd entry comes first, so the shop is the later building that must stay untouched.
    settings.buildings = {&plain, &shop};
    Map& map = w.world.scene.CreateObject("Map").AddComponent<Map>(settings);
    try {
        map.Setup(w.config, *w.player, "", {}, {}, {}, nullptr);
        FAIL() << "the odd entry was set up";
    } catch (const Engine::ArgumentOutOfRangeException& e) {
        // The parameter name shows that the entry itself was refused, not some other argument out
        // of range.
        EXPECT_EQ(e.ParamName(), "building");
    }
    // Setting up a spec building for the first time stores a record under its id, so the absent
    // key proves that Setup stopped before the shop.
    EXPECT_FALSE(w.store.HasKey("ShopB"));
}

TEST(Map, ZoneAndBuildingNotificationsReachTheSubscribers) {
    MapWorld w;
    w.content.buildings = {BuildingsWorld::Mine("AutoMineBuildingA", ResourceType::Dollars, true)};
    w.Build();
    w.Setup();
    int taken = 0, specLevelUps = 0;
    w.map->MineResourcesTaken().AddUnowned([&] { ++taken; });
    w.map->BuildingSpecLevelUp().AddUnowned([&](SpecBuilding& b, Gameplay::Buildings::Spec& spec) {
        // The expectations in this handler would pass silently if it did not run, so the calls are
        // counted and checked below.
        ++specLevelUps;
        EXPECT_EQ(b.Id(), "AutoMineBuildingA");
        EXPECT_EQ(spec.Type(), SpecType::MoneyMineSpeed);
    });
    auto& mine = dynamic_cast<Gameplay::Buildings::AutoMineBuilding&>(w.Building("AutoMineBuildingA"));
    w.SetResources({1000, 0, 0, 0});
    mine.FindSpec(SpecType::MoneyMineSpeed)->LevelUp();
    mine.TakeResources();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(specLevelUps, 1);
    EXPECT_EQ(w.map->MainBuildingLocation(), Engine::Vector3(0, 0, -18));
}

}  // namespace GORVEX_TEST_FILE
