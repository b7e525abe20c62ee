// The SQLite store's write-ahead log: it must not grow for as long as the game runs. Its
// rollback journal (the browser build's, where no thread starts): between writes the database
// file alone holds every commit, since that file is what gets copied to lasting storage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace fs = std::filesystem;
using Engine::SqlitePreferenceStore;

namespace {

std::uintmax_t LogSize(const SqlitePreferenceStore& store) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(store.FilePath() + "-wal", ec);
    return ec ? 0 : size;
}

// Waits for the background thread to complete a checkpoint after `before`; the bound only
// keeps a broken build from hanging.
bool CheckpointAfter(const SqlitePreferenceStore& store, int before, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (store.CompletedCheckpoints() == before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return store.CompletedCheckpoints() > before;
}

// Writes as a long session does: many documents, over and over.
void WriteSession(SqlitePreferenceStore& store, int writes) {
    for (int i = 0; i < writes; ++i)
        store.Set("zone" + std::to_string(i % 40), std::string(3000 + i % 7, static_cast<char>('a' + i % 26)));
}

TEST(SqlitePreferenceStoreLog, ALongLogIsCheckpointedWithoutWaitingForThePeriod) {
    TestSupport::TempDir dir;
    SqlitePreferenceStore store(dir.Path());
    const int before = store.CompletedCheckpoints();
    // Past a few hundred pages of log, well within the first period of seconds.
    WriteSession(store, 400);
    EXPECT_TRUE(CheckpointAfter(store, before, std::chrono::milliseconds(1500)));
}

TEST(SqlitePreferenceStoreLog, TheLogStartsOverAndIsCutBackOnceACheckpointCaughtUp) {
    TestSupport::TempDir dir;
    SqlitePreferenceStore store(dir.Path());
    // Bursts of writes with short pauses, as frames of a fast simulation write.
    for (int burst = 0; burst < 20; ++burst) {
        WriteSession(store, 150);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once the writes pause, a checkpoint catches up with them (the checkpoints the log's
    // length asked for may still be running: let them end first).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int before = store.CompletedCheckpoints();
    store.RequestCheckpoint();
    ASSERT_TRUE(CheckpointAfter(store, before, std::chrono::seconds(5)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The next write starts the log from its beginning and cuts the file back.
    store.Set("after", "1");
    EXPECT_LE(LogSize(store), 1u << 20);
    // Nothing was lost on the way: the database file and the log hold every last write.
    EXPECT_EQ(store.Get("after"), "1");
    // The last burst's write 119 went to zone 39.
    EXPECT_EQ(store.Get("zone39"), std::string(3000 + 119 % 7, static_cast<char>('a' + 119 % 26)));
    const Engine::PreferenceEntries entries = SqlitePreferenceStore::ReadEntries(store.FilePath());
    EXPECT_EQ(entries.size(), 41u);
}

// Files of the data directory other than the database itself.
std::vector<std::string> SideFiles(const std::string& dir) {
    std::vector<std::string> side;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != SqlitePreferenceStore::kFileName) side.push_back(entry.path().filename().string());
    return side;
}

TEST(SqlitePreferenceStoreRollback, EveryWriteIsInTheDatabaseFileAloneAndSurvivesReopening) {
    TestSupport::TempDir dir;
    {
        SqlitePreferenceStore store(dir.Path(), SqlitePreferenceStore::Journal::Rollback);
        WriteSession(store, 120);
        store.Set("last", "written");
        store.RequestCheckpoint();  // nothing to ask of a thread that was never started
        EXPECT_EQ(store.CompletedCheckpoints(), 0);
        EXPECT_EQ(SideFiles(dir.Path()), std::vector<std::string>{}) << "a journal or log was left beside the file";
        // A copy of the file taken now, with the store still open, holds the last write.
        const fs::path copy = fs::path(dir.Path()) / "copy";
        fs::create_directory(copy);
        fs::copy_file(store.FilePath(), copy / SqlitePreferenceStore::kFileName);
        const Engine::PreferenceEntries copied =
            SqlitePreferenceStore::ReadEntries((copy / SqlitePreferenceStore::kFileName).string());
        ASSERT_EQ(copied.size(), 41u);
        EXPECT_EQ(copied.front(), std::make_pair(std::string("last"), std::string("written")));
        fs::remove_all(copy);
    }
    SqlitePreferenceStore reopened(dir.Path(), SqlitePreferenceStore::Journal::Rollback);
    EXPECT_EQ(reopened.Get("last"), "written");
    EXPECT_EQ(reopened.Get("zone39"), std::string(3000 + 119 % 7, static_cast<char>('a' + 119 % 26)));
}

// A save written by the other journal kind opens in this one with everything in it, both ways.
TEST(SqlitePreferenceStoreRollback, ASaveMovesBetweenTheJournalKinds) {
    using Journal = SqlitePreferenceStore::Journal;
    for (const auto& [first, second] : {std::pair{Journal::WriteAheadLog, Journal::Rollback},
                                        std::pair{Journal::Rollback, Journal::WriteAheadLog}}) {
        SCOPED_TRACE(first == Journal::WriteAheadLog ? "log, then rollback" : "rollback, then log");
        TestSupport::TempDir dir;
        {
            SqlitePreferenceStore store(dir.Path(), first);
            WriteSession(store, 60);
        }
        SqlitePreferenceStore store(dir.Path(), second);
        EXPECT_EQ(store.Entries().size(), 40u);
        EXPECT_EQ(store.Get("zone19"), std::string(3000 + 59 % 7, static_cast<char>('a' + 59 % 26)));
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
