/*
 * Follows an A/B test group from the remote configuration into the running game, using a small
 * scene on a simulated clock of 60 frames a second. The Game helper stores a player with a group,
 * builds the scene around it and runs one frame. Until the configuration is ready the stored group
 * stays in force and the game asks again once a second; then the value is read once, saved with
 * the player and applied to the gate prices. The last two tests take RemoteConfig alone: how it
 * merges its file with the command line, and when it starts to answer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AbTest.h"
#include "config/GameConfig.h"
#include "content/AvatarBuilder.h"
#include "content/MapBuilder.h"
#include "controller/Meta.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "gameplay/buildings/BuildingViews.h"
#include "gameplay/buildings/BuildingsFixture.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "model/Player.h"
#include "persistence/Persistence.h"
#include "services/remote/RemoteConfig.h"
#include "support/GameFixtures.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using AnalyticsSystems::AbTestData;
using AnalyticsSystems::AbTestGroup;
using Model::Loot;

namespace {

constexpr const char* kKey = "ab_test_group";
constexpr const char* kDefault = "none";

// Only the gate price and the ad reward differ between the groups built here, so a changed price
// or reward can be traced to one multiplier.
AbTestData Data(AbTestGroup group, float gatesMultiplier, float rewardMultiplier) {
    AbTestData::Fields f;
    f.abTestGroup = group;
    f.powerUpPriceMultiplier = 1;
    f.adsButtonsDelayMultiplier = 1;
    f.adsRewardMultiplier = rewardMultiplier;
    f.bannerRewardMultiplier = 2;
    f.bannerRewardTimerMultiplier = 1;
    f.gatesUnlockPriceMultiplier = gatesMultiplier;
    return AbTestData(f);
}

// The smallest configuration that the scene needs. There is no entry for the group None, under
// which prices stay as they are in the map content.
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
    fields.abTestKey = kKey;
    fields.abTestDefaultValue = kDefault;
    // For a gate that costs 30 and 5, the multiplier 2 of B gives 60 and 10, and the 3 of C gives
    // 90 and 15.
    fields.abTests = {Data(AbTestGroup::Control, 1, 1), Data(AbTestGroup::A, 1, 1), Data(AbTestGroup::B, 2, 1.5f),
                      Data(AbTestGroup::C, 3, 2)};
    return std::make_shared<Configuration::GameConfig>(std::move(fields));
}

// A game with one gate, started with a stored player of the given group, and the remote
// configuration stand-in holding `remote` under the key (or nothing).
struct Game {
    Game(AbTestGroup stored, std::optional<std::string> remote, double fetchSeconds = 2.0,
         std::vector<Loot> lastMined = {})
        : config(Config()) {
        // The store has to be in place before the player is saved, and the player before the
        // game's first frame, so that the game starts from this saved group.
        Model::Persistence::SetStore(&store);
        Model::Player player(TestSupport::AvatarStats());
        player.SetAbTestGroup(stored);
        player.SetLastMinedResources(std::move(lastMined));
        Model::Persistence::SaveObj(player);
        playerWritesBefore = store.WriteCount();

        meta = &world.scene.CreateObject("Meta").AddComponent<Meta::Meta>(config);
        Services::RemoteConfig::Values values;
        // Without a value the key is left out altogether, which is not the same as an empty text:
        // the game then gets its fallback.
        if (remote) values[kKey] = *remote;
        remoteConfig = &world.scene.CreateObject("RemoteConfig").AddComponent<Services::RemoteConfig>(values, fetchSeconds);
        Content::MapContent content;
        Content::GatesContent gate;
        gate.texts.id = "Gates_1";
        gate.position = {0, 0, 20};
        gate.cost = {30, 5, 0, 0};
        content.buildings.emplace_back(gate);
        content.mainBuilding.position = {0, 0, -20};
        content.mainBuilding.respawnOffset = {0, 0, 2};
        map = &Content::BuildMap(world.scene, content);
        avatar = Content::BuildAvatar(world.scene, config->CharacterConfig());
        meta->SetSceneReferences(avatar.character, avatar.joystick, avatar.followCamera);
        meta->SetMap(map);
        meta->SetRemoteConfig(remoteConfig);
        // Runs after all references are set, so the first frame finds the map, the avatar and the
        // remote configuration. It also counts towards the fetch delay.
        world.Frames(1);
    }
    // The scene goes first, so its objects are destroyed while the store can still be reached. The
    // global pointer is then cleared, because the store is a member and is about to go.
    ~Game() {
        world.scene.Clear();
        Model::Persistence::SetStore(nullptr);
    }
    // The cast to a reference throws if the building found is not a gate, instead of giving back a
    // null pointer.
    Gameplay::Buildings::GatesBuilding& Gates() {
        return dynamic_cast<Gameplay::Buildings::GatesBuilding&>(*map->FindBuilding("Gates_1"));
    }
    // The price on the gate's view. It is read apart from Cost() because a new group has to update
    // both.
    Loot ShownGatesPrice() { return Gates().ResourcesView()->Price(); }
    // Loads the player anew from the store, so it shows what was saved and not what the running
    // game holds.
    AbTestGroup StoredGroup() { return Model::Persistence::LoadObj<Model::Player>().AbTestGroup(); }

    // Members are destroyed in reverse order, so the world goes before the log, the configuration
    // and the store that its objects may use.
    Engine::MemoryPreferenceStore store;
    std::shared_ptr<const Configuration::GameConfig> config;
    int playerWritesBefore = 0;
    // Set up before the constructor's body runs, so it also catches what is logged in the first
    // frame.
    Engine::Log::Capture log;
    TestSupport::ClockedScene world;
    Meta::Meta* meta = nullptr;
    Services::RemoteConfig* remoteConfig = nullptr;
    Gameplay::Buildings::Map* map = nullptr;
    Content::AvatarObjects avatar;
};

TEST(RemoteAbGroup, TheRemoteValueNamesTheGroupByCaseSensitiveNameOrNumberAndAnythingElseIsNone) {
    struct Case {
        std::optional<std::string> remote;
        AbTestGroup group;
    };
    const std::vector<Case> cases{
        {"B", AbTestGroup::B},
        {"3", AbTestGroup::B},
        {"Control", AbTestGroup::Control},
        {"4", AbTestGroup::C},
        // The value that means no test, even if it named a group.
        {kDefault, AbTestGroup::None},
        {"", AbTestGroup::None},
        {"b", AbTestGroup::None},
        {"control", AbTestGroup::None},
        // Numbers outside the enumeration name no group.
        {"7", AbTestGroup::None},
        {"-1", AbTestGroup::None},
        {"2.0", AbTestGroup::None},
        // No value at all: the fallback, the default.
        {std::nullopt, AbTestGroup::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.value_or("(none)"));
        // Starts from group A, so a result of None is a real change and not the group the game
        // began with.
        Game game(AbTestGroup::A, c.remote);
        // 120 frames are the two seconds of the default fetch delay, with the constructor's frame
        // on top.
        game.world.Frames(2 * 60);
        EXPECT_TRUE(game.log.Contains(Engine::Log::Level::Info, "Remote config value is " + c.remote.value_or(kDefault)));
        // The group must agree in three places: the player in memory, the saved player and the
        // test now in force.
        EXPECT_EQ(game.meta->SaveManager()->Player()->AbTestGroup(), c.group);
        EXPECT_EQ(game.StoredGroup(), c.group);
        EXPECT_EQ(game.meta->AbTest()->TestGroup(), c.group);
    }
}

TEST(RemoteAbGroup, GroupBArrivingSavesThePlayerAndRepricesTheGates) {
    Game game(AbTestGroup::None, "B");
    EXPECT_EQ(game.ShownGatesPrice(), Loot(30, 5, 0, 0));
    const int writes = game.store.WriteCount();
    game.world.Frames(2 * 60);
    EXPECT_EQ(game.StoredGroup(), AbTestGroup::B);
    EXPECT_GT(game.store.WriteCount(), writes);
    // Twice the base price of 30 and 5, in the gate's own cost and on its view.
    EXPECT_EQ(game.Gates().Cost(), Loot(60, 10, 0, 0));
    EXPECT_EQ(game.ShownGatesPrice(), Loot(60, 10, 0, 0));
}

TEST(RemoteAbGroup, TheValueEqualToTheDefaultEndsAStoredTestAndRepricesBack) {
    Game game(AbTestGroup::B, kDefault);
    // The stored group B already doubles the price in the first frame, before any remote value has
    // arrived.
    EXPECT_EQ(game.ShownGatesPrice(), Loot(60, 10, 0, 0));
    game.world.Frames(2 * 60);
    EXPECT_EQ(game.StoredGroup(), AbTestGroup::None);
    EXPECT_EQ(game.ShownGatesPrice(), Loot(30, 5, 0, 0));
}

TEST(RemoteAbGroup, UntilReadyItRetriesOnceASecondAndTheStoredGroupStaysInForce) {
    // A stored group C with two recent uploads: its reward rule needs the player from the start.
    Game game(AbTestGroup::C, "B", -1, {Loot(30, 0, 0, 0), Loot(10, 0, 0, 0)});
    const auto* abTest = game.meta->AbTest();
    EXPECT_EQ(abTest->TestGroup(), AbTestGroup::C);
    // 20 is the mean of the uploads 30 and 10, and the reward multiplier 2 of group C makes it 40.
    EXPECT_DOUBLE_EQ(abTest->GetRewardedAdReward(5, Model::ResourceType::Dollars), 20.0 * 2);
    // Stops at 9.5 seconds, halfway between two tries, so a frame more or less cannot change the
    // count: tries at 0, 1, up to 9 seconds make ten.
    game.world.Frames(10 * 60 - 30);
    const char* retry = "Remote config is not ready! Trying to repeat!";
    // The first try at start, then one a second.
    EXPECT_EQ(game.log.Count(Engine::Log::Level::Info, retry), 10);
    EXPECT_EQ(game.log.Count(Engine::Log::Level::Info, "Remote config value is"), 0);
    EXPECT_EQ(game.StoredGroup(), AbTestGroup::C);
    // Three times 30 and 5: the price of the stored group C.
    EXPECT_EQ(game.ShownGatesPrice(), Loot(90, 15, 0, 0));
}

TEST(RemoteAbGroup, TheGroupIsAssignedOnceWhenTheConfigurationBecomesReady) {
    Game game(AbTestGroup::None, "B", 2.0);
    game.world.Frames(60);
    EXPECT_EQ(game.meta->AbTest()->TestGroup(), AbTestGroup::None);
    // Brings the total to 131 frames, a little past the two-second delay.
    game.world.Frames(70);
    EXPECT_EQ(game.meta->AbTest()->TestGroup(), AbTestGroup::B);
    const int writes = game.store.WriteCount();
    // Long enough for five more tries, if the wait had not ended with the first answer.
    game.world.Frames(5 * 60);
    EXPECT_EQ(game.log.Count(Engine::Log::Level::Info, "Remote config value is B"), 1);
    // The tries at 0 and 1 second find nothing ready; the third, at 2 seconds, reads the value.
    EXPECT_EQ(game.log.Count(Engine::Log::Level::Info, "Remote config is not ready! Trying to repeat!"), 2);
    // No more saves from the wait once it has ended (the autosave period is a minute).
    EXPECT_EQ(game.store.WriteCount(), writes);
}

TEST(RemoteConfig, ReadsTheDataDirectoryFileWithTheCommandLineOnTop) {
    TestSupport::TempDir dir;
    {
        // The inner block closes the stream, so the whole text is in the file before Load reads
        // it.
        std::ofstream out(dir.File(Services::RemoteConfig::kFileName));
        out << R"({"ab_test_group": "C", "other": 3, "flag": true, "nested": {"x": 1}})";
    }
    Engine::Log::Capture log;
    auto values = Services::RemoteConfig::Load(dir.Path(), {{"other", "4"}});
    // Plain values become text, so true turns into "true". The 3 of "other" gives way to the
    // command line's "4", and the nested object is left out with one warning.
    EXPECT_EQ(values, (Services::RemoteConfig::Values{{"ab_test_group", "C"}, {"flag", "true"}, {"other", "4"}}));
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "\"nested\""), 1);

    {
        std::ofstream out(dir.File(Services::RemoteConfig::kFileName));
        out << "ab_test_group=B";
    }
    // A file that is not a JSON object costs one error in the log, but the command-line values
    // still count.
    EXPECT_EQ(Services::RemoteConfig::Load(dir.Path(), {{"ab_test_group", "A"}}),
              (Services::RemoteConfig::Values{{"ab_test_group", "A"}}));
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "is not a JSON object"), 1);
    // No file at all is a normal case and gives an empty result. The temporary directory lives
    // until the end of this statement, so its path is valid during the call.
    EXPECT_TRUE(Services::RemoteConfig::Load(TestSupport::TempDir().Path(), {}).empty());
}

TEST(RemoteConfig, AnswersTheFallbackUntilItsFetchDelayHasPassed) {
    TestSupport::ClockedScene world;
    auto& remote = world.scene.CreateObject("RemoteConfig").AddComponent<Services::RemoteConfig>(
        Services::RemoteConfig::Values{{"ab_test_group", "B"}}, 0.5);
    // 29 frames are about 0.483 seconds, just short of the delay of 0.5; the thirtieth reaches it.
    world.Frames(29);
    EXPECT_FALSE(remote.IsReady());
    EXPECT_EQ(remote.GetString("ab_test_group", "none"), "none");
    world.Frames(1);
    EXPECT_TRUE(remote.IsReady());
    EXPECT_EQ(remote.GetString("ab_test_group", "none"), "B");
    // Being ready doesn't end the use of the fallback: a key without a value still answers with
    // it.
    EXPECT_EQ(remote.GetString("missing", "none"), "none");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
