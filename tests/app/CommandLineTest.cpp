/*
 * Checks the exit codes of the command line and which output stream carries the text, by running
 * the built binary in a process of its own. Refusals exit with 2 and leave standard output empty,
 * while help and version print there and exit with 0. The last test calls RunHeadless inside the
 * test process instead, because it needs a scene with a component that throws and a look at that
 * component afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/HeadlessRunner.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

using TestSupport::RunGorvex;
using TestSupport::TempDir;

TEST(CommandLine, BadArgumentsExitTwoWithTheReasonAndTheUsage) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {{"--frames", "ten"}, "--frames"},
             {{"--headless"}, "--headless needs --frames"},
             {{"--headless", "--frames", "0"}, "--frames"},
             {{"--no-such-option"}, "--no-such-option"},
             {{"--dt", "5"}, "--dt"},
             {{"--log-level", "loud"}, "--log-level"},
             {{"--start-date", "soon", "--headless", "--frames", "1"}, "--start-date"},
             {{"--content", "/no/such/folder"}, "--content"},
             {{"--headless", "--frames", "1", "--screenshot", "x.png"}, "exclude each other"},
         }) {
        std::vector<std::string> args = c.args;
        // Added behind the case's own arguments, so c.args[0] still names the case and the run
        // stays off the default data folder.
        args.insert(args.end(), {"--data-dir", dir.Path()});
        auto result = RunGorvex(args);
        EXPECT_EQ(result.exitCode, 2) << c.args[0];
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage"), std::string::npos) << "the usage follows the reason";
        EXPECT_TRUE(result.out.empty());
    }
}

TEST(CommandLine, HelpAndVersionPrintToStandardOutput) {
    auto help = RunGorvex({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    // The script mode names the file that documents its steps, and the file is there.
    EXPECT_NE(help.out.find("src/app/WindowScript.h"), std::string::npos) << help.out;
    EXPECT_TRUE(std::filesystem::exists(std::string(GORVEX_SOURCE_DATA_DIR) + "/../src/app/WindowScript.h"));
    auto version = RunGorvex({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with "gorvex ".
    EXPECT_EQ(version.out.rfind("gorvex ", 0), 0u);
}

TEST(CommandLine, HeadlessRunEndsCleanlyAndLogsOnlyToStandardError) {
    TempDir dir;
    auto result = RunGorvex({"--headless", "--frames", "600", "--seed", "1", "--data-dir", dir.Path(),
                             "--start-date", "2026-03-01T08:00"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.empty()) << "standard output carries only what a command prints";
}

TEST(HeadlessRunner, ExitsOneWhenAGuardCaughtAnException) {
    // Throws in one frame only. The count goes up before the throw, so the failing frame is
    // counted too: a run of 5 frames that goes on after frame 3 ends with frames at 5.
    struct FailsOnce : Engine::Component {
        int frames = 0;
        bool paused = false;
        void Update() override {
            if (++frames == 3) throw Engine::NotSupportedException("third frame");
        }
        void OnApplicationPause(bool value) override { paused = value; }
    };
    Gorvex::App::Options options;
    options.mode = Gorvex::App::Mode::Headless;
    options.frames = 5;
    Engine::Scene scene;
    auto& component = scene.CreateObject("failing").AddComponent<FailsOnce>();
    // Opened before the run, so that the error logged during frame 3 is caught; exactly one such
    // entry is expected.
    Engine::Log::Capture capture;
    EXPECT_EQ(Gorvex::App::RunHeadless(options, scene), 1);
    EXPECT_EQ(component.frames, 5) << "the run goes on after the exception";
    EXPECT_TRUE(component.paused) << "the end of a run delivers the pause notification";
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "NotSupportedException: third frame"), 1);

    // The same options with an empty scene give 0, which ties the 1 above to the exception.
    Engine::Scene calm;
    EXPECT_EQ(Gorvex::App::RunHeadless(options, calm), 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
