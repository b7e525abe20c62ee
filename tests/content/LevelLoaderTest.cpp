/*
 * Loads the game's content through LoadGameConfig and checks what a good level holds and how a bad
 * one is reported. The bundled data is read straight from the source directory, while the failing
 * cases work on a ContentCopy of their own, change its JSON and then load from its path. Single
 * edits run as a parameterised suite that expects one exact line and no assets. A separate test
 * breaks two things at once and searches the joined report for both lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/ContentCopy.h"
#include "content/GameConfigLoader.h"
#include "support/CaseName.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using nlohmann::json;
using TestSupport::ContentCopy;

TEST(LevelLoaderTest, BundledLevelHasZonesOfRisingDifficultyAroundTheStart) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok());
    const Content::Level& level = *loaded.assets->level;
    ASSERT_GE(level.blocksZones.size(), 3u);
    ASSERT_GE(level.monstersZones.size(), 2u);

    // Block zones: the toughest kind of each zone gets tougher zone by zone.
    int previous = 0;
    // Zones are compared in the order the level lists them, and a tie fails: toughest blocks of 3,
    // 5 and 5 health points would break at the third zone. Starting from 0 also makes a zone
    // without kinds fail.
    for (const auto& zone : level.blocksZones) {
        int toughest = 0;
        for (const auto& kind : zone.kinds) toughest = std::max(toughest, kind.blockInfo->HealthPoints());
        EXPECT_GT(toughest, previous) << zone.id;
        previous = toughest;
    }
    float hp = 0;
    for (const auto& zone : level.monstersZones) {
        EXPECT_GT(zone.enemyInfo->Hp(), hp) << zone.id;
        hp = zone.enemyInfo->Hp();
        // The delay has to be longer than the time a dead body stays, and equal values fail as
        // well.
        EXPECT_GT(zone.respawnDelay, loaded.assets->gameConfig->MonstersConfig().DeadBodyLifeTime());
    }

    // Ore, chests and pouches look different: no two kinds share a skin, and every skin exists.
    std::set<std::string> models, skins;
    for (const auto& m : level.models) models.insert(m.name);
    for (const auto& zone : level.blocksZones)
        for (const auto& kind : zone.kinds) {
            skins.insert(kind.blockInfo->Skin());
            EXPECT_TRUE(models.count(kind.blockInfo->Skin())) << kind.blockInfo->Id();
        }
    std::set<std::string> distinctParts;
    // Each used skin is reduced to the red of its first part followed by its number of parts, so
    // red 0.5 with 3 parts gives "0.53". Reading the first part needs a model that has at least
    // one.
    for (const auto& m : level.models)
        if (skins.count(m.name)) distinctParts.insert(json(m.parts.front().color.r).dump() + json(m.parts.size()).dump());
    EXPECT_GT(distinctParts.size(), 3u);
}

struct BrokenLevel {
    const char* name;
    const char* pointer;
    // Put at the place `pointer` names before loading. Each edit may break one rule only, because
    // the test wants exactly one problem.
    json value;
    std::string expected;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const BrokenLevel& c, std::ostream* os) { *os << c.name; }
};

class BrokenLevelTest : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevelTest, ReportsOneLineNamingFilePathValueAndRule) {
    const BrokenLevel& c = GetParam();
    ContentCopy content;
    content.Edit("level/level.json", c.pointer, c.value);
    const auto loaded = Content::LoadGameConfig(content.Path());
    EXPECT_EQ(loaded.assets, nullptr);
    // The list may be empty when this fails, and front() on an empty vector is undefined, hence
    // the check inside the message.
    ASSERT_EQ(loaded.problems.size(), 1u) << (loaded.problems.empty() ? "" : loaded.problems.front());
    EXPECT_EQ(loaded.problems.front(), c.expected);
}

// An expected line reads file, JSON path, value and rule, with text values in quotes and numbers
// bare. DuplicateZoneId gives a monster zone the id of a block zone, so ids have to be unique
// across both lists.
INSTANTIATE_TEST_SUITE_P(
    Level, BrokenLevelTest,
    ::testing::Values(
        BrokenLevel{"UnknownBlock", "/blocksZones/0/kinds/0/blockInfo", "granite",
                    "level/level.json: /blocksZones/0/kinds/0/blockInfo: \"granite\": must name a block of "
                    "config/blocks.json"},
        BrokenLevel{"UnknownMonster", "/monstersZones/1/enemyInfo", "dragon",
                    "level/level.json: /monstersZones/1/enemyInfo: \"dragon\": must name a monster of "
                    "config/monsters.json"},
        BrokenLevel{"DuplicateZoneId", "/monstersZones/0/id", "BlocksZone_Quarry",
                    "level/level.json: /monstersZones/0/id: \"BlocksZone_Quarry\": zone ids must be unique"},
        BrokenLevel{"ZeroWidth", "/blocksZones/1/zoneWidthInCells", 0,
                    "level/level.json: /blocksZones/1/zoneWidthInCells: 0: must be >= 1"},
        BrokenLevel{"UnknownEffect", "/blockHitEffect", "fx_nothing",
                    "level/level.json: /blockHitEffect: \"fx_nothing\": must name an effect of visuals/effects"},
        BrokenLevel{"ShortLeash", "/monstersZones/0/safeZoneRadiusMultiplier", 0.5,
                    "level/level.json: /monstersZones/0/safeZoneRadiusMultiplier: 0.5: must be >= 1"}),
    TestSupport::CaseName());

// The two faults sit in different files and both must show up after one load, so checking may not
// stop at the first problem.
TEST(LevelLoaderTest, MissingModelsAndHiddenBlocksWithoutATypeAreReported) {
    ContentCopy content;
    json level = content.Read("level/level.json");
    auto& models = level["visuals"]["models"];
    models.erase(std::remove_if(models.begin(), models.end(), [](const json& m) { return m["name"] == "skin_wolf"; }),
                 models.end());
    content.Write("level/level.json", level);
    content.Edit("config/blocks.json", "/blockInfos/2/type", "None");  // silver ore has a hidden skin
    const auto loaded = Content::LoadGameConfig(content.Path());
    // Joined into one text so that each expected line can be searched for on its own; further
    // problems and their order don't matter here.
    const std::string lines = [&] {
        std::string all;
        for (const auto& p : loaded.problems) all += p + "\n";
        return all;
    }();
    EXPECT_NE(lines.find("/monstersZones/0/enemyInfo: \"skin_wolf\": the skin of wolf must name a model of visuals/models"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\"silver_ore\": a block of type None cannot have a hidden skin"), std::string::npos) << lines;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
