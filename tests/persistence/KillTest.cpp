// A process killed while it writes the player document leaves a store that opens and a
// player document that parses.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "model/Player.h"
#include "persistence/Persistence.h"
#include "support/Process.h"

extern char** environ;

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

namespace {

constexpr const char* kWriterDirVariable = "GORVEX_KILL_TEST_STORE";

// Run only as the child of the test below: writes a changing player document in a loop and
// reports each hundred writes on standard output until it is killed.
TEST(PersistenceKill, DISABLED_WriterLoop) {
    const char* dir = std::getenv(kWriterDirVariable);
    if (!dir) GTEST_SKIP() << "runs only as the child of PersistenceKill.StoreSurvivesSigkillDuringWrites";
    Engine::SqlitePreferenceStore store(dir);
    Model::Persistence::SetStore(&store);
    Model::Player player;
    for (long i = 1;; ++i) {
        player.SetResources(player.Resources() + Model::Loot(1, 2, 3, 0));
        player.SetTutorialStep(static_cast<std::int32_t>(i % 1000));
        player.SetActiveBlocksZoneId(std::string(static_cast<std::size_t>(i % 300), 'z'));
        Model::Persistence::SaveObj(player);
        if (i % 100 == 0) {
            std::printf("%ld\n", i);
            std::fflush(stdout);
        }
    }
}

TEST(PersistenceKill, StoreSurvivesSigkillDuringWrites) {
    TestSupport::TempDir dir;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string filter = "--gtest_filter=PersistenceKill.DISABLED_WriterLoop";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self, filter.data(), disabled.data(), nullptr};
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
        envStrings.push_back(std::string(kWriterDirVariable) + "=" + dir.Path());
        std::vector<char*> env;
        for (auto& s : envStrings) env.push_back(s.data());
        env.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self, &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);

        // Kill it in the middle of its writing, after a varying number of writes.
        FILE* out = fdopen(pipeFds[0], "r");
        const long target = 300 + 700L * round;
        long written = 0;
        char line[256];
        while (written < target && std::fgets(line, sizeof line, out)) written = std::atol(line) > 0 ? std::atol(line) : written;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::fclose(out);
        ASSERT_GE(written, target) << "the writer stopped before it was killed";
        ASSERT_TRUE(WIFSIGNALED(status));

        Engine::Log::Capture log;
        Engine::SqlitePreferenceStore store(dir.Path());
        Model::Persistence::SetStore(&store);
        std::optional<Model::Player> player;
        EXPECT_TRUE(Model::Persistence::TryLoadObj(player));
        EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0);
        // Every returned write was committed: at least the reported ones are there.
        ASSERT_TRUE(player.has_value());
        EXPECT_GE(player->Resources().Dollars, static_cast<double>(written));
        EXPECT_EQ(player->Resources().Meat, 2 * player->Resources().Dollars);
        Model::Persistence::SetStore(nullptr);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
