// A fresh game played through the stick only: mining, a fight, an upload at the main
// building, a mine collected after its production time; then a restart that finds the same
// resources, building records and blocks. And the first minutes' tutorial of the bundled
// level, played from an empty store through the stick and taps only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "support/StoreView.h"
#include "content/AvatarBuilder.h"
#include "content/BuildingsLoader.h"
#include "content/GameConfigLoader.h"
#include "content/WorldBuilder.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/Enemy.h"
#include "gameplay/world/MonsterBaseMachine.h"
#include "gameplay/world/MonstersZone.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"
#include "support/Pilot.h"
#include "tutorial/TutorialGame.h"
#include "tutorial/BuildingActivation.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialViews.h"
#include "content/Level.h"
#include "content/Game.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "ui/Interface.h"
#include "ui/common/ScreenController.h"
#include "ui/screens/GameScreen.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;

namespace {

constexpr int kSecond = 60;  // frames

// One launch of the game on a store that outlives it.
struct Launch {
    Launch(Engine::MemoryPreferenceStore& store, const Content::ConfigAssets& assets, const Content::MapContent& content,
           std::int64_t startUtc)
        : world(startUtc) {
        Model::Persistence::SetStore(&store);
        world.scene.GetInput().dpi = 320;
        meta = &world.scene.CreateObject("Meta").AddComponent<Meta::Meta>(assets.gameConfig);
        const Content::WorldObjects zones = Content::BuildWorld(world.scene, assets);
        map = &Content::BuildMap(world.scene, content, zones);
        avatar = Content::BuildAvatar(world.scene, assets.gameConfig->CharacterConfig());
        meta->SetSceneReferences(avatar.character, avatar.joystick, avatar.followCamera);
        meta->SetMap(map);
        world.Frames(1);
        pilot = std::make_unique<TestSupport::Pilot>(world.scene, *avatar.joystick, avatar.character->transform(),
                                                     [this] { world.Frames(1); });
    }
    ~Launch() {
        world.scene.ApplicationPause(true);
        world.scene.Clear();
        Model::Persistence::SetStore(nullptr);
    }
    Model::Player& Player() { return *dynamic_cast<Model::Player*>(meta->Player()); }
    Gameplay::Characters::CharacterStateMachine& Avatar() { return *avatar.character; }

    // Each block zone's blocks as cell to kind.
    std::map<std::string, std::map<std::string, std::string>> Blocks() const {
        std::map<std::string, std::map<std::string, std::string>> out;
        for (const auto& zone : map->BlocksZones())
            for (const Gameplay::Spawners::Block* block : zone->Blocks())
                if (!block->Id().empty()) out[zone->Id()][block->Id()] = block->InfoId();
        return out;
    }

    TestSupport::ClockedScene world;
    Meta::Meta* meta = nullptr;
    Gameplay::Buildings::Map* map = nullptr;
    Content::AvatarObjects avatar;
    std::unique_ptr<TestSupport::Pilot> pilot;
};

template <class T>
T* Nearest(const std::vector<T*>& list, const Engine::Vector3& from) {
    T* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (T* item : list) {
        if (!item || item->Hp() <= 0) continue;
        const Engine::Vector3 d = item->transform().Position() - from;
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = item;
        }
    }
    return best;
}

}  // namespace

TEST(PlayThrough, AFreshGameMinesFightsUploadsCollectsAMineAndARestartFindsItAllAgain) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    const auto mapLoaded =
        Content::LoadMapContent(GORVEX_SOURCE_DATA_DIR, loaded.assets->gameConfig->SpecsConfig().MaxBuildingsLevel());
    ASSERT_TRUE(mapLoaded.Ok()) << mapLoaded.problems.front();
    // The test's data: the dollars mine stands built from the start.
    Content::MapContent content = *mapLoaded.content;
    for (auto& entry : content.buildings)
        if (auto* spec = std::get_if<Content::SpecBuildingContent>(&entry); spec && spec->texts.id == "AutoMineBuildingA")
            spec->isBuilt = true;

    Engine::MemoryPreferenceStore store;
    Loot resources;
    std::map<std::string, std::string> buildingRecords;
    std::map<std::string, std::map<std::string, std::string>> blocks;
    std::int64_t restartAt = 0;
    std::string minedZoneId;
    {
        Launch game(store, *loaded.assets, content, TestSupport::kTestStartUtcTicks);
        auto& pilot = *game.pilot;
        auto& avatar = game.Avatar();

        // Mining: to the nearest block, then let go; the avatar breaks it and takes its loot.
        std::vector<Gameplay::Spawners::Block*> allBlocks;
        for (const auto& zone : game.map->BlocksZones())
            for (auto* block : zone->Blocks()) allBlocks.push_back(block);
        auto* block = Nearest(allBlocks, avatar.transform().Position());
        ASSERT_NE(block, nullptr);
        Gameplay::Spawners::BlocksZone* minedZone = nullptr;
        for (const auto& zone : game.map->BlocksZones())
            for (auto* b : zone->Blocks())
                if (b == block) minedZone = zone.Get();
        ASSERT_TRUE(pilot.WalkTo(block->transform().Position(), 1.2f));
        pilot.Release();
        ASSERT_TRUE(pilot.WaitUntil([&] { return avatar.Backpack().Weight() > 0; }, 90 * kSecond));

        // A fight: into the nearest monster zone, then let go next to a monster.
        std::vector<Gameplay::Spawners::Enemy*> monsters;
        for (const auto& zone : game.map->MonstersZones())
            for (auto* enemy : zone->Enemies()) monsters.push_back(enemy);
        auto* monster = Nearest(monsters, avatar.transform().Position());
        ASSERT_NE(monster, nullptr);
        const float monsterHp = monster->Hp();
        Engine::Ref<Gameplay::Spawners::Enemy> target(monster);
        ASSERT_TRUE(pilot.WalkTo(monster->transform().Position(), 1.5f));
        pilot.Release();
        ASSERT_TRUE(pilot.WaitUntil([&] { return !target || target->Hp() < monsterHp; }, 30 * kSecond));

        // The upload at the main building.
        const Loot carried = avatar.Backpack().Loot();
        const Loot before = game.Player().Resources();
        ASSERT_TRUE(pilot.WalkTo(game.map->MainBuildingLocation(), 0.5f));
        pilot.Release();
        EXPECT_EQ(avatar.Backpack().Weight(), 0);
        EXPECT_GT(game.Player().Resources().Dollars + game.Player().Resources().Meat + game.Player().Resources().Coins,
                  before.Dollars + before.Meat + before.Coins);
        EXPECT_GE(game.Player().Resources(), before + carried);

        // The mine after its production time: its whole capacity.
        auto& mine = dynamic_cast<Gameplay::Buildings::AutoMineBuilding&>(*game.map->FindBuilding("AutoMineBuildingA"));
        game.world.clock->Advance(3600 * 24);
        const double dollarsBefore = game.Player().Resources().Dollars;
        ASSERT_TRUE(pilot.WalkTo(mine.transform().Position(), 0.5f));
        pilot.Release();
        EXPECT_NEAR(game.Player().Resources().Dollars - dollarsBefore, mine.MaxCapacity(), 1e-3);

        // Back into the block zone mined first: entering saves it with the block that came
        // back meanwhile (a restart would put a respawn not yet saved in a random cell).
        ASSERT_TRUE(pilot.WalkTo(minedZone->transform().Position(), 0.5f));
        game.world.Frames(1);
        resources = game.Player().Resources();
        for (const char* id : {"AutoMineBuildingA", "AutoMineBuildingB", "AutoMineBuildingB_Zone1", "ShopB", "Shop_A"})
            buildingRecords[id] = store.Get(id).value_or("");
        blocks = game.Blocks();
        ASSERT_TRUE(blocks.count(minedZone->Id()));
        restartAt = game.world.clock->Now().utcTicks;
        minedZoneId = minedZone->Id();
    }
    // At once: nothing is due to come back.
    Launch again(store, *loaded.assets, content, restartAt);
    const Loot after = again.Player().Resources();
    EXPECT_EQ(Loot(after.Dollars, after.Meat, after.Coins, 0), Loot(resources.Dollars, resources.Meat, resources.Coins, 0));
    for (const auto& [id, record] : buildingRecords) {
        EXPECT_FALSE(record.empty()) << id;
        EXPECT_EQ(store.Get(id).value_or(""), record) << id;
    }
    EXPECT_EQ(again.Player().ActiveBlocksZoneId(), minedZoneId);
    // Zones the avatar never entered were never saved: they are filled at random again.
    auto Saved = [&](std::map<std::string, std::map<std::string, std::string>> all) {
        for (auto it = all.begin(); it != all.end();) it = store.HasKey(it->first) ? std::next(it) : all.erase(it);
        return all;
    };
    EXPECT_EQ(Saved(again.Blocks()), Saved(blocks));
    EXPECT_FALSE(Saved(blocks).empty());
}

using SharedStore = TestSupport::StoreView;

TEST(PlayThrough, TheTutorialIsPlayedFromAnEmptyStoreThroughTheStickAndTapsToTheFullHud) {
    using TutorialTest::TutorialGame;
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    ASSERT_TRUE(loaded.assets->level->tutorial);
    const auto steps = static_cast<std::int32_t>(loaded.assets->level->tutorial->steps.size());
    Engine::MemoryPreferenceStore disk;
    TutorialGame game(std::make_unique<SharedStore>(disk), loaded.assets);
    auto& pilot = *game.pilot;
    auto& avatar = game.Avatar();

    // Placed, told to walk, the HUD away.
    game.world.Frames(2);
    EXPECT_TRUE(game.MessageShown(0));
    EXPECT_LT(std::abs(avatar.transform().Position().z - 1), 0.01f);
    ASSERT_NE(game.Hud(), nullptr);
    EXPECT_FALSE(game.Hud()->IsInitialized());

    // Into the tutorial's rocks: the mining hint, then the first block saves the progress.
    ASSERT_TRUE(pilot.WalkTo({0, 0, 6.5f}, 0.5f));
    ASSERT_TRUE(pilot.WaitUntil([&] { return game.tutorial->GetTutorialCanvas()->LastItem() ==
                                             game.tutorial->GetTutorialCanvas()->Message(1); }, 3 * kSecond));
    game.FillBackpack();
    EXPECT_EQ(game.Player().TutorialStep(), 6);
    ASSERT_TRUE(pilot.WaitUntil([&] { return game.MessageShown(2); }, 10 * kSecond)) << "told to carry it home";

    // Home: the upload is the second save point and gives the game view back.
    game.Unload();
    EXPECT_EQ(game.Player().TutorialStep(), 9);
    EXPECT_GT(game.Player().Resources().Dollars, 0);
    // The tutorial waits for a tap and says so, for as long as it waits.
    ASSERT_TRUE(pilot.WaitUntil([&] { return game.MessageShown(5); }, kSecond)) << "nothing asks for the tap";
    game.world.Frames(40 * kSecond);
    EXPECT_TRUE(game.MessageShown(5)) << "the request for a tap went away before the tap";

    // The next touch goes on to the wolves, and the arrow's message says so. Near one the
    // hint shows; the avatar fights the den back and wins; only then the chain ends with its
    // message, which never covers the fight.
    ASSERT_TRUE(pilot.WalkTo({-3, 0, -4}, 1.0f));
    EXPECT_TRUE(game.MessageShown(6)) << "nothing says where to go";
    ASSERT_TRUE(pilot.WalkTo({-9, 0, -8}, 1.0f));
    pilot.Release();
    // Wolves in the fight: near, alive, and hurt or after the avatar. One of the den that
    // wanders by unhurt and never turns on it is no fight left.
    auto wolvesNear = [&] {
        int near = 0;
        for (const auto& zone : game.meta->Map()->MonstersZones())
            for (const auto* enemy : zone->Enemies()) {
                if (enemy->Hp() <= 0 || !enemy->sceneObject().ActiveInHierarchy() ||
                    glm::distance(enemy->transform().Position(), avatar.transform().Position()) >= 7)
                    continue;
                const auto* machine = enemy->sceneObject().GetComponent<Gameplay::Spawners::MonsterBaseMachine>();
                if (enemy->Hp() < enemy->EnemyInfo().Hp() || (machine && machine->AttackTarget())) ++near;
            }
        return near;
    };
    bool coveredTheFight = false;
    ASSERT_TRUE(pilot.WaitUntil(
        [&] {
            coveredTheFight |= game.MessageShown(3) && wolvesNear() > 0;
            return game.Player().TutorialStep() == steps || avatar.Hp() <= 0;
        },
        90 * kSecond))
        << "the fight did not end";
    EXPECT_GT(avatar.Hp(), 0) << "a new avatar that fights back lost the first fight";
    EXPECT_EQ(wolvesNear(), 0);
    EXPECT_TRUE(pilot.WaitUntil([&] { return game.MessageShown(3); }, 2 * kSecond));
    EXPECT_FALSE(coveredTheFight);

    // The full HUD follows the chain's end.
    ASSERT_TRUE(pilot.WaitUntil([&] { return game.Hud() && game.Hud()->IsInitialized(); }, 2 * kSecond));

    // Enough for the Armory: the camera shows it, then the arrow and the compass point at it.
    for (int trip = 0; trip < 8 && game.Player().Resources().Dollars < 300; ++trip) {
        if (avatar.Hp() <= 0) {
            ASSERT_TRUE(pilot.WaitUntil([&] { return avatar.Hp() > 0; }, 10 * kSecond));
        }
        game.FillBackpack();
        game.Unload();
    }
    ASSERT_GE(game.Player().Resources().Dollars, 300);
    auto* manager = Tutorial::BuildingsActivationManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(pilot.WaitUntil([&] { return manager->IsCameraTourRunning(); }, kSecond));
    ASSERT_TRUE(pilot.WaitUntil([&] { return !manager->IsCameraTourRunning(); }, 30 * kSecond));
    const auto& done = game.Player().CompletedFreeTutorialSteps();
    EXPECT_THAT(done, testing::Contains(101)) << "the Armory's place was shown";
    auto& armory = dynamic_cast<Gameplay::Buildings::SpecBuilding&>(*game.meta->Map()->FindBuilding("ShopB"));
    EXPECT_FALSE(manager->CompassTargets().empty());

    // In, buy it, close its popup.
    ASSERT_TRUE(pilot.StandAt(armory.transform().Position(), 0.5f,
                              [&] { return game.world.scene.Find("BuildingPurchaseIconDialogPopup") != nullptr; },
                              3 * kSecond));
    game.world.Frames(30);
    game.TapInPopup("BuildingPurchaseIconDialogPopup", "Panel/BuildButton");
    ASSERT_TRUE(pilot.WaitUntil([&] { return armory.IsBuilt(); }, kSecond));
    game.world.Frames(30);
    game.TapInPopup("BaseBuildingPopup", "Panel/Close");
    game.world.Frames(30);
    const auto& after = game.Player().CompletedFreeTutorialSteps();
    EXPECT_THAT(after, testing::Contains(100)) << "the Armory's arrow is done";
    ASSERT_NE(game.world.scene.Find("BuildingStep100"), nullptr) << "the step goes, its place stays";
    EXPECT_EQ(game.world.scene.Find("BuildingStep100")->GetComponent<Tutorial::BuildingActivationStep>(), nullptr);
    EXPECT_EQ(game.world.scene.Find("TutorialArrow"), nullptr) << "no building left to point at is affordable";
    EXPECT_EQ(game.Player().TutorialStep(), steps);
    EXPECT_TRUE(game.Hud()->IsInitialized());
    EXPECT_FALSE(game.stick->IsDisabled());
}

}  // namespace GORVEX_TEST_FILE
