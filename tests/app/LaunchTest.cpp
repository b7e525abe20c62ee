// Whole launches of the built game, as a player's device runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/ContentCopy.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

using TestSupport::RunGorvex;

// key -> stored text, read through `gorvex saves dump`.
std::map<std::string, std::string> Dump(const std::string& dataDir) {
    auto result = RunGorvex({"saves", "dump", "--data-dir", dataDir});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::map<std::string, std::string> entries;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) {
        auto entry = nlohmann::json::parse(line);
        entries[entry["key"].get<std::string>()] = entry["value"].get<std::string>();
    }
    return entries;
}

TEST(Launch, FirstLaunchSavesTheClockAndThePlayerButNotTheSettings) {
    TestSupport::TempDir data;
    auto first = RunGorvex({"--headless", "--frames", "3", "--data-dir", data.Path()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto stored = Dump(data.Path());
    EXPECT_TRUE(stored.count("GameTime"));
    ASSERT_TRUE(stored.count("PlayerData"));
    EXPECT_FALSE(stored.count("SettingsData")) << "settings are written only when changed";
    EXPECT_TRUE(stored.count("CharacterStatus")) << "the avatar's health is set while it is set up";
    for (const char* building : {"ShopB", "Shop_A", "AutoMineBuildingA", "AutoMineBuildingB", "AutoMineBuildingB_Zone1"})
        EXPECT_TRUE(stored.count(building)) << building << ": a building without a record creates and saves one";
    auto player = nlohmann::json::parse(stored["PlayerData"]);
    EXPECT_EQ(player["resources"]["Gems"], 0.0);
    EXPECT_EQ(player["hardMoney"], 50) << "a new player carries the old-style balance";

    // Options may come before the subcommand as well as after it.
    auto before = RunGorvex({"--data-dir", data.Path(), "saves", "dump"});
    EXPECT_EQ(before.exitCode, 0);
    EXPECT_FALSE(before.out.empty());

    // The migration happens in memory at the next load; the document keeps the old
    // field until the player is next saved for a change of the model.
    auto second = RunGorvex({"--headless", "--frames", "3", "--data-dir", data.Path()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Dump(data.Path())["PlayerData"], stored["PlayerData"]);
}

TEST(Launch, BrokenContentStopsTheGameBeforeAnythingIsSaved) {
    TestSupport::ContentCopy content;
    content.Edit("config/specs.json", "/specLevelsPerBuildingLevel", 0);
    TestSupport::TempDir data;
    auto result = RunGorvex({"--headless", "--frames", "3", "--content", content.Path(), "--data-dir", data.Path()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("config/specs.json"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("/specLevelsPerBuildingLevel"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(data.Path())) << "no save document is written";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
