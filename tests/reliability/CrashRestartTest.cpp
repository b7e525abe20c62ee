// The real game killed (SIGKILL) at random moments of an autopilot run and started again on
// the same data directory, over and over: after every kill the store opens, every document in
// it parses, a launch on those saves loads progress that is not behind the last player document
// that reached the store, and no launch logs an error. GORVEX_KILLS sets the number of kills
// (20 unless set); GORVEX_KILL_SEED the seed of the kill moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "app/SimSession.h"
#include "controller/Meta.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "model/Player.h"
#include "support/Process.h"

extern char** environ;

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const int value = std::atoi(text);
    return value > 0 ? value : fallback;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountLines(const std::string& text, const std::string& prefix) {
    int count = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

// "YYYY-MM-DDTHH:MM:SSZ" of a Unix time.
std::string IsoUtc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// The game binary running in the background, its output going to files.
class RunningGame {
public:
    RunningGame(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> strings{GORVEX_BINARY};
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : strings) argv.push_back(s.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningGame() {
        if (pid > 0) Kill();
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    bool Started() const { return pid > 0; }
    // True while the process has not ended on its own.
    bool Running() {
        if (pid <= 0) return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        return true;
    }
    // Kills it and reaps it; true when it was still running and died of the signal.
    bool Kill() {
        if (pid <= 0) return false;
        kill(pid, SIGKILL);
        int status = 0;
        const bool reaped = waitpid(pid, &status, 0) == pid;
        pid = -1;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid = -1;
};

// Resources and lifetime totals, the four amounts of each.
struct Figures {
    double resources[4] = {0, 0, 0, 0};
    double lifetime[4] = {0, 0, 0, 0};
};

const char* const kAmounts[4] = {"Dollars", "Meat", "Coins", "Gems"};

Figures FromDocument(const nlohmann::json& player) {
    Figures f;
    for (int i = 0; i < 4; ++i) {
        f.resources[i] = player.at("resources").at(kAmounts[i]).get<double>();
        f.lifetime[i] = player.at("totalResources").at(kAmounts[i]).get<double>();
    }
    return f;
}

Figures FromPlayer(const Model::Player& player) {
    const Model::Loot r = player.Resources(), t = player.TotalResources();
    return {{r.Dollars, r.Meat, r.Coins, r.Gems}, {t.Dollars, t.Meat, t.Coins, t.Gems}};
}

// Every amount of `now` at least the one of `before` (a little slack for the text form of doubles).
::testing::AssertionResult NotBehind(const Figures& now, const Figures& before, bool withResources) {
    for (int i = 0; i < 4; ++i) {
        const double slack = 1e-9 * std::max(1.0, std::abs(before.lifetime[i]));
        if (now.lifetime[i] + slack < before.lifetime[i])
            return ::testing::AssertionFailure()
                   << "lifetime " << kAmounts[i] << " " << now.lifetime[i] << " < " << before.lifetime[i];
        if (withResources && now.resources[i] + slack < before.resources[i])
            return ::testing::AssertionFailure()
                   << "resource " << kAmounts[i] << " " << now.resources[i] << " < " << before.resources[i];
    }
    return ::testing::AssertionSuccess();
}

// What a launch must never log: errors, repaired or unreadable documents, broken invariants.
bool IsProblem(std::string_view line) {
    return line.find("[error]") != std::string_view::npos || line.find("is repaired") != std::string_view::npos ||
           line.find("cannot be read") != std::string_view::npos ||
           line.find("invariant failed") != std::string_view::npos;
}

std::string Problems(const std::string& err) {
    std::string problems;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (IsProblem(line)) problems += line + "\n";
    return problems;
}

// Only warnings and errors reach the terminal while the test opens games of its own.
struct QuietLog {
    Engine::Log::Level before = Engine::Log::MinLevel();
    QuietLog() { Engine::Log::SetMinLevel(Engine::Log::Level::Warning); }
    ~QuietLog() { Engine::Log::SetMinLevel(before); }
};

// The game as the binary would open it on a copy of the saves: what a launch loads from them,
// before the first step of play.
Figures LoadedByALaunch(const std::string& dataDir, const std::string& startDate, std::string& problems) {
    Gorvex::App::Options options;
    options.dataDir = dataDir;
    options.contentDir = GORVEX_SOURCE_DATA_DIR;
    options.startDate = Engine::ParseIsoDate(startDate);
    options.logLevel = Engine::Log::Level::Warning;
    QuietLog quiet;
    Engine::Log::Capture log;
    int failure = 0;
    Figures figures;
    {
        std::unique_ptr<Gorvex::App::SimSession> session = Gorvex::App::SimSession::Open(options, failure);
        if (!session) {
            problems = "the game did not open (exit code " + std::to_string(failure) + ")";
            return figures;
        }
        // The first frame starts the scene: the controller loads the player then.
        session->Scene().Frame(session->Step());
        auto* player = dynamic_cast<Model::Player*>(session->Meta().Player());
        if (!player) {
            problems = "no player after the first frame";
            return figures;
        }
        figures = FromPlayer(*player);
    }
    for (const auto& entry : log.Entries())
        if (entry.level == Engine::Log::Level::Error || IsProblem(entry.message)) problems += entry.message + "\n";
    return figures;
}

TEST(CrashRestart, KilledAtRandomMomentsTheGameRestartsOnSavesThatOpenParseAndKeepEveryCompletedSave) {
    const int kills = EnvInt("GORVEX_KILLS", 20);
    std::mt19937 random(static_cast<unsigned>(EnvInt("GORVEX_KILL_SEED", 17)));
    TestSupport::TempDir dir;
    const std::string data = dir.File("data");
    const std::string storeFile = data + "/" + Engine::SqlitePreferenceStore::kFileName;
    // 2026-01-01T09:00:00Z; each launch starts two hours after the one before, as if the game had
    // been closed in between.
    const std::time_t firstStart = 1767258000;
    auto startOf = [&](int launch) { return IsoUtc(firstStart + static_cast<std::time_t>(launch) * 7200); };

    Figures lastSaved;
    bool anySaved = false;
    int killedDuringStartUp = 0, killedInPlay = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1) + " of " + std::to_string(kills));
        const std::string out = dir.File("out" + std::to_string(k)), err = dir.File("err" + std::to_string(k));
        // A third of the kills land in the first moments (loading, the first saves); the others
        // after a random number of played minutes and a random part of the next one.
        const bool early = random() % 3 == 0;
        const int minuteLines = early ? 0 : 1 + static_cast<int>(random() % 3);
        const auto extra = std::chrono::milliseconds(random() % (early ? 400 : 600));
        {
            RunningGame game({"sim", "--minutes", "1440", "--seed", std::to_string(k + 1), "--data-dir", data,
                              "--start-date", startOf(k), "--log-level", "warning"},
                             out, err);
            ASSERT_TRUE(game.Started());
            while (CountLines(Read(out), "SIM t=") < minuteLines && game.Running())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(extra);
            ASSERT_TRUE(game.Kill()) << "the game ended before it was killed:\n" << Read(err);
        }
        (CountLines(Read(out), "SIM t=") == 0 ? killedDuringStartUp : killedInPlay)++;
        EXPECT_EQ(Problems(Read(err)), "") << "the killed launch logged problems";

        // The store opens and every document in it parses.
        Engine::PreferenceEntries entries;
        ASSERT_NO_THROW(entries = Engine::SqlitePreferenceStore::ReadEntries(storeFile));
        nlohmann::json player;
        for (const auto& [key, value] : entries) {
            // The documents are JSON objects and arrays; a few keys hold plain text.
            if (value.empty() || (value.front() != '{' && value.front() != '[')) continue;
            EXPECT_TRUE(nlohmann::json::accept(value)) << key << ": " << value;
            if (key == "PlayerData") player = nlohmann::json::parse(value, nullptr, false);
        }
        if (player.is_discarded() || player.is_null()) {
            // Killed before the first player document: nothing was saved, so nothing can be lost.
            EXPECT_FALSE(anySaved) << "the player document went missing";
            continue;
        }
        Figures saved;
        ASSERT_NO_THROW(saved = FromDocument(player)) << player.dump();
        if (anySaved) {
            EXPECT_TRUE(NotBehind(saved, lastSaved, false)) << "a later launch saved less than an earlier one";
        }

        // The next launch loads at least what the last completed save holds.
        const std::string copy = dir.File("copy" + std::to_string(k));
        fs::copy(data, copy, fs::copy_options::recursive);
        std::string problems;
        const Figures loaded = LoadedByALaunch(copy, startOf(k + 1), problems);
        EXPECT_EQ(problems, "") << "the launch on the saves of the killed game";
        EXPECT_TRUE(NotBehind(loaded, saved, true)) << "the launch loaded less than was saved";
        fs::remove_all(copy);
        lastSaved = saved;
        anySaved = true;
    }
    EXPECT_TRUE(anySaved) << "no kill came late enough for the player to be saved";

    // Finally a launch that runs to its end on the saves of all those kills: its invariants hold.
    const TestSupport::ProcessResult last = TestSupport::RunGorvex(
        {"sim", "--minutes", "2", "--seed", "99", "--data-dir", data, "--start-date", startOf(kills), "--log-level",
         "warning"});
    EXPECT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(Problems(last.err), "");
    std::printf("[ kills    ] %d kills: %d during start-up, %d in play\n", kills, killedDuringStartUp, killedInPlay);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
