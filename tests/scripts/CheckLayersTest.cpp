// scripts/check-layers.sh on small source trees laid out by the real layer list: which includes
// it names and how, and that the real tree passes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

namespace fs = std::filesystem;

// The data folder lies directly under the source root, so its parent leads to both scripts/ and
// src/.
const fs::path kSourceRoot = fs::path(GORVEX_SOURCE_DATA_DIR).parent_path();

struct CheckRun {
    // Stays -1 when the command can't be started or doesn't exit by itself, so it matches neither
    // the 0 nor the 1 that the tests expect.
    int exitCode = -1;
    std::string out;
};

// Runs the check over `srcDir`, its report (standard output) and exit status.
CheckRun RunCheck(const fs::path& srcDir) {
    // The single quotes keep a path with spaces in one piece. Standard error is dropped, so `out`
    // holds the report alone and can be compared as a whole.
    const std::string command =
        "bash '" + (kSourceRoot / "scripts" / "check-layers.sh").string() + "' '" + srcDir.string() + "' 2>/dev/null";
    CheckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    // The output has been read to its end by now, so the script isn't stopped by a closed pipe.
    // pclose returns a wait status, not the exit code, which has to be taken out of it with the
    // macros below.
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// One source file with one include, and the exact report the check should give for it.
struct LayerCase {
    const char* name;
    const char* file;      // under src/
    const char* line;      // the file's only line
    const char* expected;  // the report, "" when the include keeps the order
};

// GoogleTest finds this overload by its name and prints the case's name with it, instead of the
// bytes of the struct.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerCheck : public ::testing::TestWithParam<LayerCase> {};

// Builds a tree of just the layer list and the case's file, so the report can speak of nothing
// else. The expected text is compared in full, down to the newline at its end.
TEST_P(LayerCheck, NamesEachIncludeThatReachesUp) {
    const LayerCase& c = GetParam();
    TestSupport::TempDir dir;
    const fs::path src = fs::path(dir.Path()) / "src";
    fs::create_directories(src);
    // The real list is copied rather than imitated, so moving a folder or file to another layer
    // there can change what these cases should expect.
    fs::copy_file(kSourceRoot / "src" / "CMakeLists.txt", src / "CMakeLists.txt");
    fs::create_directories((src / c.file).parent_path());
    std::ofstream(src / c.file) << "#pragma once\n" << c.line << "\n";

    const CheckRun run = RunCheck(src);
    EXPECT_EQ(run.out, c.expected) << c.name;
    // Looks at the first character of the expected report: an empty string gives 0, so exit 0 is
    // expected, and any text gives exit 1.
    EXPECT_EQ(run.exitCode, *c.expected ? 1 : 0) << c.name << "\n" << run.out;
}

// Several rules are tried in both directions: a lower layer including a higher one is reported,
// the reverse gives an empty report. Reports quote the include with double quotes even where the
// file uses angle brackets. A file in a folder of no layer gets a report without a line number,
// since the file itself is at fault and not its include.
INSTANTIATE_TEST_SUITE_P(
    Rules, LayerCheck,
    ::testing::Values(
        LayerCase{"WorldReachingAPopup", "gameplay/world/Zone.cpp", "#include \"ui/popups/DeathPopup.h\"",
                  "src/gameplay/world/Zone.cpp:2: includes \"ui/popups/DeathPopup.h\" of layer ui from layer "
                  "gameplay, which is below it\n"},
        LayerCase{"PopupReachingTheWorld", "ui/popups/Popup.cpp", "#include \"gameplay/world/Zone.h\"", ""},
        // A file listed on its own belongs to its layer, not its folder's, both ways.
        LayerCase{"WorldViewReachingAScreen", "gameplay/views/WorldViews.h", "#include \"ui/screens/GameScreen.h\"",
                  "src/gameplay/views/WorldViews.h:2: includes \"ui/screens/GameScreen.h\" of layer ui from layer "
                  "gameplay, which is below it\n"},
        LayerCase{"ScreenReachingAWorldView", "ui/screens/Screen.cpp", "#include \"gameplay/views/WorldViews.h\"", ""},
        LayerCase{"ShopReachingTheWorldViews", "meta/Shop.cpp", "#include \"gameplay/views/ResourceViews.h\"", ""},
        LayerCase{"ShopReachingAnotherView", "meta/Shop.cpp", "#include \"ui/components/SpecView.h\"",
                  "src/meta/Shop.cpp:2: includes \"ui/components/SpecView.h\" of layer ui from layer meta, which "
                  "is below it\n"},
        LayerCase{"AngleBracketsCountToo", "model/Player.h", "#include <controller/Meta.h>",
                  "src/model/Player.h:2: includes \"controller/Meta.h\" of layer controller from layer model, which "
                  "is below it\n"},
        // The player reports its faults through model/FaultReport.h, which analytics takes over.
        LayerCase{"PlayerReachingAnalytics", "model/Player.cpp", "#include \"analytics/Analytics.h\"",
                  "src/model/Player.cpp:2: includes \"analytics/Analytics.h\" of layer analytics from layer model, "
                  "which is below it\n"},
        LayerCase{"AnalyticsReachingThePlayer", "analytics/Analytics.cpp", "#include \"model/Player.h\"", ""},
        LayerCase{"ControllerReachingTheCheats", "controller/Meta.cpp", "#include \"debug/SROptions.h\"",
                  "src/controller/Meta.cpp:2: includes \"debug/SROptions.h\" of layer debug from layer "
                  "controller, which is below it\n"},
        LayerCase{"ContentAssemblingTheCheats", "content/Game.cpp", "#include \"debug/SROptions.h\"", ""},
        LayerCase{"EngineReachingTheGame", "engine/scene/Scene.cpp", "#include \"model/Player.h\"",
                  "src/engine/scene/Scene.cpp:2: includes \"model/Player.h\" of layer model from layer engine, which "
                  "is below it\n"},
        LayerCase{"EngineReachingAService", "engine/core/Log.cpp", "#include \"services/ServiceSettings.h\"",
                  "src/engine/core/Log.cpp:2: includes \"services/ServiceSettings.h\" of layer services from layer "
                  "engine, which is below it\n"},
        LayerCase{"ServiceReachingTheGame", "services/Ads.cpp", "#include \"utils/Singleton.h\"",
                  "src/services/Ads.cpp:2: includes \"utils/Singleton.h\" of layer utils from layer services, which "
                  "is below it\n"},
        LayerCase{"GameReachingTheApp", "content/Game.cpp", "#include \"app/Options.h\"",
                  "src/content/Game.cpp:2: includes \"app/Options.h\" of layer app from layer game, which is below "
                  "it\n"},
        LayerCase{"SystemHeadersAreNoLayer", "utils/Text.cpp", "#include <vector>", ""},
        LayerCase{"AFolderOfNoLayer", "gadgets/Knob.cpp", "#include \"engine/scene/Scene.h\"",
                  "src/gadgets/Knob.cpp: belongs to no layer (add its folder to GAME_LAYERS in src/CMakeLists.txt)\n"}),
    TestSupport::CaseName());

// Runs the check on the project's own sources, so an include that breaks the order fails the test
// suite, with the script's report as the message.
TEST(LayerCheckTree, TheSourceTreeKeepsTheOrder) {
    const CheckRun run = RunCheck(kSourceRoot / "src");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
