/*
 * Checks that the bundled animator controllers load and agree in timing with the gameplay
 * configuration, then breaks the data one way at a time and checks the reported lines. The
 * broken-data tests edit a ContentCopy, a temporary copy of the data folder, so the source data
 * stays untouched. Each BrokenCase goes through one edit into LoadGameConfig, which must return no
 * assets and exactly one line. The last test breaks three controllers together and also checks the
 * order of the lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentCopy.h"
#include "content/GameConfigLoader.h"
#include "support/CaseName.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using nlohmann::json;
using TestSupport::ContentCopy;

// Marks removal: ContentCopy::Edit tests is_discarded() and erases the member or array element
// instead of assigning. A JSON null would not do, since Edit would write it into the file as a
// value.
const json kRemove = json(json::value_t::discarded);

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

TEST(AnimatorLoader, TheBundledControllersAreLoadedWithTheRestOfTheContent) {
    const auto result = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(result.Ok()) << Lines(result.problems);
    for (const char* name : {"avatar", "gates", "wolf", "boar", "bear"}) {
        SCOPED_TRACE(name);
        // The ASSERT ends the whole test at the first missing name, so the dereference after it
        // and the later at() calls for the avatar and the monsters find their entries.
        auto it = result.assets->animators.find(name);
        ASSERT_TRUE(it != result.assets->animators.end()) << "no controller " << name;
        EXPECT_EQ(it->second->name, name);
    }
    // The swing of the avatar is as long as its attack at speed 1, and sped up by "AttackSpeed".
    const Engine::AnimatorController& avatar = *result.assets->animators.at("avatar");
    // at() checks the index: a negative result of FindState would become a huge std::size_t and
    // throw, which fails the test instead of reading outside the states.
    const auto& attack = avatar.states.at(static_cast<std::size_t>(avatar.FindState(Engine::Animator::StringToHash("Attack"))));
    const auto& character = result.assets->gameConfig->CharacterConfig();
    EXPECT_FLOAT_EQ(attack.length, character.AttackAnimationDelay() + character.IdleDelayAfterAttackTimer());
    // speedParameter is an index into the controller's parameters, so it is resolved through that
    // list before the name is compared.
    EXPECT_EQ(avatar.parameters.at(static_cast<std::size_t>(attack.speedParameter)).name, "AttackSpeed");
    // A monster's attack lasts as long as its kind's.
    for (const char* kind : {"wolf", "boar", "bear"}) {
        const Engine::AnimatorController& monster = *result.assets->animators.at(kind);
        const int state = monster.FindState(Engine::Animator::StringToHash("Attack"));
        // The operator[] below does not check its index, so a missing state has to end the test
        // here.
        ASSERT_GE(state, 0) << kind;
        EXPECT_FLOAT_EQ(monster.states[static_cast<std::size_t>(state)].length,
                        result.assets->FindEnemyInfo(kind)->AttackTime())
            << kind;
    }
}

// One way to break the data: value is written at the JSON pointer in file, or the pointer's target
// is removed when value is kRemove.
struct BrokenCase {
    const char* name;
    const char* file;
    const char* pointer;
    json value;
    std::string expected;  // the one problem line, or its start when it ends in "..."
    // GoogleTest finds this through argument-dependent lookup and shows the case by its name;
    // without it the object would be printed as raw bytes.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenAnimatorTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenAnimatorTest, ReportsOneLineNamingFilePathValueAndRule) {
    const BrokenCase& c = GetParam();
    ContentCopy content;
    content.Edit(c.file, c.pointer, c.value);
    const auto result = Content::LoadGameConfig(content.Path());
    EXPECT_EQ(result.assets, nullptr);
    // One broken value must give one line, with no follow-up complaints from other checks. The
    // ASSERT also guards the use of problems[0] below.
    ASSERT_EQ(result.problems.size(), 1u) << Lines(result.problems);
    // The three dots are cut off but a space before them stays: "does not test a Trigger ..."
    // requires the line to match up to and including the space after "Trigger".
    if (c.expected.ends_with("..."))
        EXPECT_TRUE(result.problems[0].starts_with(c.expected.substr(0, c.expected.size() - 3))) << result.problems[0];
    else
        EXPECT_EQ(result.problems[0], c.expected);
}

// Pointers address array elements by position, so inserting or reordering states, transitions or
// parameters in the bundled files changes what these cases break. The place reported can differ
// from the place edited: removing /transitions/11/exitTime is reported at that transition's
// conditions, and giving boar the skin "skin_wolf" is reported at wolf.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenAnimatorTest,
    ::testing::Values(
        BrokenCase{"UnknownState", "animation/avatar.json", "/transitions/2/to", "Jump",
                   "animation/avatar.json: /transitions/2/to: \"Jump\": must name a state of /states"},
        BrokenCase{"DefaultState", "animation/gates.json", "/defaultState", "Open",
                   "animation/gates.json: /defaultState: \"Open\": must name a state of /states"},
        BrokenCase{"DuplicateState", "animation/avatar.json", "/states/6", json{{"name", "Idle"}, {"length", 1}},
                   "animation/avatar.json: /states/6/name: \"Idle\": is declared twice; state names are unique"},
        BrokenCase{"ZeroLength", "animation/avatar.json", "/states/0/length", 0,
                   "animation/avatar.json: /states/0/length: 0: must be > 0"},
        BrokenCase{"EventOutsideTheClip", "animation/wolf.json", "/states/2/events/1/time", 1.5,
                   "animation/wolf.json: /states/2/events/1/time: 1.5: must be between 0 and 1"},
        BrokenCase{"EventWithoutFunction", "animation/wolf.json", "/states/2/events/1/function", "",
                   "animation/wolf.json: /states/2/events/1/function: \"\": must not be empty"},
        BrokenCase{"SpeedFromATrigger", "animation/avatar.json", "/states/3/speedParameter", "Attack",
                   "animation/avatar.json: /states/3/speedParameter: \"Attack\": must name a Float of /parameters"},
        BrokenCase{"UnknownParameter", "animation/avatar.json", "/transitions/2/conditions/0/parameter", "Jump",
                   "animation/avatar.json: /transitions/2/conditions/0/parameter: \"Jump\": must name a parameter "
                   "of /parameters"},
        BrokenCase{"ModeForAnotherType", "animation/avatar.json", "/transitions/0/conditions/0/mode", "Greater",
                   "animation/avatar.json: /transitions/0/conditions/0/mode: \"Greater\": does not test a Trigger ..."},
        BrokenCase{"UnknownMode", "animation/avatar.json", "/transitions/0/conditions/0/mode", "Whenever",
                   "animation/avatar.json: /transitions/0/conditions/0/mode: \"Whenever\": must be one of If, IfNot, "
                   "Greater, Less, Equals, NotEqual"},
        BrokenCase{"ParameterType", "animation/avatar.json", "/parameters/6/type", "Double",
                   "animation/avatar.json: /parameters/6/type: \"Double\": must be one of Float, Int, Bool, Trigger"},
        BrokenCase{"TakenAtEveryStep", "animation/avatar.json", "/transitions/11/exitTime", kRemove,
                   "animation/avatar.json: /transitions/11/conditions: (missing): a transition needs conditions or "
                   "an exitTime, ..."},
        BrokenCase{"ToSelfFromAState", "animation/avatar.json", "/transitions/2/toSelf", true,
                   "animation/avatar.json: /transitions/2/toSelf: true: only a transition without \"from\" may take "
                   "it"},
        BrokenCase{"UnknownField", "animation/avatar.json", "/states/0/looping", true,
                   "animation/avatar.json: /states/0/looping: true: unknown field"},
        // What the game sets must be there, with its type.
        BrokenCase{"CharacterTrigger", "animation/avatar.json", "/parameters/5/type", "Bool",
                   "animation/avatar.json: /parameters: (no Trigger \"Splash\"): needs it: the avatar's animation "
                   "sets it"},
        BrokenCase{"GatesTriggerType", "animation/gates.json", "/parameters/1/type", "Bool",
                   "animation/gates.json: /parameters: (no Trigger \"FlyUp\"): needs it: the gates' opening sets it"},
        BrokenCase{"SharedSkin", "config/monsters.json", "/enemyInfos/boar/skin", "skin_wolf",
                   "config/monsters.json: /enemyInfos/wolf/skin: \"skin_wolf\": is the skin of boar too; each monster "
                   "kind needs a skin of its own, which plays the kind's animator controller"}),
    TestSupport::CaseName());

// A file that cannot be parsed must not be reported as missing too, so three bad controllers give
// three lines, not four. The unreadable file comes first, then the avatar before the wolf,
// although the wolf's file is removed first.
TEST(AnimatorLoader, MissingAndUnreadableControllersAreReportedOnce) {
    ContentCopy content;
    std::filesystem::remove(std::filesystem::path(content.Path()) / "animation" / "wolf.json");
    std::filesystem::remove(std::filesystem::path(content.Path()) / "animation" / "avatar.json");
    content.WriteText("animation/gates.json", "{\"states\": ");
    const auto result = Content::LoadGameConfig(content.Path());
    EXPECT_EQ(result.assets, nullptr);
    ASSERT_EQ(result.problems.size(), 3u) << Lines(result.problems);
    EXPECT_TRUE(result.problems[0].starts_with("animation/gates.json: /: (file): is not valid JSON: "))
        << result.problems[0];
    EXPECT_EQ(result.problems[1], "animation/avatar.json: /: (missing): needs a controller for the avatar's skin");
    EXPECT_EQ(result.problems[2],
              "animation/wolf.json: /: (missing): needs a controller for the monster kind config/monsters.json "
              "/enemyInfos/wolf");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
