#include <gtest/gtest.h>

#include <optional>

#include "content/GameConfigLoader.h"
#include "controller/Game.h"
#include "controller/Meta.h"
#include "engine/NavMeshAgent.h"
#include "engine/NavigationCrowd.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/common/SoundManager.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/MonsterBaseMachine.h"
#include "gameplay/world/MonstersZone.h"
#include "gameplay/world/SpawnerZoneSaveData.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"

namespace {

using namespace Tessaloom::Gorvex;
using Gameplay::Spawners::BlocksZone;
using Gameplay::Spawners::MonsterBaseMachine;
using Gameplay::Spawners::MonsterState;
using Gameplay::Spawners::MonstersZone;

// The bundled game with its level, on an in-memory store.
class WorldGame : public ::testing::Test {
protected:
    WorldGame() {
        const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
        EXPECT_TRUE(loaded.Ok());
        context.emplace(std::make_unique<Engine::MemoryPreferenceStore>(), loaded.assets);
        meta = &Controller::BuildGame(world.scene, *context);
        world.Frames(2);
    }
    ~WorldGame() override { world.scene.Clear(); }

    template <class T>
    T& Zone(const char* id) {
        Engine::SceneObject* o = world.scene.Find(id);
        EXPECT_NE(o, nullptr) << id;
        return *o->GetComponent<T>();
    }
    Gameplay::Characters::CharacterStateMachine& Avatar() { return *meta->Character(); }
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

TEST_F(WorldGame, TheAvatarBreaksABlockAndItsZoneRecordsIt) {
    auto& zone = Zone<BlocksZone>("BlocksZone_Quarry");
    Gameplay::Spawners::Block* block = zone.Blocks().front();
    Avatar().transform().SetPosition(block->transform().Position() + Engine::Vector3(0.8f, 0, 0));
    ASSERT_TRUE(FramesUntil([&] { return !zone.DestroyedObjects().empty(); }, 60 * 30));
    EXPECT_TRUE(zone.PlayerIsInside());
    ASSERT_TRUE(FramesUntil([&] { return Avatar().Backpack().Weight() > 0; }, 60));
    std::optional<Gameplay::Spawners::SpawnerZoneSaveData> saved;
    ASSERT_TRUE(Model::Persistence::TryLoadObj(saved, "BlocksZone_Quarry"));
    EXPECT_EQ(saved->objects.back().cellID, "");
}

TEST_F(WorldGame, WolvesChaseAndHitTheAvatar) {
    auto& zone = Zone<MonstersZone>("MonstersZone_Wolves");
    auto& wolf = dynamic_cast<MonsterBaseMachine&>(*zone.Enemies().front());
    Avatar().transform().SetPosition(wolf.transform().Position() + Engine::Vector3(3.5f, 0, 0));
    const float hp = Avatar().Hp();
    ASSERT_TRUE(FramesUntil([&] { return wolf.State() == MonsterState::Pursuit; }, 60 * 3));
    EXPECT_TRUE(wolf.NavMeshAgent().Enabled());
    ASSERT_TRUE(FramesUntil([&] { return Avatar().Hp() < hp; }, 60 * 10));
}

}  // namespace
