/*
 * Exercises a spec building through its life: a first start, upgrades, building level-ups, the
 * change of look and loading from a saved record. Each test has the world make the building from
 * content, and the building reads or creates the record stored under its id while it is set up, so
 * a prepared record has to be saved before Make. Upgrades and building levels gate each other: an
 * upgrade stops at a cap set by the building level, and the building can rise only when its open
 * upgrades have reached that cap.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "gameplay/buildings/BuildingsFixture.h"
#include "model/PlayerStats.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Gameplay::Buildings::AutoMineBuilding;
using Gameplay::Buildings::PlayerUpgradesBuilding;
using Model::Loot;
using Model::SpecType;
using TestSupport::BuildingsWorld;

namespace {

// Joins the names of the live objects under the skin root with commas, so a look that was left
// beside its replacement would show up as two names. Objects already asked to be destroyed are
// skipped, as they can still be listed as children.
std::string SkinName(const Gameplay::Buildings::BaseBuilding& building) {
    std::string name;
    for (Engine::Transform* child : building.SkinRoot()->transform().Children())
        if (!child->sceneObject().DestroyRequested()) name += (name.empty() ? "" : ",") + child->sceneObject().Name();
    return name;
}

}  // namespace

TEST(SpecBuilding, ANewGameCreatesAndSavesItsRecordAtOnceAndShowsTheUnbuiltLook) {
    BuildingsWorld w;
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::MaxHp, 1}, {SpecType::Damage, 2}}));
    std::optional<Model::ActiveBuildingDTO> record;
    // Reads the store right after Make, with no purchase in between, so the record must come from
    // the set-up itself.
    ASSERT_TRUE(Model::Persistence::TryLoadObj(record, "ShopB"));
    EXPECT_FALSE(record->IsBuilt());
    EXPECT_EQ(record->Level(), 1);
    ASSERT_EQ(record->Specs().size(), 2u);
    EXPECT_EQ(record->Specs()[1].Type(), SpecType::Damage);
    // Upgrades start at level 0 although the building itself starts at level 1.
    EXPECT_EQ(record->Specs()[1].Level(), 0);
    EXPECT_EQ(SkinName(shop), "Foundation");
    EXPECT_TRUE(shop.GroundStatusLabel()->sceneObject().ActiveSelf());
    EXPECT_EQ(shop.GroundStatusLabel()->Text(), "Build me");
    ASSERT_NE(shop.Specs().size(), 0u);
    // The call-out's click opens the purchase through the callback.
    auto* callout = shop.sceneObject().transform().Children().back()->sceneObject().GetComponent<Gameplay::ViewControllers::BuildingResourcesView>();
    // The call-out is found as the last child of the building, so a child added after it would
    // break this lookup and not the behaviour under test.
    ASSERT_NE(callout, nullptr);
    EXPECT_EQ(callout->Price(), Loot(100, 0, 0, 0));
    callout->Click();
    EXPECT_EQ(w.popupsOpened, 1);
}

TEST(SpecBuilding, ASpecAtTheCapIsLockedUntilTheBuildingLevelsUp) {
    BuildingsWorld w;  // ten upgrade levels per building level
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}, {SpecType::MaxHp, 3}}));
    shop.Build();
    w.SetResources({1000, 1000, 0, 0});  // later levels also cost a little meat
    auto& damage = *shop.FindSpec(SpecType::Damage);
    auto& health = *shop.FindSpec(SpecType::MaxHp);
    const float damageBefore = w.player->PlayerStats().Damage();
    // The cap is 10 upgrade levels times building level 1, so ten calls just reach it. They cost
    // 10 * 10 = 100 of the 1000 dollars.
    for (int i = 0; i < 10; ++i) damage.LevelUp();
    EXPECT_EQ(damage.Level(), 10);
    EXPECT_EQ(w.specLevelUps, 10);
    EXPECT_EQ(w.player->Resources().Dollars, 900);  // 10 dollars a level
    EXPECT_TRUE(damage.IsLocked());
    // The building level that lifts the lock, not a level of the upgrade.
    EXPECT_EQ(damage.CurrentUnlockLevel(), 2);
    // The health upgrade is not yet open at level 1 and does not hold the building back.
    EXPECT_TRUE(health.IsNotYetOpened());
    EXPECT_EQ(health.Level(), 0);
    EXPECT_TRUE(shop.CanBeUpgraded());
    {
        Engine::Log::Capture log;
        // Past the cap the call logs an error and returns without throwing, and the level stays at
        // 10.
        damage.LevelUp();
        EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Cant level up Damage. level: 10, building level: 1"));
        EXPECT_EQ(damage.Level(), 10);
        // This one is refused for another reason: MaxHp opens at building level 3, and the
        // building is at 1. The message has the same form.
        health.LevelUp();
        EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Cant level up MaxHp. level: 0, building level: 1"));
    }
    shop.LevelUp();
    EXPECT_EQ(shop.Level(), 2);
    EXPECT_EQ(w.levelUps, 1);
    // The building level itself cost 10 dollars: 900 - 10 = 890.
    EXPECT_EQ(w.player->Resources().Dollars, 890);
    EXPECT_FALSE(damage.IsLocked());
    // 10 upgrade levels times building level 2.
    EXPECT_EQ(damage.MaxCurrentLevel(), 20);
    for (int i = 0; i < 10; ++i) damage.LevelUp();
    EXPECT_EQ(damage.Level(), 20);
    EXPECT_TRUE(damage.IsLocked());
    // Damage value is constant here, so only the record shows the levels.
    EXPECT_FLOAT_EQ(w.player->PlayerStats().Damage(), damageBefore);
    std::optional<Model::ActiveBuildingDTO> record;
    ASSERT_TRUE(Model::Persistence::TryLoadObj(record, "ShopB"));
    EXPECT_EQ(record->Level(), 2);
    // Records keep the order of the content, so index 0 is Damage.
    EXPECT_EQ(record->Specs()[0].Level(), 20);
}

TEST(SpecBuilding, RefusedBuildingLevelUpsLogAndChangeNothing) {
    BuildingsWorld w(1, 3);
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}}));
    shop.Build();
    // Stays open for both refusals below, which is why the final count is 2.
    Engine::Log::Capture log;
    shop.LevelUp();  // the upgrade is not at its cap
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Cannot upgrade building from level 1"));
    w.SetResources({15, 0, 0, 0});
    shop.FindSpec(SpecType::Damage)->LevelUp();
    // The upgrade is at its cap this time, so only the money stands in the way. The 5 dollars left
    // must not be taken.
    shop.LevelUp();  // costs 10 after the upgrade's 10: 5 left
    EXPECT_EQ(w.player->Resources(), Loot(5, 0, 0, 0));
    EXPECT_EQ(shop.Level(), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Cannot upgrade building from level 1"), 2);
    EXPECT_EQ(w.levelUps, 0);
}

TEST(SpecBuilding, TwoLevelUpsUnderOnePopupShowOneVisualisationWithTheFinalSkin) {
    BuildingsWorld w(1, 5);
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}}));
    shop.Build();
    w.SetResources({1000, 1000, 0, 0});
    for (int level = 1; level <= 2; ++level) {
        // With one upgrade level per building level, a single upgrade reaches the cap and lets the
        // building rise in the same pass.
        shop.FindSpec(SpecType::Damage)->LevelUp();
        shop.LevelUp();
    }
    EXPECT_EQ(shop.Level(), 3);
    // Counts the levels gained since the look was last brought up to date: from 1 to 3 is 2.
    EXPECT_EQ(shop.LevelIncreasedDelta(), 2);
    EXPECT_EQ(SkinName(shop), "Foundation");  // Build changes no look
    shop.StartRoutine(shop.PlayLevelUpVisualization(0.5f));
    // The delay of 0.5 s is 30 frames at 60 a second. 29 frames stay just short of it, and two
    // more pass it.
    w.world.Frames(29);
    EXPECT_EQ(SkinName(shop), "Foundation");
    w.world.Frames(2);
    // The skin of level 3 appears directly, without a stop at level 2, and the delta is used up.
    EXPECT_EQ(SkinName(shop), "Skin3");
    EXPECT_EQ(shop.LevelIncreasedDelta(), 0);
    // A second run has nothing to show.
    shop.StartRoutine(shop.PlayLevelUpVisualization(0));
    w.world.Frames(2);
    EXPECT_EQ(SkinName(shop), "Skin3");
}

TEST(SpecBuilding, ABuildingAboveItsSkinsLoadsWithTheLastOne) {
    BuildingsWorld w(1, 9);
    // Level 7 is within the world's limit of 9 but beyond the five skins listed below.
    Model::Persistence::SaveObj(Model::ActiveBuildingDTO(true, 7, {Model::SpecDTO(SpecType::Damage, 7)}), "Shop_A");
    auto content = BuildingsWorld::Upgrades("Shop_A", {{SpecType::Damage, 1}});
    content.skins = {"Skin1", "Skin2", "Skin3", "Skin4", "Skin5"};
    auto& shop = w.Make<PlayerUpgradesBuilding>(content);
    EXPECT_EQ(shop.Level(), 7);
    // The skin is held at the last entry instead of being looked up past the end of the list.
    EXPECT_EQ(SkinName(shop), "Skin5");
    EXPECT_FALSE(shop.GroundStatusLabel()->sceneObject().ActiveSelf());
}

TEST(SpecBuilding, ASavedSpecWithoutConfigurationIsLeftOutAndTheConfiguredOneAddedAtLevelZero) {
    BuildingsWorld w;
    Model::Persistence::SaveObj(Model::ActiveBuildingDTO(true, 1, {Model::SpecDTO(SpecType::Armor, 1)}), "ShopB");
    // Opened before Make, because the warning is logged while the record is loaded.
    Engine::Log::Capture log;
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}}));
    EXPECT_EQ(shop.FindSpec(SpecType::Armor), nullptr);
    ASSERT_NE(shop.FindSpec(SpecType::Damage), nullptr);
    EXPECT_EQ(shop.FindSpec(SpecType::Damage)->Level(), 0);
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "\"specs[0].type\" is Armor; not an upgrade of this building"), 1);
    // Stored fitted: the next load finds nothing to mend.
    std::optional<Model::ActiveBuildingDTO> stored;
    ASSERT_TRUE(Model::Persistence::TryLoadObj(stored, "ShopB"));
    // Armor is gone from the stored record as well, not just from the building in memory.
    ASSERT_EQ(stored->Specs().size(), 1u);
    EXPECT_EQ(stored->Specs()[0].Type(), SpecType::Damage);
}

TEST(SpecBuilding, AMineSpecInAPlayerUpgradesBuildingFailsWhenLevelled) {
    BuildingsWorld w;
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::MoneyMineSpeed, 1}}));
    // Making and building the shop raise no error for the foreign spec. It fails only once a level
    // is applied.
    shop.Build();
    w.SetResources({1000, 0, 0, 0});
    try {
        shop.FindSpec(SpecType::MoneyMineSpeed)->LevelUp();
        FAIL() << "the upgrade was applied";
    } catch (const Engine::ArgumentOutOfRangeException& e) {
        // Tells this exception from others of its class: the spec type was the refused argument.
        EXPECT_EQ(e.ParamName(), "type");
    }
}

TEST(SpecBuilding, EachAvatarSpecChangesItsStatistic) {
    // A health curve that grows gives a step of its own on each level.
    BuildingsWorld w(10, 5);
    auto& shop = w.Make<PlayerUpgradesBuilding>(BuildingsWorld::Upgrades("ShopB", {{SpecType::MaxHp, 1}, {SpecType::Armor, 1}}));
    shop.Build();
    w.SetResources({1000, 0, 0, 0});
    float maxHpEvents = 0;
    w.player->PlayerStats().MaxHpChanged().AddUnowned([&](float) { ++maxHpEvents; });
    // Read before the upgrade, so that the check does not depend on the starting health of the
    // fixture.
    const float before = w.player->PlayerStats().MaxHp();
    shop.FindSpec(SpecType::MaxHp)->LevelUp();
    const float step = Configuration::Formulas::SpecValueDelta(SpecType::MaxHp, 1);
    // With a step of 0 the next check would pass even if the upgrade changed nothing.
    EXPECT_GT(step, 0);
    EXPECT_FLOAT_EQ(w.player->PlayerStats().MaxHp(), before + step);
    EXPECT_EQ(maxHpEvents, 1);
}

}  // namespace GORVEX_TEST_FILE
