// The command line refuses what it cannot run: numbers beyond their range or beyond 64 bits,
// not-a-number, a run without end, an empty data folder; the refusal is one short line. And
// one running game per data folder: a second one refuses, `saves dump` still reads, and a kill
// leaves the folder free.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/CommandLine.h"
#include "support/Process.h"

// POSIX leaves the declaration of environ to the program. RunningGame passes it to posix_spawn, so
// the game it starts sees the same environment as the test.
extern char** environ;

namespace GORVEX_TEST_FILE {

namespace {

using TestSupport::RunGorvex;
using TestSupport::TempDir;

// One command line without the program name and the data folder, which the test adds itself. The
// reason is compared only when the case is refused.
struct ParseCase {
    std::vector<std::string> args;
    bool accepted;
    const char* reason;  // in the refusal's first line
};

// Text without a newline comes back whole: find gives npos, and substr takes that as "to the end".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Calls the parser inside the test process, so even the accepted run of 1000000000 frames is only
// parsed and never played.
TEST(CommandLineRanges, NumbersAreReadWholeAndHeldToTheirRange) {
    TempDir dir;
    // Limits are tried from both sides: 1000000000 frames pass and 1000000001 do not, 48 dpi
    // passes and 47 does not. The largest seed is 2^64 - 1, so the next number no longer fits in
    // 64 bits.
    const ParseCase cases[] = {
        {{"--headless", "--frames", "1"}, true, ""},
        {{"--headless", "--frames", "1000000000"}, true, ""},
        {{"--headless", "--frames", "1000000001"}, false, "--frames: 1000000001 is not a whole number from 1 to 1e9"},
        {{"--headless", "--frames", "0"}, false, "--frames: 0 is not a whole number from 1 to 1e9"},
        {{"--headless", "--frames", "-1"}, false, "--frames: -1 is not"},
        {{"--headless", "--frames", "99999999999999999999"}, false, "--frames: 99999999999999999999 is not"},
        {{"--headless", "--frames", "1e3"}, false, "--frames: 1e3 is not"},
        {{"--headless", "--frames", "1", "--dpi", "48"}, true, ""},
        {{"--headless", "--frames", "1", "--dpi", "960"}, true, ""},
        {{"--headless", "--frames", "1", "--dpi", "47"}, false, "--dpi"},
        {{"--headless", "--frames", "1", "--dpi", "961"}, false, "--dpi"},
        {{"--headless", "--frames", "5", "--dt", "0.0001"}, true, ""},
        {{"--headless", "--frames", "5", "--dt", "1"}, true, ""},
        {{"--headless", "--frames", "5", "--dt", "0.00009"}, false, "--dt: 0.00009 is not a number from 0.0001 to 1"},
        {{"--headless", "--frames", "5", "--dt", "1.01"}, false, "--dt: 1.01 is not"},
        {{"--headless", "--frames", "5", "--dt", "nan"}, false, "--dt: nan is not"},
        {{"--headless", "--frames", "5", "--dt", "inf"}, false, "--dt: inf is not"},
        {{"--headless", "--frames", "5", "--seed", "18446744073709551615"}, true, ""},
        {{"--headless", "--frames", "5", "--seed", "18446744073709551616"}, false, "--seed: 18446744073709551616 is not"},
        {{"--headless", "--frames", "5", "--seed", "-1"}, false, "--seed: -1 is not"},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> args{"gorvex"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--data-dir", dir.Path()});
        // These pointers reach into the strings of args, so args must be complete before this loop
        // and stay unchanged until the parser returns.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        // Fresh options for each case, so that no value read by one case carries over into the
        // next.
        Gorvex::App::Options options;
        // Only one capture of standard error can be open at a time, so it is closed right after
        // the call, before a check can skip the rest of the loop.
        testing::internal::CaptureStderr();
        const auto parsed = Gorvex::App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        const std::string err = testing::internal::GetCapturedStderr();
        // The option under test and its value stand last in a case, as in "--dpi 47"; a case
        // therefore needs at least two arguments.
        const std::string shown = c.args[c.args.size() - 2] + " " + c.args.back();
        EXPECT_EQ(parsed.run, c.accepted) << shown << ": " << FirstLine(err);
        if (c.accepted) continue;
        EXPECT_EQ(parsed.exitCode, Gorvex::App::kExitUsage) << shown;
        EXPECT_NE(FirstLine(err).find(c.reason), std::string::npos) << shown << ": " << FirstLine(err);
        EXPECT_LT(FirstLine(err).size(), 120u) << shown << ": the range in short form: " << FirstLine(err);
    }
}

TEST(CommandLineRanges, AnEmptyDataFolderIsRefusedNotTakenForThePlayersSave) {
    TempDir home;
    // The default data home is moved to an empty temporary folder. A game that took the empty
    // argument for "use the default" would write there, and the check on the folder would see it.
    const auto result =
        RunGorvex({"--headless", "--frames", "1", "--data-dir", ""}, {"XDG_DATA_HOME=" + home.Path()});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(FirstLine(result.err).find("--data-dir"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "nothing written to the default save folder";
}

TEST(CommandLineRanges, SimMinutesFromOneGameSecondToAYear) {
    TempDir dir;
    struct Case {
        const char* minutes;
        int exitCode;
    };
    // The lower limit lies between 0.0166 minutes (0.996 s) and 0.0166667 minutes (just over 1 s).
    // A year is 365 * 24 * 60 = 525600 minutes, so 525601 is one too many.
    const Case cases[] = {{"nan", 2}, {"inf", 2}, {"-1", 2}, {"0", 2}, {"0.0166", 2},
                          {"1e12", 2}, {"525601", 2}, {"0.0166667", 0}};
    for (const Case& c : cases) {
        const auto result = RunGorvex({"sim", "--minutes", c.minutes, "--data-dir", dir.File(c.minutes), "--log-level",
                                       "error"});
        EXPECT_EQ(result.exitCode, c.exitCode) << "--minutes " << c.minutes << ": " << result.err;
        if (c.exitCode == 2) {
            EXPECT_NE(FirstLine(result.err).find("--minutes"), std::string::npos) << result.err;
            EXPECT_LT(FirstLine(result.err).size(), 120u) << FirstLine(result.err);
        } else {
            // The space after the 1 belongs to the search: without it t=10 would match as well.
            EXPECT_NE(result.out.find("SIM done t=1 "), std::string::npos) << result.out;
        }
    }
}

// A game left running in the background on `dir` (a long headless run unless told otherwise).
class RunningGame {
public:
    // Both outputs go to files, which are created or emptied first, so a test can read them while
    // the game is still running.
    RunningGame(const std::string& dir, const std::string& err, const std::string& out = "/dev/null",
                std::vector<std::string> mode = {"--headless", "--frames", "1000000000"}) {
        std::vector<std::string> args{GORVEX_BINARY};
        args.insert(args.end(), mode.begin(), mode.end());
        args.insert(args.end(), {"--data-dir", dir, "--log-level", "error"});
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // After a failed start the value of pid is not defined, so it is set to -1, which makes
        // Kill do nothing.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Also covers a failed ASSERT, which leaves the test early: the long run does not outlive its
    // test.
    ~RunningGame() { Kill(); }
    // SIGKILL cannot be caught, so the game gets no chance to save or tidy up. Waiting for the
    // process means it is gone, and its file locks with it, when this returns; a second call does
    // nothing.
    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t Pid() const { return pid; }
    // Sends the signal and waits: the exit code, or -1 when the process did not exit by itself.
    int Signal(int signal) {
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        // The process has been collected and the system may reuse its number, so the destructor
        // must not signal it again.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
};

// The game has opened its store in `dir` (and so holds the folder).
bool StoreAppears(const std::string& dir) {
    // Polls every 10 ms, 500 times at most, so it gives up after about five seconds; the check
    // after the loop decides the result.
    for (int i = 0; i < 500 && !std::filesystem::exists(std::filesystem::path(dir) / "preferences.db"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(std::filesystem::path(dir) / "preferences.db");
}

// Gives what the file holds at this moment, and an empty string when it cannot be opened.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Termination, HeadlessRunsAndTheSimSaveAndExitZeroOnSigtermAndSigint) {
    struct Case {
        const char* name;
        std::vector<std::string> mode;
        int signal;
    };
    const Case cases[] = {
        {"headless, SIGTERM", {"--headless", "--frames", "1000000000"}, SIGTERM},
        {"headless, SIGINT", {"--headless", "--frames", "1000000000"}, SIGINT},
        {"sim, SIGTERM", {"sim", "--minutes", "100000"}, SIGTERM},
        {"sim, SIGINT", {"sim", "--minutes", "100000"}, SIGINT},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string data = dir.File("data");
        // Declared after dir and so destroyed before it: the game is stopped before its folder's
        // owner goes.
        RunningGame game(data, dir.File("err"), dir.File("out"), c.mode);
        ASSERT_TRUE(StoreAppears(data)) << c.name;
        // Into play: the sim has printed its first minute; a headless run has had time to start.
        if (c.mode[0] == "sim") {
            // Waits up to about ten seconds for the first line of progress. Running out of time is
            // not a failure here; the checks below decide.
            for (int i = 0; i < 1000 && Slurp(dir.File("out")).find("SIM t=") == std::string::npos; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        // Signal returns only after the process has ended, so the dump and the output file read
        // below show its final state.
        EXPECT_EQ(game.Signal(c.signal), 0) << c.name << ": " << Slurp(dir.File("err"));
        // The pause notification saved the clock since the last autosave.
        const auto dump = RunGorvex({"saves", "dump", "--data-dir", data});
        EXPECT_NE(dump.out.find("\"key\":\"GameTime\""), std::string::npos) << c.name << ": " << dump.out;
        if (c.mode[0] == "sim") {
            EXPECT_NE(Slurp(dir.File("out")).find("SIM done t="), std::string::npos) << c.name << " prints its summary";
        }
    }
}

TEST(DataFolderLock, ASecondGameOnTheFolderRefusesAndAKillFreesIt) {
    TempDir dir;
    const std::string data = dir.File("data");
    RunningGame first(data, dir.File("first.err"));
    // A failed start is reported here at once, not after the full wait for the store.
    ASSERT_GT(first.Pid(), 0);
    // The first game holds the folder once its store exists.
    ASSERT_TRUE(StoreAppears(data));

    for (const std::vector<std::string>& second :
         {std::vector<std::string>{"--headless", "--frames", "5", "--data-dir", data},
          std::vector<std::string>{"sim", "--minutes", "1", "--data-dir", data}}) {
        const auto refused = RunGorvex(second);
        EXPECT_EQ(refused.exitCode, 1) << second[0] << ": " << refused.err;
        EXPECT_NE(refused.err.find(data), std::string::npos) << refused.err;
        // The refusal must name the process that holds the folder, which is the number posix_spawn
        // gave for the first game.
        EXPECT_NE(refused.err.find("process " + std::to_string(first.Pid())), std::string::npos) << refused.err;
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }

    const auto dump = RunGorvex({"saves", "dump", "--data-dir", data});
    EXPECT_EQ(dump.exitCode, 0) << "saves dump reads beside a running game: " << dump.err;

    // Kill waits for the process to end, so the next launch cannot meet a first game that is still
    // dying.
    first.Kill();
    const auto after = RunGorvex({"--headless", "--frames", "5", "--data-dir", data, "--log-level", "error"});
    EXPECT_EQ(after.exitCode, 0) << "a killed game leaves the folder free: " << after.err;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
