// The bundled level's tutorial and the checks the level file's tutorial section gets.
#include <gtest/gtest.h>

#include <set>

#include "content/BuildingsLoader.h"
#include "content/ContentCopy.h"
#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "content/MapBuilder.h"
#include "config/RewardedAdsConfig.h"
#include "support/CaseName.h"
#include "ui/Interface.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Content::LevelTutorialStep;
using TestSupport::ContentCopy;

// Reads the shipped content rather than a fixture, so an edit to the level file can fail here with
// no change to code. Order is checked by comparing positions in the chain, which leaves room for
// other steps between the lessons.
TEST(TutorialContent, TheBundledChainGuidesMiningUploadAMonsterAndTheFirstBuildings) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    ASSERT_TRUE(loaded.assets->level->tutorial);
    const Content::LevelTutorial& tutorial = *loaded.assets->level->tutorial;
    using Kind = LevelTutorialStep::Kind;
    // Gives the index of the first step of a kind, so a kind that occurs several times is placed
    // by its earliest step; -1 stands for a kind that the chain does not have.
    auto position = [&](Kind kind) {
        for (std::size_t i = 0; i < tutorial.steps.size(); ++i)
            if (tutorial.steps[i].kind == kind) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(position(Kind::PlaceCharacter), 0);
    EXPECT_LT(position(Kind::PlayerTrigger), position(Kind::WaitForDamageInBlocksZone));
    EXPECT_LT(position(Kind::WaitForDamageInBlocksZone), position(Kind::WaitingForResourcesCollection));
    EXPECT_LT(position(Kind::WaitingForResourcesCollection), position(Kind::WaitingForMonsterDeath));
    ASSERT_GE(tutorial.messages.size(), Content::kTutorialMessageCount);
    // A message without parts is measured by its single text, any other by each part on its own.
    // The conditional yields a temporary vector, which the range-for keeps alive for the whole
    // loop. size() counts bytes, so a character outside ASCII takes more than one of the 80.
    for (const auto& m : tutorial.messages)
        for (const std::string& text : m.parts.empty() ? std::vector<std::string>{m.text} : m.parts)
            EXPECT_LE(text.size(), 80u) << "short hints: " << text;

    // Save points after each lesson; analytics names unique.
    int savePoints = 0;
    std::set<std::string> names;
    for (const auto& step : tutorial.steps) {
        savePoints += step.isSaved ? 1 : 0;
        // Only steps that report to analytics need a name of their own; insert gives second ==
        // false when an earlier reporting step already used the name.
        if (step.isAnalyticReport) {
            EXPECT_TRUE(names.insert(step.analyticsEventName).second) << step.analyticsEventName;
        }
    }
    EXPECT_GE(savePoints, 3);

    // Building steps name real buildings and never collide with the free steps' positions.
    const auto map = Content::LoadMapContent(GORVEX_SOURCE_DATA_DIR,
                                             loaded.assets->gameConfig->SpecsConfig().MaxBuildingsLevel());
    // Must stop the test here, because map.content is dereferenced just below.
    ASSERT_TRUE(map.Ok());
    std::set<std::string> ids;
    // The entries are variants of building types. The generic lambda is instantiated for each
    // alternative, so a new building type must also have texts.id for this to compile.
    for (const auto& entry : map.content->buildings)
        std::visit([&](const auto& b) { ids.insert(b.texts.id); }, entry);
    std::set<std::int32_t> uniqueIds;
    for (const auto& step : tutorial.buildingSteps) {
        // The same lower bound that the loader enforces, as the IdOfTheManager case below shows
        // with 0.
        EXPECT_GE(step.uniqueId, 1);
        EXPECT_TRUE(uniqueIds.insert(step.uniqueId).second);
        // A WaitForBuilding step is exempt from naming a building, but its gates are checked like
        // those of the other kinds.
        if (step.kind != Content::LevelTutorialBuildingStep::Kind::WaitForBuilding) {
            EXPECT_TRUE(ids.count(step.building)) << step.building;
        }
        for (const auto& gate : step.gates) EXPECT_TRUE(ids.count(gate)) << gate;
    }

    // The HUD and the offers come once the chain is done.
    std::string error;
    const auto layout = UI::InterfaceLayout::Load(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json", error);
    ASSERT_TRUE(error.empty()) << error;
    // Finishing the last step stores the number of steps as progress, so this is the value at
    // which the chain is over. Adding or removing a linear step means changing both this layout
    // value and the one in the rewarded ads configuration.
    EXPECT_EQ(layout.initializedAfterTutorialStep, static_cast<int>(tutorial.steps.size()));
    EXPECT_EQ(loaded.assets->gameConfig->RewardedAdsConfig().InitializedAfterTutorialStep(),
              static_cast<int>(tutorial.steps.size()));
}

// The trigger that sends the player on to the rocks must catch the avatar wherever it mines
// them from: the avatar goes for a rock within its attack reach of the rock, so every spot
// within that reach of a cell of the tutorial's zone lies inside the trigger (which meets the
// avatar's body, not its centre). Each step that waits for something shows what it waits for.
TEST(TutorialContent, TheTriggerToTheRocksCoversEverySpotTheyAreMinedFromAndEveryWaitSaysWhatItWaitsFor) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    const Content::LevelTutorial& tutorial = *loaded.assets->level->tutorial;
    const auto& zone = tutorial.blocksZone;
    const float cell = loaded.assets->gameConfig->BlocksConfig().GenerationCellSize();
    const float reach = loaded.assets->gameConfig->CharacterConfig().AttackRadius();
    constexpr float kBodyRadius = 0.5f;
    using Kind = LevelTutorialStep::Kind;
    const LevelTutorialStep* trigger = nullptr;
    // The loop runs on after a match, so with several PlayerTrigger steps the last one is the one
    // measured.
    for (const auto& step : tutorial.steps)
        if (step.kind == Kind::PlayerTrigger) trigger = &step;
    ASSERT_NE(trigger, nullptr);
    for (int x = 0; x < zone.zoneWidthInCells; ++x)
        for (int z = 0; z < zone.zoneHeightInCells; ++z) {
            // Cell centres are spread evenly around the zone's position: a width of 4 gives
            // offsets of -1.5, -0.5, 0.5 and 1.5 cells, a width of 3 gives -1, 0 and 1.
            const Engine::Vector3 rock = zone.position + Engine::Vector3((x - (zone.zoneWidthInCells - 1) * 0.5f) * cell, 0,
                                                                          (z - (zone.zoneHeightInCells - 1) * 0.5f) * cell);
            // By the triangle inequality no spot within reach of the rock is farther from the
            // trigger than this sum, so one comparison for each cell covers all the spots around
            // it.
            const float farthest = glm::distance(rock, trigger->position) + reach;
            EXPECT_LT(farthest, trigger->radius + kBodyRadius) << "the rock in cell " << x << "_" << z;
        }
    // The steps that wait for the player: a message shows while each waits (its own, or the
    // one the view before it put up).
    int shown = -1;
    // Replays the chain's effect on the overlay: shown holds the message that is up, -1 when none
    // is, and carries over from step to step. The updates come before the check, so a message that
    // a step puts up itself counts for its own wait.
    for (std::size_t i = 0; i < tutorial.steps.size(); ++i) {
        const LevelTutorialStep& step = tutorial.steps[i];
        if (step.waitMessage >= 0) shown = step.waitMessage;
        if (step.kind == Kind::SetupTutorialView && step.uiStep == 0) shown = -1;          // HideTutorial
        // View 2 puts up message 0 and view 3 message 1, hence the subtraction. Views with other
        // numbers leave shown as it was, except 0, which clears it.
        if (step.kind == Kind::SetupTutorialView && (step.uiStep == 2 || step.uiStep == 3)) shown = step.uiStep - 2;
        if (step.kind == Kind::ShowCollectResourcesUi) shown = 2;
        const bool waits = step.kind == Kind::PlayerTrigger || step.kind == Kind::WaitForDamageInBlocksZone ||
                           step.kind == Kind::WaitForScreenClick || step.kind == Kind::WaitingForMonsterDeath ||
                           step.kind == Kind::WaitingForResourcesCollection;
        if (waits) {
            EXPECT_GE(shown, 0) << "step " << i << " waits with nothing on screen";
        }
    }
}

// One way to spoil the level file: a JSON pointer, the value put there, and the full problem line
// the loader must answer with.
struct BrokenTutorial {
    const char* name;
    std::string pointer;
    nlohmann::json value;
    std::string expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of
    // dumping the struct's bytes, which TestNamesTest.cpp forbids.
    friend void PrintTo(const BrokenTutorial& c, std::ostream* os) { *os << c.name; }
};

class BrokenTutorialTest : public ::testing::TestWithParam<BrokenTutorial> {};

// Each case edits its own copy of the content, so the shipped files stay untouched and the cases
// cannot affect one another. A single problem must be enough to withhold the assets altogether.
TEST_P(BrokenTutorialTest, ReportsOneLineNamingFilePathValueAndRule) {
    const BrokenTutorial& c = GetParam();
    ContentCopy content;
    content.Edit("level/level.json", c.pointer, c.value);
    const auto loaded = Content::LoadGameConfig(content.Path());
    EXPECT_EQ(loaded.assets, nullptr);
    // Fatal, because front() on an empty list is undefined; the message guards against the same
    // case. Exactly one line also means that the error sets off no follow-up complaints.
    ASSERT_EQ(loaded.problems.size(), 1u) << (loaded.problems.empty() ? "" : loaded.problems.front());
    EXPECT_EQ(loaded.problems.front(), c.expected);
}

// The cases lean on the shipped level: steps 5, 10 and 14 are addressed by index, another building
// step must already have id 100, another zone must be called BlocksZone_Quarry, and there must be
// 7 messages. Inserting a step or a message there means adjusting the pointers and the expected
// lines here.
INSTANTIATE_TEST_SUITE_P(
    Level, BrokenTutorialTest,
    ::testing::Values(
        BrokenTutorial{"UnknownStepKind", "/tutorial/steps/10/kind", "Dance",
                       "level/level.json: /tutorial/steps/10/kind: \"Dance\": must be one of PlaceCharacter, "
                       "PlayerTrigger, SetupCompass, SetupCompassToMainBuilding, SetupTutorialView, "
                       "SetupTutorialViewWithDelay, ShowCollectResourcesUi, WaitForDamageInBlocksZone, "
                       "WaitForScreenClick, WaitingForMonsterDeath, WaitingForResourcesCollection"},
        // A delayed view of another kind would never finish and hold the chain.
        BrokenTutorial{"DelayedViewThatNeverEnds", "/tutorial/steps/14/uiStep", "Mining",
                       "level/level.json: /tutorial/steps/14/uiStep: \"Mining\": a delayed view step must use "
                       "CollectedResources, the only view it finishes with"},
        BrokenTutorial{"TooFewMessages", "/tutorial/messages",
                       nlohmann::json::array({{{"text", "a"}}, {{"text", "b"}}, {{"text", "c"}}, {{"text", "d"}}}),
                       "level/level.json: /tutorial/messages: 4 messages: the steps show messages 0 to 4"},
        BrokenTutorial{"WaitMessageBeyondTheMessages", "/tutorial/steps/10/waitMessage", 9,
                       "level/level.json: /tutorial/steps/10/waitMessage: 9: must number one of the tutorial's 7 "
                       "messages"},
        BrokenTutorial{"ZoneStepWithoutZone", "/tutorial/blocksZone", nlohmann::json::value_t::discarded,
                       "level/level.json: /tutorial/steps/5/kind: \"WaitForDamageInBlocksZone\": needs the "
                       "tutorial's blocksZone"},
        BrokenTutorial{"IdOfTheManager", "/tutorial/buildingSteps/0/uniqueId", 0,
                       "level/level.json: /tutorial/buildingSteps/0/uniqueId: 0: must be >= 1"},
        BrokenTutorial{"RepeatedId", "/tutorial/buildingSteps/1/uniqueId", 100,
                       "level/level.json: /tutorial/buildingSteps/1/uniqueId: 100: building step ids must be "
                       "unique"},
        BrokenTutorial{"ZoneIdTaken", "/tutorial/blocksZone/id", "BlocksZone_Quarry",
                       "level/level.json: /tutorial/blocksZone/id: \"BlocksZone_Quarry\": zone ids must be unique"}),
    TestSupport::CaseName());

}  // namespace GORVEX_TEST_FILE
