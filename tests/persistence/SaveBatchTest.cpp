// Writes that belong together reach the store together: the store's transaction and the
// batches and queue of the typed documents above it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "model/Records.h"
#include "persistence/Persistence.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Persistence;

namespace {

// Refuses every commit while `full`, and counts the commits it made.
class DiskStore final : public Engine::IPreferenceStore {
public:
    std::optional<std::string> Get(std::string_view key) const override { return inner.Get(key); }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    // Single writes also go through SetAll, so they are refused while full is set and count as one
    // commit each.
    void Set(std::string_view key, std::string_view value) override { SetAll({{std::string(key), std::string(value)}}); }
    // The refusal comes before the first entry is written, so a refused commit leaves inner
    // unchanged and is not counted.
    void SetAll(const Engine::PreferenceEntries& entries) override {
        if (full) throw Engine::StorageException("No space left on device");
        for (const auto& [key, value] : entries) inner.Set(key, value);
        ++commits;
    }
    Engine::PreferenceEntries Entries() const override { return inner.Entries(); }

    // Tests look in here directly to see what was really committed, because reads through
    // Persistence also see writes that are still waiting.
    Engine::MemoryPreferenceStore inner;
    bool full = false;
    int commits = 0;
};

// The destructor body runs before the store member is destroyed, so Persistence lets go of the
// store first. This also holds when a failed ASSERT leaves the test early.
struct Attached {
    DiskStore store;
    Attached() { Persistence::SetStore(&store); }
    ~Attached() { Persistence::SetStore(nullptr); }
};

TEST(SaveBatch, WritesInABatchReachTheStoreInOneCommitWhenTheOutermostCloses) {
    Attached a;
    {
        Persistence::Batch outer;
        Persistence::SaveObj(Model::GatesDTO("Gates_1", true), "Gates_1");
        {
            Persistence::Batch inner;
            Persistence::SaveObj(Model::ActiveBuildingDTO(true, 2, {}), "ShopB");
        }
        // The inner batch has already closed here, so this would read 1 if closing any batch
        // committed its writes.
        EXPECT_EQ(a.store.commits, 0) << "an inner batch waits for the outer one";
        EXPECT_FALSE(a.store.inner.HasKey("Gates_1"));
        // Reads inside the batch see its writes.
        std::optional<Model::ActiveBuildingDTO> shop;
        ASSERT_TRUE(Persistence::TryLoadObj(shop, "ShopB"));
        EXPECT_EQ(shop->Level(), 2);
        // The same key was absent from inner a moment ago, so this answer comes from the waiting
        // writes, not from the store.
        EXPECT_TRUE(Persistence::HasKey<Model::GatesDTO>("Gates_1"));
    }
    EXPECT_EQ(a.store.commits, 1);
    EXPECT_TRUE(a.store.inner.HasKey("Gates_1"));
    EXPECT_TRUE(a.store.inner.HasKey("ShopB"));
    // Outside a batch each write is its own commit.
    Persistence::SaveObj(Model::GatesDTO("Gates_2", false), "Gates_2");
    EXPECT_EQ(a.store.commits, 2);
}

TEST(SaveBatch, ARefusedCommitKeepsItsWritesQueuedAndTheNextCommitStoresThemWithItsOwn) {
    Attached a;
    Engine::Log::Capture log;
    a.store.full = true;
    {
        // The commit is tried when this scope ends, and DiskStore throws StorageException. The
        // test carries on after the brace, so closing a batch must catch the failure and keep the
        // writes.
        Persistence::Batch batch;
        Persistence::SaveObj(Model::ActiveBuildingDTO(true, 3, {}), "ShopB");
        Persistence::SaveObj(Model::GatesDTO("Gates_1", true), "Gates_1");
    }
    EXPECT_TRUE(Persistence::SavingFails());
    EXPECT_EQ(Persistence::QueuedWrites(), 2u);
    // This save fails as well and joins the queue, but the failure has already been logged, so the
    // count stays at 1.
    Persistence::SaveObj(Model::SettingsData(), "SettingsData");
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Saving failed (No space left on device)"), 1) << "told once";
    EXPECT_FALSE(a.store.inner.HasKey("ShopB"));

    a.store.full = false;
    Persistence::SaveObj(Model::GatesDTO("Gates_2", true), "Gates_2");
    // All four documents arrive in a single SetAll call. The earlier attempts threw before the
    // counter was raised, so this is the first commit counted.
    EXPECT_EQ(a.store.commits, 1) << "the queue and the new write, together";
    for (const char* key : {"ShopB", "Gates_1", "SettingsData", "Gates_2"}) EXPECT_TRUE(a.store.inner.HasKey(key)) << key;
    EXPECT_FALSE(Persistence::SavingFails());
    EXPECT_EQ(Persistence::QueuedWrites(), 0u);
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "Saving works again"), 1);
}

TEST(SaveBatch, SavingStateChangesAreRaisedOnceEach) {
    Attached a;
    Engine::Log::Capture log;
    std::vector<bool> changes;
    // The callback holds changes by reference. The subscription is declared after the vector and
    // so is destroyed before it.
    const Engine::Subscription subscription =
        Persistence::SavingStateChanged().Subscribe([&](bool fails) { changes.push_back(fails); });
    a.store.full = true;
    for (int i = 0; i < 3; ++i) Persistence::SaveObj(Model::GatesDTO("g", true), "g");
    a.store.full = false;
    for (int i = 0; i < 2; ++i) Persistence::SaveObj(Model::GatesDTO("g", true), "g");
    // Three refused saves and two that succeed give two notices, true then false: only a change of
    // state is raised, not each result.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// A store transaction that fails part-way stores none of its entries.
TEST(SaveBatch, TheSqliteStoreCommitsAllEntriesOrNone) {
    TestSupport::TempDir dir;
    {
        Engine::SqlitePreferenceStore store(dir.Path());
        store.Set("ShopB", "old");
        // A second connection makes the store refuse one key, as a full disk refuses a page.
        sqlite3* db = nullptr;
        // The trigger is stored in the database file, so it still acts on the store's own
        // connection after this one has been closed.
        ASSERT_EQ(sqlite3_open((dir.Path() + "/" + Engine::SqlitePreferenceStore::kFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'PlayerData' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);

        // The refused key comes last on purpose, when the other two have already been written.
        // RAISE(ABORT) undoes only its own statement and leaves the transaction open, so the store
        // has to roll back the earlier entries itself.
        EXPECT_THROW(store.SetAll({{"ShopB", "new"}, {"Gates_1", "open"}, {"PlayerData", "paid"}}), Engine::StorageException);
        EXPECT_EQ(store.Get("ShopB"), "old");
        EXPECT_FALSE(store.HasKey("Gates_1"));
        // The store works on afterwards, whole.
        store.SetAll({{"ShopB", "new"}, {"Gates_1", "open"}});
        // A transaction left open by the failure would get in the way of this second SetAll. The
        // trigger is still there but does not fire, as PlayerData is not among the keys.
        EXPECT_EQ(store.Get("ShopB"), "new");
    }
    // The file is read by its path after the store's scope has ended, so this sees what was saved
    // and not what a live store still holds in memory.
    const auto entries = Engine::SqlitePreferenceStore::ReadEntries(dir.Path() + "/" + Engine::SqlitePreferenceStore::kFileName);
    // The entries come back in key order, Gates_1 before ShopB, although they were written the
    // other way round.
    EXPECT_EQ(entries, (Engine::PreferenceEntries{{"Gates_1", "open"}, {"ShopB", "new"}}));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
