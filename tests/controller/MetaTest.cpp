/*
 * Checks what the game's Meta object reads from and writes to a preference store across launches:
 * the clock, the player and the avatar's status. A test owns a MemoryPreferenceStore and starts a
 * Launch on it; the Launch builds the scene, and running frames then drives the start and update
 * steps. Results are read from the live Meta and also back from the store, since a value that is
 * right in memory could still be missing on disk. The store is declared before the Launch that
 * uses it, so that it is destroyed after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/StoreView.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/characters/Joystick.h"
#include "persistence/DocumentCodec.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;

namespace {

// The keys keep the order in which Entries() yields them and the tests compare whole vectors, so
// an expected list must name its keys in that order, and one extra key fails the check.
std::vector<std::string> Keys(const Engine::IPreferenceStore& store) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.Entries()) keys.push_back(key);
    return keys;
}

// A store that outlives several launches, each its own scene and context.
using SharedStore = TestSupport::StoreView;

// One run of the game on a store owned by the test. Destroying it ends the run but leaves the
// stored text, so a second Launch on the same disk acts as a restart.
struct Launch {
    explicit Launch(Engine::MemoryPreferenceStore& disk, std::int64_t startUtc = TestSupport::kTestStartUtcTicks)
        : world(startUtc), context(std::make_unique<SharedStore>(disk), TestSupport::MakeTestGameConfig()) {
        meta = &Controller::BuildGame(world.scene, context);
    }
    // Members are destroyed in reverse order, so the context goes before the world. Clearing the
    // scene first removes its objects while the context still exists.
    ~Launch() { world.scene.Clear(); }
    TestSupport::ClockedScene world;
    Controller::GameContext context;
    Meta::Meta* meta = nullptr;
};

TEST(Meta, FirstLaunchStoresTheClockOnWakeAndThePlayerOnStartSecondLaunchMigratesGems) {
    Engine::MemoryPreferenceStore disk;
    {
        Launch first(disk);
        EXPECT_EQ(Keys(disk), std::vector<std::string>{"GameTime"});
        EXPECT_EQ(first.world.scene.GetTime().TargetFrameRate(), 60);
        first.world.Frames(1);
        // The avatar's health is set while it is set up, which stores its status.
        EXPECT_EQ(Keys(disk), (std::vector<std::string>{"CharacterStatus", "GameTime", "PlayerData"}));
        ASSERT_NE(first.meta->Player(), nullptr);
        EXPECT_EQ(first.meta->Player()->HardMoney(), 0);
        ASSERT_TRUE(first.meta->LoadedCharacterStatus().has_value());
        // One frame has already run, so 59 more make 60 frames, one second of play at 60 frames a
        // second. The pause then has to store that second.
        first.world.Frames(59);
        first.world.scene.ApplicationPause(true);
        EXPECT_NEAR(Model::Persistence::LoadObj<Gameplay::GameTimeData>().Time(), 1.0f, 1e-4f);
    }
    EXPECT_FALSE(disk.HasKey("SettingsData"));
    const std::string startDate = *disk.Get("GameTime");
    {
        // An hour later on the device.
        Launch second(disk, TestSupport::kTestStartUtcTicks + 3600 * Engine::kTicksPerSecond);
        second.world.Frames(1);
        ASSERT_NE(second.meta->Player(), nullptr);
        EXPECT_EQ(second.meta->Player()->HardMoney(), 50);
        // Real time counts from the first launch's start, so it is the hour between the two start
        // times plus one frame. Play time goes on from the stored second and leaves the hour out:
        // 1 + 1/60.
        EXPECT_FLOAT_EQ(Gameplay::GameTime::RealTime(), 3600 + 1.0f / 60);
        EXPECT_NEAR(Gameplay::GameTime::Time(), 1.0f + 1.0f / 60, 1e-4f);
    }
}

TEST(Meta, StartSetsTheAvatarUpPointsTheCameraAndCountsItsDeath) {
    Engine::MemoryPreferenceStore disk;
    Launch launch(disk);
    launch.world.Frames(1);
    auto* avatar = launch.meta->Character();
    ASSERT_NE(avatar, nullptr);
    const auto stored = Model::Persistence::LoadObj<Model::CharacterStatus>();
    EXPECT_FLOAT_EQ(stored.Hp(), launch.meta->SaveManager()->Player()->PlayerStats().MaxHp());
    EXPECT_FLOAT_EQ(avatar->Hp(), stored.Hp());
    auto* camera = launch.world.scene.FindComponent<Gameplay::Characters::FollowCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->transform().Position(), avatar->transform().Position() + camera->TargetOffset());

    // A hit for all the remaining health kills at once. No frame runs afterwards, so the count,
    // the stored documents and the disabled joystick must be in place when Hit returns.
    avatar->Hit(avatar->Hp());
    EXPECT_EQ(launch.meta->SaveManager()->Player()->DeathCount(), 1);
    EXPECT_EQ(Model::Persistence::LoadObj<Model::Player>().DeathCount(), 1);
    EXPECT_TRUE(launch.world.scene.FindComponent<Gameplay::Characters::Joystick>()->IsDisabled());
    EXPECT_FLOAT_EQ(Model::Persistence::LoadObj<Model::CharacterStatus>().Hp(), 0);
}

TEST(Meta, LootUploadsAddToTheWalletAndKeepTheLastThree) {
    Engine::MemoryPreferenceStore disk;
    Launch game(disk);
    game.world.Frames(1);
    const std::vector<Loot> uploads{{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 4}};
    for (const Loot& loot : uploads) game.meta->CharacterOnLootUploaded(loot);
    // Loot lists dollars, meat, coins, gems. The four uploads add up to 1, 2, 3 and 4 in the
    // wallet, while the lifetime total leaves the gems out and ends in 0.
    EXPECT_EQ(game.meta->Player()->Resources(), Loot(1, 2, 3, 4));
    EXPECT_EQ(game.meta->Player()->TotalResources(), Loot(1, 2, 3, 0));
    Model::Player stored;
    Serialization::DocumentCodec<Model::Player>::Read(*disk.Get("PlayerData"), stored);
    // Oldest first: the fourth upload pushes out uploads[0], and an upload of gems alone takes a
    // place like the others.
    EXPECT_EQ(stored.LastMinedResources(), (std::vector<Loot>{uploads[1], uploads[2], uploads[3]}));
    EXPECT_EQ(stored.Resources(), Loot(1, 2, 3, 4));
}

TEST(Meta, TutorialProgressSavesThePlayerAndTheGame) {
    Engine::MemoryPreferenceStore disk;
    Launch game(disk);
    game.world.Frames(1);
    const int writesBefore = disk.WriteCount();
    game.meta->SetCurrentTutorialStep(7);  // not stored
    EXPECT_EQ(disk.WriteCount(), writesBefore);
    game.meta->SetSavedTutorialStep(3);
    game.meta->SetCompletedFreeTutorialSteps({2, 5});
    // Each: the player, then the game (the avatar's status and the clock).
    EXPECT_EQ(disk.WriteCount(), writesBefore + 6);
    EXPECT_EQ(game.meta->SavedTutorialStep(), 3);
    Model::Player stored;
    Serialization::DocumentCodec<Model::Player>::Read(*disk.Get("PlayerData"), stored);
    EXPECT_EQ(stored.TutorialStep(), 3);
    EXPECT_EQ(stored.CompletedFreeTutorialSteps(), (std::vector<std::int32_t>{2, 5}));
    // Saving step 3 leaves the current step at 7: the two are separate values.
    EXPECT_EQ(game.meta->CurrentTutorialStep(), 7);
}

TEST(Meta, AnUnreadablePlayerDocumentStartsANewPlayerAndKeepsTheText) {
    Engine::MemoryPreferenceStore disk;
    // The text breaks off before both closing braces, so it cannot be parsed.
    disk.Set("PlayerData", R"({"resources":{"Gems":12)");
    Launch game(disk);
    game.world.Frames(1);
    ASSERT_NE(game.meta->Player(), nullptr);
    EXPECT_EQ(disk.Get("PlayerData.unreadable"), R"({"resources":{"Gems":12)");
    Model::Player stored;
    // With the old text kept under its own key, the main key must hold a document that parses
    // again, or the next launch would meet the same failure.
    EXPECT_NO_THROW(Serialization::DocumentCodec<Model::Player>::Read(*disk.Get("PlayerData"), stored));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
