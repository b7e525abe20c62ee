#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace fs = std::filesystem;
using Engine::SqlitePreferenceStore;

namespace {

std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(SqlitePreferenceStore, StoresReplacesAndListsInByteOrderAcrossReopening) {
    TestSupport::TempDir dir;
    const std::string data = dir.File("nested/gorvex");
    {
        SqlitePreferenceStore store(data);  // creates the missing directories
        EXPECT_FALSE(store.Get("PlayerData").has_value());
        for (const char* key : {"b", "\xc3\xa4", "a.b", "B", "a"}) store.Set(key, std::string("v-") + key);
        store.Set("a", "replaced");
        store.Set("empty", "");
        EXPECT_EQ(store.Get("a"), "replaced");
        EXPECT_TRUE(store.HasKey("empty"));
        EXPECT_FALSE(store.HasKey("c"));
    }
    SqlitePreferenceStore reopened(data);
    const Engine::PreferenceEntries expected{
        {"B", "v-B"}, {"a", "replaced"}, {"a.b", "v-a.b"}, {"b", "v-b"}, {"empty", ""}, {"\xc3\xa4", "v-\xc3\xa4"}};
    EXPECT_EQ(reopened.Entries(), expected);
    EXPECT_EQ(SqlitePreferenceStore::ReadEntries(reopened.FilePath()), expected);
}

TEST(SqlitePreferenceStore, ClearErrorsForAnUnusableDirectoryOrFile) {
    TestSupport::TempDir dir;
    std::ofstream(dir.File("plain")) << "x";
    try {
        SqlitePreferenceStore store(dir.File("plain/sub"));
        ADD_FAILURE() << "opened";
    } catch (const Engine::StorageException& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create the data directory"), std::string::npos) << e.what();
    }
    fs::create_directory(dir.File("notadb"));
    std::ofstream(dir.File("notadb/") + SqlitePreferenceStore::kFileName) << std::string(4096, 'z');
    // Reading without writing names the damage; opening to play sets the file aside.
    EXPECT_THROW(SqlitePreferenceStore::ReadEntries(dir.File("notadb/") + SqlitePreferenceStore::kFileName),
                 Engine::StorageException);
    SqlitePreferenceStore store(dir.File("notadb"));
    ASSERT_TRUE(store.Recovery());
    EXPECT_NE(store.Recovery()->reason.find("is not a database"), std::string::npos) << store.Recovery()->reason;
}

TEST(SqlitePreferenceStore, ReadingCreatesNothingInAnyState) {
    TestSupport::TempDir dir;
    const std::string file = dir.File(SqlitePreferenceStore::kFileName);
    EXPECT_TRUE(SqlitePreferenceStore::ReadEntries(file).empty());
    EXPECT_TRUE(Listing(dir.Path()).empty());
    {
        SqlitePreferenceStore store(dir.Path());
        store.Set("k", "1");
        // A running game: the log and its index exist and the reader sees the last write.
        const auto whileOpen = Listing(dir.Path());
        EXPECT_EQ(SqlitePreferenceStore::ReadEntries(file), (Engine::PreferenceEntries{{"k", "1"}}));
        EXPECT_EQ(Listing(dir.Path()), whileOpen);
    }
    // Closed cleanly: only the database file.
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{SqlitePreferenceStore::kFileName});
    EXPECT_EQ(SqlitePreferenceStore::ReadEntries(file), (Engine::PreferenceEntries{{"k", "1"}}));
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{SqlitePreferenceStore::kFileName});
}

TEST(SqlitePreferenceStore, PauseRequestsACheckpoint) {
    TestSupport::TempDir dir;
    SqlitePreferenceStore store(dir.Path());
    store.Set("k", std::string(10000, 'v'));
    const int before = store.CompletedCheckpoints();
    store.RequestCheckpoint();
    // The background thread answers the request; the bound only keeps a broken build from hanging.
    for (int i = 0; i < 2000 && store.CompletedCheckpoints() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(store.CompletedCheckpoints(), before);
    EXPECT_EQ(store.Get("k"), std::string(10000, 'v'));
}

// The checkpoint folds the log into the database file itself: a copy of that file alone,
// without its log, holds what was written. Without it the log grows for the whole session.
TEST(SqlitePreferenceStore, ACheckpointMovesTheWritesIntoTheDatabaseFile) {
    TestSupport::TempDir dir, copy;
    SqlitePreferenceStore store(dir.Path());
    for (int i = 0; i < 50; ++i) store.Set("k" + std::to_string(i % 5), std::string(3000, static_cast<char>('a' + i % 26)));
    const int before = store.CompletedCheckpoints();
    store.RequestCheckpoint();
    // The bound only keeps a broken build from hanging.
    for (int i = 0; i < 2000 && store.CompletedCheckpoints() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(store.CompletedCheckpoints(), before);
    const std::string file = copy.File(SqlitePreferenceStore::kFileName);
    fs::copy_file(store.FilePath(), file);
    const Engine::PreferenceEntries entries = SqlitePreferenceStore::ReadEntries(file);
    ASSERT_EQ(entries.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(entries[static_cast<std::size_t>(k)].first, "k" + std::to_string(k));
        // The last of the fifty writes to each key.
        EXPECT_EQ(entries[static_cast<std::size_t>(k)].second, std::string(3000, static_cast<char>('a' + (45 + k) % 26)));
    }
}

TEST(MemoryPreferenceStore, BehavesLikeTheFileStore) {
    Engine::MemoryPreferenceStore store;
    store.Set("b", "2");
    store.Set("B", "1");
    store.Set("b", "3");
    EXPECT_EQ(store.Entries(), (Engine::PreferenceEntries{{"B", "1"}, {"b", "3"}}));
    EXPECT_FALSE(store.Get("c").has_value());
    EXPECT_EQ(store.WriteCount(), 3);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
