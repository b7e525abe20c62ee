/*
 * Exercises the typed layer that saves and loads documents under string keys, running over an
 * in-memory store. Persistence is used through static calls on one attached store, so the fixture
 * attaches its own store before a test and detaches it afterwards. The tests follow a document
 * from the choice of its key through saving and loading, and compare the raw text left in the
 * store. They also fix what happens when a stored text cannot be parsed: it is copied under a free
 * name, and loading goes on as if nothing had been stored.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/Player.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Persistence;
using Zone = Gameplay::Spawners::SpawnerZoneSaveData;

namespace {

// GoogleTest builds a new fixture object for each test, so each starts with an empty store.
// TearDown detaches the store before that object is destroyed, so Persistence is not left pointing
// at a dead member.
class PersistenceTest : public ::testing::Test {
protected:
    void SetUp() override { Persistence::SetStore(&store); }
    void TearDown() override { Persistence::SetStore(nullptr); }
    Engine::MemoryPreferenceStore store;
};

TEST_F(PersistenceTest, KeysFromTheTableOrGivenExplicitly) {
    EXPECT_EQ(Persistence::GetKey<Model::Player>(), "PlayerData");
    EXPECT_EQ(Persistence::GetKey<Model::CharacterStatus>(), "CharacterStatus");
    EXPECT_EQ(Persistence::GetKey<Gameplay::GameTimeData>(), "GameTime");
    EXPECT_EQ(Persistence::GetKey<Model::SettingsData>(), "SettingsData");
    // The size and the first and last entries pin the table, so adding a type to it means updating
    // this test.
    ASSERT_EQ(Persistence::TypeToKey().size(), 4u);
    EXPECT_EQ(Persistence::TypeToKey()[0].second, "PlayerData");
    EXPECT_EQ(Persistence::TypeToKey()[3].second, "SettingsData");
    // A given key wins over the table: Player has the entry "PlayerData" and still gets "other".
    EXPECT_EQ(Persistence::GetKey<Model::Player>("other"), "other");
    EXPECT_EQ(Persistence::GetKey<Model::GatesDTO>("gates_1"), "gates_1");
    // EXPECT_THROW would check only the type, so the exception is caught by hand to compare its
    // text. That text contains the full type name, so moving or renaming GatesDTO changes it.
    try {
        Persistence::GetKey<Model::GatesDTO>();
        ADD_FAILURE() << "no failure raised";
    } catch (const Engine::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "<color=red>Type keyTessaloom::Gorvex::Model::GatesDTO not have in TypeToKey</color>");
    }
}

TEST_F(PersistenceTest, LoadObjCreatesAndStoresTryLoadObjStoresNothing) {
    std::optional<Model::SettingsData> settings;
    EXPECT_FALSE(Persistence::TryLoadObj(settings));
    EXPECT_FALSE(settings.has_value());
    EXPECT_EQ(store.WriteCount(), 0);

    const Model::GatesDTO gates = Persistence::LoadObj<Model::GatesDTO>("gates_1");
    EXPECT_FALSE(gates.IsOpen());
    // LoadObj writes the fresh document at once, so a mere load changes the store. TryLoadObj
    // above left WriteCount at 0.
    EXPECT_EQ(store.Get("gates_1"), R"({"id":"","isOpen":false})");
    EXPECT_TRUE(Persistence::HasKey<Model::GatesDTO>("gates_1"));

    Persistence::SaveObj(Model::GatesDTO("gates_1", true), "gates_1");
    EXPECT_TRUE(Persistence::LoadObj<Model::GatesDTO>("gates_1").IsOpen());
    std::optional<Model::GatesDTO> loaded;
    EXPECT_TRUE(Persistence::TryLoadObj(loaded, "gates_1"));
    EXPECT_EQ(loaded->Id(), "gates_1");
}

TEST_F(PersistenceTest, SavingTwiceWithoutChangeWritesIdenticalText) {
    Model::Player player;
    player.SetResources(Model::Loot(1.1, 2.2, 3.3, 4.4));
    Persistence::SaveObj(player);
    // This is a copy of the text, taken before the second save replaces the entry.
    const std::string first = *store.Get("PlayerData");
    Persistence::SaveObj(player);
    EXPECT_EQ(*store.Get("PlayerData"), first);
}

// A document that does not parse must not end the game: it is set aside and the game goes
// on as if none were stored.
TEST_F(PersistenceTest, UnreadableDocumentsAreKeptAsideAndTreatedAsAbsent) {
    // Step 3 differs from the fresh value 0. The truncated text loses only its end and still
    // contains "tutorialStep":3, so a loader that kept the fields it had read before failing would
    // be caught.
    Model::Player sample;
    sample.SetTutorialStep(3);
    const std::string player = Serialization::DocumentCodec<Model::Player>::Write(sample);
    const std::string zone = R"({"objects":[{"infoID":"ore","cellID":"1_2","timer":0.0}]})";
    struct Case {
        std::string key, text;
        bool isPlayer;
    };
    const Case cases[] = {
        {"PlayerData", player.substr(0, player.size() - 7), true},
        {"PlayerData", "\x01garbage", true},
        {"zone_7", zone.substr(0, 30), false},
        {"zone_7", "not json", false},
    };
    for (const Case& c : cases) {
        for (bool useTry : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.key << " " << c.text << (useTry ? " TryLoadObj" : " LoadObj"));
            // Each run needs an empty store. Cases share keys, and a copy left by an earlier run
            // would push the next one to the name ending in ".unreadable.2".
            Engine::MemoryPreferenceStore fresh;
            Persistence::SetStore(&fresh);
            // This name hides the fixture's member, which is why the member is attached again
            // through this->store, before fresh goes out of scope.
            Engine::MemoryPreferenceStore& store = fresh;
            store.Set(c.key, c.text);
            Engine::Log::Capture log;
            if (c.isPlayer && useTry) {
                std::optional<Model::Player> loaded;
                EXPECT_FALSE(Persistence::TryLoadObj(loaded));
                EXPECT_FALSE(loaded.has_value());
                EXPECT_EQ(store.Get(c.key), c.text);  // left for the next save to replace
            } else if (c.isPlayer) {
                EXPECT_EQ(Persistence::LoadObj<Model::Player>().TutorialStep(), 0);
            } else if (useTry) {
                std::optional<Zone> loaded;
                EXPECT_FALSE(Persistence::TryLoadObj(loaded, c.key));
            } else {
                EXPECT_TRUE(Persistence::LoadObj<Zone>(c.key).objects.empty());
                // LoadObj replaces the bad text with a fresh document, so from here on the copy
                // checked below is the only place the old text survives.
                EXPECT_EQ(store.Get(c.key), R"({"objects":[]})");
            }
            EXPECT_EQ(store.Get(c.key + ".unreadable"), c.text);
            EXPECT_EQ(log.Count(Engine::Log::Level::Error, "\"" + c.key + "\" cannot be read"), 1);
            Persistence::SetStore(&this->store);
        }
    }
}

// Each unreadable text is kept under a name of its own; none is ever overwritten.
TEST_F(PersistenceTest, EveryUnreadableTextIsKeptUnderANewName) {
    const std::vector<std::string> texts{"first", "second", "third"};
    for (const std::string& text : texts) {
        // TryLoadObj leaves the bad text in place, so each Set replaces the previous one and all
        // three go through the same key. The first copy has no number and the second starts at 2.
        store.Set("PlayerData", text);
        std::optional<Model::Player> loaded;
        EXPECT_FALSE(Persistence::TryLoadObj(loaded));
    }
    EXPECT_EQ(store.Get("PlayerData.unreadable"), "first");
    EXPECT_EQ(store.Get("PlayerData.unreadable.2"), "second");
    EXPECT_EQ(store.Get("PlayerData.unreadable.3"), "third");
    EXPECT_FALSE(store.HasKey("PlayerData.unreadable.4"));
}

TEST_F(PersistenceTest, NoStoreIsAnError) {
    Persistence::SetStore(nullptr);
    EXPECT_THROW(Persistence::HasKey<Model::Player>(), Engine::InvalidOperationException);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
