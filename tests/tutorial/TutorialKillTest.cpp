// The game binary killed while it runs the tutorial: the next launch resumes the chain at
// the last save point, with the stages done so far coloured.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/Image.h"
#include "support/Process.h"
#include "tutorial/TutorialGame.h"

extern char** environ;

namespace GORVEX_TEST_FILE {

using namespace TutorialTest;

namespace {

// The binary running headless on the data directory until it writes `line` to its log;
// then it is killed. Whether the line came.
bool RunGameUntilLineThenKill(const std::string& dataDir, const std::string& line, std::string& log) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args{GORVEX_BINARY, "--headless", "--frames", "100000000", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, GORVEX_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    FILE* err = fdopen(pipeFds[0], "r");
    bool seen = false;
    char buffer[4096];
    while (!seen && std::fgets(buffer, sizeof buffer, err)) {
        log += buffer;
        seen = std::string(buffer).find(line) != std::string::npos;
    }
    // A few frames more, in the middle of the step the chain resumed at.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::fclose(err);
    return seen && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int ColouredStages(Tessaloom::Gorvex::Tutorial::TutorialCanvas& canvas) {
    auto* bar = canvas.TutorialProgress();
    if (!bar) return -1;
    int coloured = 0;
    for (auto* image : bar->GetParts().steps)
        if (image->Color() == bar->GetParts().completedColor) ++coloured;
    return coloured;
}

}  // namespace

TEST(TutorialKill, AKilledGameResumesTheChainAtTheLastSavePoint) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    TestSupport::TempDir dir;
    {
        // Played up to the first block (the first save point) and on into the next steps.
        TutorialGame game(std::make_unique<Engine::SqlitePreferenceStore>(dir.Path()), loaded.assets);
        game.world.Frames(2);
        ASSERT_TRUE(game.pilot->WalkTo({0, 0, 6.5f}, 0.5f));
        game.pilot->Release();
        ASSERT_TRUE(game.pilot->WaitUntil([&] { return game.Player().TutorialStep() == 6; }, 30 * kFramesPerSecond));
        game.world.Frames(kFramesPerSecond);
        EXPECT_EQ(game.meta->CurrentTutorialStep(), 5);
    }
    // The binary picks the chain up there and is killed in the middle of that step.
    std::string log;
    ASSERT_TRUE(RunGameUntilLineThenKill(dir.Path(), "Tutorial starts at step 6 of", log)) << log;

    TutorialGame again(std::make_unique<Engine::SqlitePreferenceStore>(dir.Path()), loaded.assets);
    Engine::Log::Capture capture;
    again.world.Frames(2);
    EXPECT_TRUE(capture.Contains(Engine::Log::Level::Info, "Tutorial starts at step 6 of 15"));
    EXPECT_EQ(again.Player().TutorialStep(), 6);
    ASSERT_NE(again.tutorial->GetTutorialCanvas(), nullptr);
    EXPECT_EQ(ColouredStages(*again.tutorial->GetTutorialCanvas()), 1);
    EXPECT_FALSE(again.MessageShown(0)) << "the steps before the save point are not played again";
    // Step 6 shows the way home after its delays.
    EXPECT_TRUE(again.pilot->WaitUntil([&] { return again.MessageShown(2); }, 7 * kFramesPerSecond));
}

}  // namespace GORVEX_TEST_FILE
