/*
 * Runs `saves dump` on temporary folders and compares its output, one JSON object per line, with
 * what was stored. One test has no store to read, the other writes entries through
 * SqlitePreferenceStore first. Both also look at the folder afterwards, since a dump must leave
 * nothing behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

// The ordered JSON type keeps the keys as printed; a line that is not valid JSON throws and fails
// the test.
std::vector<nlohmann::ordered_json> Lines(const std::string& out) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

TEST(SavesDump, WithoutAStoreItPrintsNothingAndCreatesNothing) {
    TestSupport::TempDir dir;
    const auto result = TestSupport::RunGorvex({"saves", "dump", "--data-dir", dir.Path()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    const auto missing = TestSupport::RunGorvex({"saves", "dump", "--data-dir", dir.File("none")});
    EXPECT_EQ(missing.exitCode, 0) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
}

TEST(SavesDump, EveryEntrySortedByKeyWithTheStoredTextAsValue) {
    TestSupport::TempDir dir;
    const std::string player = R"({"giftRewardedDTO":{"timeOpen":-86400.0},"resources":{"Dollars":1.5}})";
    {
        // The inner block closes the store before the dump reads it and the folder is listed.
        Engine::SqlitePreferenceStore store(dir.Path());
        store.Set("PlayerData", player);
        store.Set("GameTime", R"({"time":0.0,"startGameTimeString":"-8584915348854775808"})");
        store.Set("vibro", "1");
        // The newline must come out escaped, or this entry would break into two lines. The key
        // also shows the byte order: "odd" sorts after "PlayerData" because capitals come first.
        store.Set("odd \"key\"\n", "tab\there \xff");
    }
    const auto result = TestSupport::RunGorvex({"saves", "dump", "--data-dir", dir.Path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[0]["key"], "GameTime");
    EXPECT_EQ(lines[1]["key"], "PlayerData");
    EXPECT_EQ(lines[1]["value"], player);  // the stored text itself, key order and numbers included
    EXPECT_EQ(lines[2]["key"], "odd \"key\"\n");
    EXPECT_EQ(lines[2]["value"], "tab\there \xef\xbf\xbd");  // a byte that is not UTF-8 shows as U+FFFD
    EXPECT_EQ(lines[3]["key"], "vibro");
    for (const auto& line : lines) EXPECT_EQ(line.size(), 2u);
    // Checks the raw text: "key" comes first, with no spaces between the tokens.
    EXPECT_EQ(result.out.substr(0, 15), R"({"key":"GameTim)");
    // Read-only: still just the database file.
    std::vector<std::string> names;
    // A journal or other side file left by the dump would show up in this list.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{Engine::SqlitePreferenceStore::kFileName});
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
