// A store file that is damaged never stops the game from starting: it is set aside with the
// time in its name, what still reads of it goes into a new store, and one line says what was
// lost. Nothing set aside is ever overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace fs = std::filesystem;
using Engine::SqlitePreferenceStore;

namespace {

// The bounds in the damage table are worked out from this number, and the keys run from key0000 to
// key0399.
constexpr int kEntries = 400;

// Zero padding makes text order match number order: key0199, key0200, key0201. The case that puts
// a key out of order relies on this.
std::string Key(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "key%04d", i);
    return name;
}

// A store of kEntries entries, values large enough to fill many pages, closed cleanly.
void Fill(const std::string& dir) {
    SqlitePreferenceStore store(dir);
    Engine::PreferenceEntries entries;
    // Every value is exactly 300 bytes, so the recovery test can tell a whole value from a partly
    // read one by its size alone. 400 of them make 120000 bytes, which is why damage in one place
    // can leave other entries readable.
    for (int i = 0; i < kEntries; ++i) entries.emplace_back(Key(i), std::string(300, static_cast<char>('a' + i % 26)));
    store.SetAll(entries);
}

// The names are sorted because directory_iterator gives them in no specified order.
std::vector<std::string> SetAside(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Opening for both reading and writing keeps the rest of the file. An output stream opened for
// writing alone would truncate it, and the damage would no longer be confined to count bytes from
// at.
void Overwrite(const std::string& file, std::uintmax_t at, std::size_t count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f << std::string(count, '\xA5');
}

TEST(DamagedStore, ADamagedFileIsSetAsideAndWhatReadsIsRecovered) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
        // Equal bounds demand an exact count. A range is used where the number of lost entries
        // depends on how the store laid out its pages.
        int minRecovered, maxRecovered;  // of kEntries
        std::string reason;              // a fragment
    };
    const std::vector<Case> cases{
        {"other bytes", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << std::string(8192, 'z'); }, 0, 0,
         "is not a database"},
        {"truncated to half", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2); }, 1, kEntries - 1, ""},
        {"a page in the middle overwritten",
         [](const std::string& f) { Overwrite(f, fs::file_size(f) / 2 / 4096 * 4096, 4096); }, kEntries / 4, kEntries - 1,
         ""},
        {"a header that names a file format no SQLite reads",
         [](const std::string& f) {
             // SQLite keeps this number as four big-endian bytes, so the write sets it to 126. It
             // uses write with a length because the bytes begin with zeros, and streaming the
             // literal as a C string would write nothing.
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(44);  // the schema format number
             file.write("\0\0\0\x7e", 4);
         },
         0, kEntries, "unsupported file format"},
        // Every page reads and PRAGMA quick_check passes, but a write can land where no read
        // of its key looks: it would be lost with no failure.
        {"a key out of order in its page",
         [](const std::string& f) {
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
             const std::size_t at = bytes.find(Key(200));
             // A failed ASSERT returns from this lambda only, so the case would carry on with an
             // undamaged file and stop at the Recovery check.
             ASSERT_NE(at, std::string::npos);
             // The offset 3 skips "key" and lands on the first digit. The seek is also needed
             // because the stream has just been read to its end and has one position for reading
             // and writing.
             file.seekp(static_cast<std::streamoff>(at + 3));
             file.write("9", 1);  // key0200 becomes key9200, between key0199 and key0201
         },
         kEntries, kEntries, "out of key order"},
        {"a store of 0 bytes beside its log",
         [](const std::string& f) {
             // The temporary stream closes at the end of the statement, so the log is on disk
             // before the store opens.
             std::ofstream(f + "-wal") << std::string(4096, 'w');
             fs::resize_file(f, 0);
         },
         0, 0, "a save file of 0 bytes beside a log"},
        {"a log without its store",
         [](const std::string& f) {
             std::ofstream(f + "-wal") << std::string(4096, 'w');
             fs::remove(f);
         },
         0, 0, "a log without its save file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, so files set aside by one case cannot appear in the
        // next.
        TestSupport::TempDir dir;
        Fill(dir.Path());
        const std::string file = dir.File(SqlitePreferenceStore::kFileName);
        c.damage(file);
        // Capture starts after the filling and the damage, so the counts below cover only the
        // opening of the damaged store and what follows it.
        Engine::Log::Capture log;
        SqlitePreferenceStore store(dir.Path());
        ASSERT_TRUE(store.Recovery());
        const Engine::StoreRecovery& r = *store.Recovery();
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        EXPECT_GE(r.recovered, c.minRecovered);
        EXPECT_LE(r.recovered, c.maxRecovered);
        // The reported number must match what the new store really holds, not just fall within the
        // bounds.
        EXPECT_EQ(static_cast<int>(store.Entries().size()), r.recovered);
        for (const auto& [key, value] : store.Entries()) EXPECT_EQ(value.size(), 300u) << key;
        // regex_match must cover the whole name, so a first file set aside in an empty directory
        // carries the time and no further suffix.
        EXPECT_TRUE(std::regex_match(fs::path(r.keptAs).filename().string(),
                                     std::regex(R"(preferences\.db\.damaged-\d{8}-\d{6})")))
            << r.keptAs;
        EXPECT_EQ(log.Count(Engine::Log::Level::Error, "was damaged"), 1);
        EXPECT_EQ(log.Count(Engine::Log::Level::Error, r.Summary()), 1) << r.Summary();
        // The new store works, and opens again untouched.
        store.Set("after", "1");
        EXPECT_EQ(store.Get("after"), "1");
    }
}

TEST(DamagedStore, ASoundStoreIsOpenedUntouched) {
    TestSupport::TempDir dir;
    Fill(dir.Path());
    Engine::Log::Capture log;
    SqlitePreferenceStore store(dir.Path());
    EXPECT_FALSE(store.Recovery());
    EXPECT_EQ(static_cast<int>(store.Entries().size()), kEntries);
    EXPECT_TRUE(SetAside(dir.Path()).empty());
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0);
}

TEST(DamagedStore, NothingSetAsideIsEverOverwritten) {
    TestSupport::TempDir dir;
    const std::string file = dir.File(SqlitePreferenceStore::kFileName);
    std::set<std::string> kept;
    for (int i = 0; i < 3; ++i) {
        // Each round writes a different letter, x then y then z, so the contents show which round
        // a kept file came from. The store of the previous round is already destroyed when the
        // file is written again.
        std::ofstream(file, std::ios::trunc) << std::string(8192, static_cast<char>('x' + i));
        SqlitePreferenceStore store(dir.Path());
        ASSERT_TRUE(store.Recovery());
        // The rounds can easily fall within one second, so the time alone does not keep the names
        // apart. A repeated name would collapse in the set and leave fewer than 3.
        kept.insert(store.Recovery()->keptAs);
    }
    EXPECT_EQ(kept.size(), 3u) << "three damaged files, three names";
    int i = 0;
    // The set iterates in text order, and the expected letter advances with it. The test therefore
    // also requires later names to sort after earlier ones.
    for (const std::string& name : kept) {
        std::ifstream in(name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, std::string(8192, static_cast<char>('x' + i++))) << name;
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
