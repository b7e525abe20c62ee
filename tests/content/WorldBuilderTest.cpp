/*
 * Builds the bundled game with its level on an in-memory store and checks the running world as a
 * player would meet it: filled zones, sounds, mining, a monster's chase, animators and ground
 * shadows. The fixture loads the data, builds the scene and runs two frames before a test's body
 * begins. Tests then put the avatar somewhere by setting its position, step frames until a
 * condition holds or a limit runs out, and read the result from the zones, the avatar or the saved
 * documents. One test also compares the navigation mesh file in the data directory with the mesh
 * the level has just built, and can rewrite that file.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include <iterator>
#include <fstream>
#include <cstdlib>

#include <optional>

#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationCrowd.h"
#include "gameplay/characters/AnimationController.h"
#include "gameplay/characters/CharacterSkin.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "content/LevelLoader.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationCrowd.h"
#include "gameplay/common/SoundManager.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/MonsterBaseMachine.h"
#include "gameplay/world/MonstersZone.h"
#include "gameplay/world/ShadowPlane.h"
#include "model/SpawnerZoneSaveData.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Gameplay::Spawners::BlocksZone;
using Gameplay::Spawners::MonsterBaseMachine;
using Gameplay::Spawners::MonsterState;
using Gameplay::Spawners::MonstersZone;

// The bundled game with its level, on an in-memory store.
class WorldGame : public ::testing::Test {
protected:
    // The context sits in an optional because it needs the assets that are loaded here in the
    // body. The check is an EXPECT since the ASSERT macros return from their function, which a
    // constructor does not allow.
    WorldGame() {
        const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
        EXPECT_TRUE(loaded.Ok());
        context.emplace(std::make_unique<Engine::MemoryPreferenceStore>(), loaded.assets);
        meta = &Controller::BuildGame(world.scene, *context);
        world.Frames(2);
    }
    // The scene is emptied while the context still lives. Members are destroyed in reverse order,
    // so without this call the context would go first and the scene's objects would outlast it.
    ~WorldGame() override { world.scene.Clear(); }

    // The id must name an object that carries a T. The result is a reference, so it has no way to
    // report that something is absent.
    template <class T>
    T& Zone(const char* id) {
        Engine::SceneObject* o = world.scene.Find(id);
        EXPECT_NE(o, nullptr) << id;
        return *o->GetComponent<T>();
    }
    Gameplay::Characters::CharacterStateMachine& Avatar() { return *meta->Character(); }
    // The condition is asked before each frame and once more after the last, so a limit of 120
    // runs at most 120 frames and a limit of 0 only looks at the present state. Stepping stops as
    // soon as the condition holds, so the checks that follow see the world in that very frame.
    template <class F>
    bool FramesUntil(F&& condition, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            world.Frames(1);
        }
        return condition();
    }

    TestSupport::ClockedScene world;
    std::optional<Controller::GameContext> context;
    // Points into the scene, which owns the object; it is not valid once the scene is cleared.
    Meta::Meta* meta = nullptr;
};

TEST_F(WorldGame, LevelZonesAreFilledAroundTheStart) {
    EXPECT_NE(world.scene.Service<Engine::NavigationCrowd>().Mesh(), nullptr);
    for (const char* id : {"BlocksZone_Quarry", "BlocksZone_Camp", "BlocksZone_Deep"}) {
        auto& zone = Zone<BlocksZone>(id);
        EXPECT_FALSE(zone.Blocks().empty()) << id;
        EXPECT_NE(zone.TriggerCollider(), nullptr) << id;
    }
    for (const char* id : {"MonstersZone_Wolves", "MonstersZone_Boars", "MonstersZone_Bears"})
        EXPECT_FALSE(Zone<MonstersZone>(id).Enemies().empty()) << id;
    EXPECT_NE(Gameplay::Common::SoundManager::Instance(), nullptr);
    EXPECT_NE(Gameplay::Common::SoundManager::Instance()->MusicSource(), nullptr);
}

TEST_F(WorldGame, NoSoundIsMadeWithoutADeviceToHearIt) {
    const auto& c = Gameplay::Common::SoundManager::Instance()->GetClips();
    std::vector<Engine::AudioClipPtr> clips{c.blockDestructionClip, c.backgroundMusicClip, c.buttonClickClip};
    // The three sets join the single clips, so one loop can check them all.
    for (const auto* set : {&c.walkingClips, &c.hitOreBlocksClip, &c.playerGettingDamageClips})
        clips.insert(clips.end(), set->begin(), set->end());
    // The wait for the music comes first on purpose: before anything plays, clips without samples
    // would prove nothing.
    ASSERT_TRUE(FramesUntil([&] { return Gameplay::Common::SoundManager::Instance()->MusicSource()->IsPlaying(); }, 120));
    for (const auto& clip : clips) {
        ASSERT_NE(clip, nullptr);
        // The length has to be known while the samples are still unmade, so code that times a
        // sound must not force its synthesis.
        EXPECT_GT(clip->Length(), 0) << clip->Name();
        EXPECT_FALSE(clip->SamplesMade()) << clip->Name();
    }
}

// The content ships the level's navigation mesh built ahead, so that a start need not
// voxelise the ground; it must be the mesh the level builds. GORVEX_WRITE_NAVMESH=1 writes
// it anew from the bundled level (after the ground or its walls change).
TEST_F(WorldGame, TheShippedNavigationMeshIsTheLevels) {
    const auto mesh = world.scene.Service<Engine::NavigationCrowd>().Mesh();
    ASSERT_NE(mesh, nullptr);
    const std::string path = std::string(GORVEX_SOURCE_DATA_DIR) + "/" + Content::kNavMeshFile;
    if (std::getenv("GORVEX_WRITE_NAVMESH")) {
        const std::vector<std::uint8_t> bytes = mesh->Cache();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. The code below then reads the fresh file back, and a writing run goes through
        // the same checks as any other.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector here, which the next check reports as
    // missing.
    const std::vector<std::uint8_t> shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(shipped.empty()) << path << " is missing: write it with GORVEX_WRITE_NAVMESH=1";
    // The key and settings come from the mesh just built, so a file made from other ground or with
    // other settings is expected to give null.
    const auto cached = Engine::NavMesh::FromCache(shipped, mesh->SourceKey(), mesh->Settings());
    ASSERT_NE(cached, nullptr) << path << " is not the level's: write it anew with GORVEX_WRITE_NAVMESH=1";
    // Comparing the serialised bytes checks the mesh itself, beyond the match of its key.
    EXPECT_EQ(cached->Cache(), mesh->Cache());
}

TEST_F(WorldGame, TheAvatarBreaksABlockAndItsZoneRecordsIt) {
    auto& zone = Zone<BlocksZone>("BlocksZone_Quarry");
    Gameplay::Spawners::Block* block = zone.Blocks().front();
    Avatar().transform().SetPosition(block->transform().Position() + Engine::Vector3(0.8f, 0, 0));
    // At 60 frames a second this allows 30 seconds for walking up and striking.
    ASSERT_TRUE(FramesUntil([&] { return !zone.DestroyedObjects().empty(); }, 60 * 30));
    EXPECT_TRUE(zone.PlayerIsInside());
    // The loot gets its own wait, as it need not reach the backpack in the frame in which the
    // block is destroyed.
    ASSERT_TRUE(FramesUntil([&] { return Avatar().Backpack().Weight() > 0; }, 60));
    std::optional<Gameplay::Spawners::SpawnerZoneSaveData> saved;
    ASSERT_TRUE(Model::Persistence::TryLoadObj(saved, "BlocksZone_Quarry"));
    EXPECT_EQ(saved->objects.back().cellID, "");
}

TEST_F(WorldGame, WolvesChaseAndHitTheAvatar) {
    auto& zone = Zone<MonstersZone>("MonstersZone_Wolves");
    auto& wolf = dynamic_cast<MonsterBaseMachine&>(*zone.Enemies().front());
    // The gap has to leave the wolf some way to run: if it could strike from where it stands, the
    // wait for Pursuit below might run out.
    Avatar().transform().SetPosition(wolf.transform().Position() + Engine::Vector3(3.5f, 0, 0));
    const float hp = Avatar().Hp();
    Engine::Animator* animator = wolf.sceneObject().GetComponentInChildren<Engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return wolf.State() == MonsterState::Pursuit; }, 60 * 3));
    EXPECT_TRUE(wolf.NavMeshAgent().Enabled());
    // Read in the same frame in which the state was first seen, so the animator has to change
    // together with the state and not some frames later.
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    ASSERT_TRUE(FramesUntil([&] { return wolf.State() == MonsterState::Attack; }, 60 * 10));
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    // Entering the attack state does not yet mean a hit, so the loss of health is awaited
    // separately against the value read before the chase.
    ASSERT_TRUE(FramesUntil([&] { return Avatar().Hp() < hp; }, 60 * 10));
}

TEST_F(WorldGame, EveryModelPlaysTheControllerOfWhatItIs) {
    // A missing animator or controller becomes a name of its own, so it shows up as a plain
    // mismatch in the failure message.
    auto controllerOf = [](const Engine::SceneObject& o) -> std::string {
        const auto* animator = o.GetComponentInChildren<Engine::Animator>(true);
        return animator && animator->Controller() ? animator->Controller()->name : "(none)";
    };
    for (const auto& [zone, kind] : {std::pair{"MonstersZone_Wolves", "wolf"}, std::pair{"MonstersZone_Boars", "boar"},
                                     std::pair{"MonstersZone_Bears", "bear"}})
        for (auto* monster : Zone<MonstersZone>(zone).Enemies()) EXPECT_EQ(controllerOf(monster->sceneObject()), kind) << zone;
    // The avatar's footsteps come from its skin's animator.
    auto* animation = Avatar().Skin()->AnimationController();
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->Animator(), nullptr);
    EXPECT_EQ(animation->Animator()->Controller()->name, "avatar");
    EXPECT_EQ(animation->Animator()->CurrentStateName(), "Idle");
    for (const char* gates : {"Gates_Deep", "Gates_Far"}) {
        Engine::SceneObject* o = world.scene.Find(gates);
        ASSERT_NE(o, nullptr) << gates;
        EXPECT_EQ(controllerOf(*o), "gates") << gates;
    }
}

TEST_F(WorldGame, TheMainBuildingsShadowTakesInTheAvatarsWhileItStandsThere) {
    Engine::SceneObject* building = world.scene.Find("MainBuilding");
    ASSERT_NE(building, nullptr);
    auto* main = building->GetComponentInChildren<Gameplay::ShadowPlane>();
    auto* avatar = Avatar().sceneObject().GetComponentInChildren<Gameplay::ShadowPlane>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(main->IsMain());
    EXPECT_FALSE(avatar->IsMain());

    // At the building's edge the avatar's quad sticks out: the main quad stretches over it.
    const Engine::Vector3 centre = building->transform().Position();
    // The extents are half sizes: the building's undisturbed quad reaches exactly this far from
    // its centre.
    const float edge = main->Extents().x;
    Avatar().transform().SetPosition(centre + Engine::Vector3(edge, 0, 0));
    world.Frames(12);
    EXPECT_FALSE(avatar->Renderer().Visible());
    // The avatar stands on the edge, so half of its quad lies beyond it. With extents of 4 and
    // 0.5, for example, the stretched quad would end at 4.5.
    EXPECT_NEAR(main->Mesh().boundsMax.x, edge + avatar->Extents().x, 1e-3f);

    // The quad follows the avatar away and shows again; the main quad shrinks back.
    Avatar().transform().SetPosition(centre + Engine::Vector3(edge + 10, 0, 0));
    world.Frames(12);
    EXPECT_TRUE(avatar->Renderer().Visible());
    EXPECT_NEAR(avatar->transform().Position().x, Avatar().transform().Position().x, 1e-3f);
    EXPECT_NEAR(main->Mesh().boundsMax.x, edge, 1e-3f);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
