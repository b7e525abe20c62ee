/*
 * Loads the map content and checks it from two sides: the shipped data must hold the expected
 * buildings, mines, gates and zones and build into a scene, and edited copies must be refused with
 * a fitting problem line. Both tests go through LoadMapContent with the same level limit. The
 * first walks the loaded entries and sorts them by variant type before building the map; the
 * second makes a fresh ContentCopy for each broken field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/BuildingsLoader.h"
#include "content/ContentCopy.h"
#include "content/GameConfigLoader.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/Map.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

namespace {

// The text expected in the lvlupCosts case below, "one price per level below 5", repeats this
// number, so the two have to change together.
constexpr int kMaxBuildingsLevel = 5;

// Matches a fragment anywhere in any of the lines, so callers need not spell out the file name or
// the full wording. An empty list gives false.
bool HasProblem(const Content::MapContentLoadResult& result, const std::string& fragment) {
    return std::any_of(result.problems.begin(), result.problems.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

}  // namespace

TEST(BuildingsContent, TheShippedMapHoldsEveryKnownBuildingItsMinesAndFiveGatedZones) {
    const auto result = Content::LoadMapContent(GORVEX_SOURCE_DATA_DIR, kMaxBuildingsLevel);
    ASSERT_TRUE(result.Ok()) << result.problems.front();
    std::set<std::string> specIds;
    std::map<std::string, Model::ResourceType> mines;
    int gates = 0;
    for (const auto& entry : result.content->buildings) {
        // An entry is a variant, and whatever is not a SpecBuildingContent is counted as a gate,
        // so a further alternative would raise that count.
        if (const auto* spec = std::get_if<Content::SpecBuildingContent>(&entry)) {
            specIds.insert(spec->texts.id);
            if (spec->kind == Content::SpecBuildingContent::Kind::AutoMine) mines[spec->texts.id] = spec->resourceType;
        } else {
            ++gates;
        }
    }
    // The set ignores order and repeats: it holds twelve ids, seven of them the mines compared
    // below, the other five shops.
    EXPECT_EQ(specIds, (std::set<std::string>{"AutoMineBuildingA", "AutoMineBuildingB", "AutoMineBuildingB_Zone1",
                                              "ShopB", "Shop_A", "AutoMineBuildingA_Zone1", "Shop_Forge",
                                              "AutoMineBuildingA_Zone2", "Shop_Ridge", "AutoMineBuildingB_Zone3",
                                              "Shop_Shrine", "AutoMineBuildingA_Zone4"}));
    const std::map<std::string, Model::ResourceType> expectedMines{
        {"AutoMineBuildingA", Model::ResourceType::Dollars},       {"AutoMineBuildingB", Model::ResourceType::Meat},
        {"AutoMineBuildingB_Zone1", Model::ResourceType::Meat},    {"AutoMineBuildingA_Zone1", Model::ResourceType::Dollars},
        {"AutoMineBuildingA_Zone2", Model::ResourceType::Dollars}, {"AutoMineBuildingB_Zone3", Model::ResourceType::Meat},
        {"AutoMineBuildingA_Zone4", Model::ResourceType::Dollars}};
    EXPECT_EQ(mines, expectedMines);
    EXPECT_EQ(gates, 4);
    EXPECT_EQ(result.content->mapZones.size(), 5u);

    // It builds: every look it names exists.
    Engine::Scene scene;
    auto& map = Content::BuildMap(scene, *result.content);
    EXPECT_EQ(map.Buildings().size(), result.content->buildings.size());
    EXPECT_NE(map.GetMainBuilding(), nullptr);
    scene.Clear();
}

TEST(BuildingsContent, EveryBrokenFieldIsOneProblemLine) {
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* expected;
    };
    // The edits replace existing values except the last, which adds a member the loader does not
    // know. The lvlupCosts case leaves a list with a single price, too short for a limit of 5.
    const Case cases[] = {
        {"/buildings/0/id", "Shop_C", "/buildings/0/id: Shop_C: must be one of"},
        {"/buildings/2/resourceType", "Coins", "a mine produces Dollars or Meat"},
        {"/buildings/0/specInfos/0/type", "MoneyMineSpeed", "only the avatar's specs"},
        {"/buildings/0/skins/0", "no_such_look", "no_such_look: must name one of the file's models"},
        {"/buildings/1/id", "ShopB", "/buildings/1/id: ShopB: must be unique"},
        {"/mapZones/1/gates/0", "Gates_None", "must name a gates entry"},
        {"/buildings/0/lvlupCosts", nlohmann::json::array({{{"Dollars", 1}, {"Meat", 0}, {"Coins", 0}, {"Gems", 0}}}),
         "needs the purchase and one price per level below 5"},
        {"/buildings/0/colour", "red", "colour"},
    };
    for (const Case& c : cases) {
        // Created inside the loop so that edits do not pile up: each load sees one broken field in
        // otherwise bundled data.
        TestSupport::ContentCopy copy;
        copy.Edit(Content::kBuildingsFile, c.pointer, c.value);
        const auto result = Content::LoadMapContent(copy.Path(), kMaxBuildingsLevel);
        EXPECT_FALSE(result.Ok()) << c.pointer;
        EXPECT_EQ(result.content, nullptr);
        // The message is built only on failure, when the list may be empty, so front() is guarded.
        EXPECT_TRUE(HasProblem(result, c.expected)) << c.pointer << ": "
                                                    << (result.problems.empty() ? "" : result.problems.front());
    }
}

}  // namespace GORVEX_TEST_FILE
