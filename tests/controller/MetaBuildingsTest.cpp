/*
 * Plays the controller's handling of buildings, gates and the avatar's death in a small world
 * without a real interface. A test puts the avatar somewhere and releases the stick; the
 * controller then asks for a popup, and the recorder keeps the callbacks it was given so that the
 * test can answer as the player. The outcome is read from the player's resources, the stick, the
 * saved records and the number of writes of each document. Persistence works on one store set
 * globally, so a game sets it before building anything and takes it away at its end, and only one
 * game may live at a time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "support/StoreView.h"
#include "config/GameConfig.h"
#include "content/AvatarBuilder.h"
#include "content/MapBuilder.h"
#include "controller/Meta.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "gameplay/buildings/BuildingsFixture.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/Joystick.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Engine::TouchPhase;
using Model::Loot;
using Model::SpecType;

namespace {

// Records what the controller opens; a test answers for the player through the callbacks.
class RecordingPopups final : public Meta::IBuildingPopups {
public:
    // Keeps a reference to the pointer, not its value: the recorder is made before the avatar
    // exists, and the stick is filled in later.
    explicit RecordingPopups(Gameplay::Characters::Joystick*& joystick) : joystick(joystick) {}
    void ShowBaseBuildingPopup(Model::Player&, ClosedCallback onClosed, Gameplay::Buildings::SpecBuilding& building,
                               const Configuration::SpecsConfig&) override {
        // This entry carries the building's id while the purchase entry carries its display name,
        // so the same shop appears as "building:ShopB" and as "purchase:Armory".
        Opened("building:" + building.Id());
        closed = std::move(onClosed);
    }
    void ShowBuildingPurchaseDialog(const std::string& name, const std::string&, const Configuration::TemplateName&,
                                    const Loot& cost, const Loot&, std::function<void()> onPurchase,
                                    std::function<void()> onCancel) override {
        Opened("purchase:" + name);
        shownCost = cost;
        confirm = std::move(onPurchase);
        cancel = std::move(onCancel);
    }
    void ShowOpenGatesPurchaseDialog(const Loot& cost, const Loot&, std::function<void()> onOpen,
                                     std::function<void()> onCancel) override {
        Opened("gates");
        shownCost = cost;
        confirm = std::move(onOpen);
        cancel = std::move(onCancel);
    }

    std::vector<std::string> opened;
    Loot shownCost;
    // These belong to the popup opened last and are empty until one has been shown. The closing
    // callback is kept apart because confirming a purchase opens the building popup within that
    // same call, which must not replace the function still running.
    std::function<void()> confirm, cancel;
    ClosedCallback closed;

private:
    // A popup holds the stick while it is open, as the interface's do.
    void Opened(std::string what) {
        opened.push_back(std::move(what));
        // Only the controller gives the stick back, so a test that finds it enabled after an
        // answer knows that the controller did so.
        if (joystick) joystick->Disable();
    }
    Gameplay::Characters::Joystick*& joystick;
};

// Counts the writes of each document.
using CountingStore = TestSupport::StoreView;

std::shared_ptr<const Configuration::GameConfig> Config() {
    Configuration::GameConfig::Fields fields;
    fields.formulasConfig = Configuration::FormulasConfig(TestSupport::ConstantFormulas());
    Configuration::SpecsConfig::Fields specs;
    specs.specLevelsPerBuildingLevel = 5;
    specs.maxBuildingsLevel = 5;
    fields.specsConfig = Configuration::SpecsConfig(specs);
    fields.characterConfig = Configuration::CharacterConfig(TestSupport::AvatarConfig());
    fields.radiusTriggerBuilding = 2;
    fields.radiusTriggerGates = 3;
    // At 60 frames a second this is 90 frames, the number the death test counts.
    fields.deadPopupDelayMs = 1500;
    return std::make_shared<Configuration::GameConfig>(std::move(fields));
}

// A game with a map of one shop, one gate and the main building, started.
struct Game {
    explicit Game(CountingStore& store) : config(Config()) {
        // The store comes first, since what is built below may already load its saved state. It
        // must outlive the game.
        Model::Persistence::SetStore(&store);
        world.scene.GetInput().dpi = 320;
        meta = &world.scene.CreateObject("Meta").AddComponent<Meta::Meta>(config);
        Content::MapContent content;
        auto shop = TestSupport::BuildingsWorld::Upgrades("ShopB", {{SpecType::Damage, 1}});
        shop.texts.buildingName = "Armory";
        content.buildings.emplace_back(shop);
        Content::GatesContent gate;
        gate.texts.id = "Gates_1";
        gate.position = {0, 0, 20};
        gate.cost = {30, 5, 0, 0};
        content.buildings.emplace_back(gate);
        content.mainBuilding.position = {0, 0, -20};
        content.mainBuilding.respawnOffset = {0, 0, 2};
        // The building looks refer to models by name, and these names are what SkinOf reports.
        for (const char* name : {"Foundation", "Skin1", "Skin2", "Skin3"}) {
            Content::ModelVisual model;
            model.name = name;
            model.parts.emplace_back();
            content.models.push_back(model);
        }
        map = &Content::BuildMap(world.scene, content);
        avatar = Content::BuildAvatar(world.scene, config->CharacterConfig());
        // The avatar, the map and the popups are all handed over before the first frame runs, so
        // the controller has them when it starts.
        meta->SetSceneReferences(avatar.character, avatar.joystick, avatar.followCamera);
        meta->SetMap(map);
        meta->SetBuildingPopups(&popups);
        world.Frames(1);
    }
    ~Game() {
        // The scene goes first, so anything it does with the store while being cleared still finds
        // one.
        world.scene.Clear();
        Model::Persistence::SetStore(nullptr);
    }
    // Walks the avatar there, then presses, bends and releases the stick on the spot.
    void StopAt(const Engine::Vector3& at) {
        // The avatar is set down directly, and a frame passes so that the triggers can notice it
        // before the stick is touched.
        avatar.character->transform().SetPosition(at);
        world.Frames(1);
        auto& touches = world.scene.GetInput().touches;
        // Each touch phase gets a frame of its own, because the scene reads the touches once a
        // frame and would miss a phase that was overwritten.
        touches = {{0, TouchPhase::Began, {400, 300}}};
        world.Frames(1);
        touches = {{0, TouchPhase::Moved, {400, 301}}};
        world.Frames(1);
        touches = {{0, TouchPhase::Ended, {400, 301}}};
        world.Frames(1);
        touches.clear();
        // The bent stick may have moved the avatar a little, so it is put back on the exact spot.
        avatar.character->transform().SetPosition(at);
        world.Frames(1);
    }
    // Joins the names of the living skins, leaving out those already marked for destruction. Two
    // looks at once would read "FoundationSkin1" and fail the comparison, and a building without
    // any gives an empty string.
    std::string SkinOf(const std::string& id) {
        auto* building = map->FindBuilding(id);
        std::string name;
        for (Engine::Transform* child : building->SkinRoot()->transform().Children())
            if (!child->sceneObject().DestroyRequested()) name += child->sceneObject().Name();
        return name;
    }

    TestSupport::ClockedScene world;
    std::shared_ptr<const Configuration::GameConfig> config;
    Meta::Meta* meta = nullptr;
    Gameplay::Buildings::Map* map = nullptr;
    Content::AvatarObjects avatar;
    // Must stay below the avatar, whose stick pointer it refers to.
    RecordingPopups popups{avatar.joystick};
};

}  // namespace

TEST(MetaBuildings, ReleasingTheStickInABuildingOpensItsPurchaseThenItsPopupAndPlaysTheLookOnClosing) {
    CountingStore store;
    Game game(store);
    game.meta->Player()->SetResources({500, 100, 0, 0});
    game.StopAt({10, 0, 0});
    ASSERT_EQ(game.popups.opened, std::vector<std::string>{"purchase:Armory"});
    EXPECT_EQ(game.popups.shownCost, Loot(100, 0, 0, 0));
    EXPECT_TRUE(game.avatar.joystick->IsDisabled());

    // The game may have saved before this point, so the tests compare against a count taken just
    // before the step they check.
    const int playerSaves = store.writes["PlayerData"];
    game.popups.confirm();
    auto& shop = dynamic_cast<Gameplay::Buildings::SpecBuilding&>(*game.map->FindBuilding("ShopB"));
    EXPECT_TRUE(shop.IsBuilt());
    EXPECT_EQ(game.meta->Player()->Resources(), Loot(400, 100, 0, 0));
    EXPECT_EQ(store.writes["PlayerData"], playerSaves + 1);
    std::optional<Model::ActiveBuildingDTO> record;
    ASSERT_TRUE(Model::Persistence::TryLoadObj(record, "ShopB"));
    EXPECT_TRUE(record->IsBuilt());
    // The building's popup follows the purchase at once, without a second stop.
    ASSERT_EQ(game.popups.opened.back(), "building:ShopB");

    // The argument holds the new look back for 0.25 s, or 15 frames. The old skin therefore still
    // stands right after closing, and 16 frames take the game just past the change.
    game.popups.closed(0.25f);
    EXPECT_FALSE(game.avatar.joystick->IsDisabled());
    EXPECT_EQ(game.SkinOf("ShopB"), "Foundation");
    game.world.Frames(16);
    EXPECT_EQ(game.SkinOf("ShopB"), "Skin1");

    // Built: the same stop now opens the building popup, whose upgrades save the player.
    game.StopAt({10, 0, 0});
    EXPECT_EQ(game.popups.opened.back(), "building:ShopB");
    const int savesBeforeUpgrade = store.writes["PlayerData"];
    Engine::Log::Capture log;
    // The level is raised on the spec itself, as the popup would do it; the log line, the save and
    // the price of 10 dollars (400 to 390) must follow from that alone.
    shop.FindSpec(SpecType::Damage)->LevelUp();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info,
                             "Analytics event building_spec_levelup: building_name=ShopB, spec_name=Damage, spec_level=1"));
    EXPECT_EQ(store.writes["PlayerData"], savesBeforeUpgrade + 1);
    EXPECT_EQ(game.meta->Player()->Resources().Dollars, 390);
}

TEST(MetaBuildings, StoppingAtAClosedGateOffersItsOpeningAndAnOpenGateOffersNothing) {
    CountingStore store;
    Game game(store);
    game.meta->Player()->SetResources({100, 10, 0, 0});
    game.StopAt({0, 0, 20});
    ASSERT_EQ(game.popups.opened, std::vector<std::string>{"gates"});
    EXPECT_EQ(game.popups.shownCost, Loot(30, 5, 0, 0));
    game.popups.cancel();
    EXPECT_FALSE(game.avatar.joystick->IsDisabled());
    // Cancelling leaves the gate closed, so a second stop has to offer it again; this is the
    // second entry in the list.
    game.StopAt({0, 0, 20});
    game.popups.confirm();
    EXPECT_FALSE(game.avatar.joystick->IsDisabled());
    EXPECT_EQ(game.meta->Player()->Resources(), Loot(70, 5, 0, 0));
    EXPECT_TRUE(store.Inner().HasKey("Gates_1"));
    game.StopAt({0, 0, 20});
    // Still two: the third stop, at the gate that is now open, added nothing.
    EXPECT_EQ(game.popups.opened.size(), 2u);
}

TEST(MetaBuildings, AnAvatarSavedDeadComesBackAtTheMainBuildingWithoutAPlayerSave) {
    std::map<bool, int> playerWrites;
    for (const bool dead : {false, true}) {
        CountingStore store;
        // The saves are laid down through the inner store, past the counter, so that only the
        // game's own writes are counted.
        Model::Persistence::SetStore(&store.Inner());
        Model::Persistence::SaveObj(Model::Player(TestSupport::AvatarStats()));
        Model::Persistence::SaveObj(Model::CharacterStatus(5, 5, dead ? 0.0f : 50.0f, {}));
        Game game(store);
        playerWrites[dead] = store.writes["PlayerData"];
        const Engine::Vector3 at = game.avatar.character->transform().Position();
        if (dead) {
            EXPECT_GT(game.avatar.character->Hp(), 0);
            EXPECT_FLOAT_EQ(at.x, 0);
            // The main building stands at z = -20 and its respawn offset is 2, which gives -18.
            EXPECT_FLOAT_EQ(at.z, -18);
        } else {
            EXPECT_FLOAT_EQ(at.x, 5);
            EXPECT_FLOAT_EQ(at.z, 5);
        }
    }
    // A start may write the player by itself, so the dead run is held against the living one and
    // not against a fixed number.
    EXPECT_EQ(playerWrites[true], playerWrites[false]);
}

TEST(MetaBuildings, ADeadAvatarComesBackAtTheMainBuildingAfterTheDeathDelay) {
    CountingStore store;
    Game game(store);
    auto& avatar = *game.avatar.character;
    // Away from both the shop and the respawn point, so that the return shows in the position.
    avatar.transform().SetPosition({6, 0, 6});
    game.world.Frames(1);
    const int writesBefore = store.writes["PlayerData"];

    avatar.Hit(avatar.Hp() + 1);
    EXPECT_FALSE(avatar.Hp() > 0);
    EXPECT_TRUE(game.avatar.joystick->IsDisabled()) << "no steering while dead";
    EXPECT_EQ(dynamic_cast<Model::Player&>(*game.meta->Player()).DeathCount(), 1);
    // The death itself saves the player at once, without waiting for the revival.
    EXPECT_EQ(store.writes["PlayerData"], writesBefore + 1);

    game.world.Frames(89);  // 1.5 s less a frame
    EXPECT_FALSE(avatar.Hp() > 0) << "the death delay runs first";
    // The 90th frame completes the 1.5 s, so the revival is pinned to that exact frame.
    game.world.Frames(1);
    EXPECT_GT(avatar.Hp(), 0);
    const Engine::Vector3 at = avatar.transform().Position();
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_FLOAT_EQ(at.z, -18);
    EXPECT_FALSE(game.avatar.joystick->IsDisabled());
    EXPECT_EQ(store.writes["PlayerData"], writesBefore + 2) << "the revival saves the player";
}

}  // namespace GORVEX_TEST_FILE
