// The device clock moved under the game, while it runs and while it is closed: set back by a
// day, forward by a year, and into other time zones. The autopilot plays the real game on saves
// of twelve played minutes (a mine built, a gift taken, zones mined) before and after the change;
// every second the wallet stays whole, no gift comes twice, no zone holds an object back longer
// than its respawn delay or brings back a flood of them, and the game's real time moves only by
// the change of the clock, never by a change of time zone.
#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/SimSession.h"
#include "controller/Meta.h"
#include "engine/time/Clock.h"
#include "engine/core/Log.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/MonstersZone.h"
#include "model/Player.h"
#include "model/GameTime.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Gameplay::GameTime;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSecond = Engine::kTicksPerSecond;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kYear = 365 * kDay;
// 2026-01-01T09:00:00Z, where the prepared saves were started; they hold twelve minutes of play.
constexpr std::int64_t kSavesStartUtc = Engine::kUnixEpochTicks + 1767258000LL * kSecond;
constexpr int kSavesMinutes = 12;

// The process's time zone for the life of the object (the device moving between zones).
class ZoneGuard {
public:
    ZoneGuard() {
        const char* tz = std::getenv("TZ");
        if (tz) saved = tz;
    }
    ~ZoneGuard() {
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    static void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> saved;
};

// Saves of twelve minutes of the autopilot's play, made once by the real binary.
const std::string& PreparedSaves() {
    static TestSupport::TempDir dir;
    static const std::string path = [] {
        const std::string data = dir.File("data");
        const auto run = TestSupport::RunGorvex({"sim", "--minutes", std::to_string(kSavesMinutes), "--seed", "1",
                                                 "--data-dir", data, "--start-date", "2026-01-01T09:00:00Z",
                                                 "--log-level", "warning"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return data;
    }();
    return path;
}

// A launch of the game on a data directory, driven second by second by the autopilot, with a
// device clock the test can move.
class Launch {
public:
    Launch(const std::string& dataDir, std::int64_t startUtcTicks) {
        Engine::Log::SetMinLevel(Engine::Log::Level::Warning);
        Gorvex::App::Options options;
        options.dataDir = dataDir;
        options.contentDir = GORVEX_SOURCE_DATA_DIR;
        options.startDate = Engine::DateTime{startUtcTicks, 0};
        options.seed = 5;
        // What is checked here moves by the second; twenty frames make one as well as sixty.
        options.dt = 1.0 / 20.0;
        options.logLevel = Engine::Log::Level::Warning;
        int failure = 0;
        session = Gorvex::App::SimSession::Open(options, failure);
        EXPECT_TRUE(session) << "the game did not open: " << failure;
    }
    ~Launch() {
        if (session) {
            session->Scene().ApplicationPause(true);
            session.reset();
        }
        Engine::Log::SetMinLevel(levelBefore);
    }

    bool Open() const { return session != nullptr; }
    void Second() {
        const int frames = static_cast<int>(std::lround(1.0 / session->Step()));
        for (int f = 0; f < frames; ++f) session->Frame();
    }
    // The device clock jumps by `seconds` (and goes on following game time).
    void MoveClock(std::int64_t seconds) {
        Engine::Scene& scene = session->Scene();
        moved = std::make_unique<Engine::VirtualClock>(GameTime::Now().utcTicks + seconds * kSecond,
                                                       [&scene] { return scene.GetTime().TimeSinceStart(); });
        scene.SetClock(*moved);
    }
    std::int64_t NowUtc() const { return GameTime::Now().utcTicks; }
    Meta::Meta& Game() { return session->Meta(); }
    Model::Player& Player() { return *dynamic_cast<Model::Player*>(session->Meta().Player()); }
    Engine::Log::Capture& Log() { return session->Log(); }

private:
    Engine::Log::Level levelBefore = Engine::Log::MinLevel();
    // Declared before the session so that it outlives the scene, which reads it as it ends.
    std::unique_ptr<Engine::VirtualClock> moved;
    std::unique_ptr<Gorvex::App::SimSession> session;
};

struct Wallet {
    Model::Loot resources, lifetime;
};

// What one second of play may not break; `previous` is the second before (empty after a load).
class Watch {
public:
    explicit Watch(Launch& game) : game(&game) {}

    void Check(const std::string& when) {
        SCOPED_TRACE(when);
        const Model::Player& player = game->Player();
        const Wallet now{player.Resources(), player.TotalResources()};
        const double amounts[] = {now.resources.Dollars, now.resources.Meat, now.resources.Coins, now.resources.Gems,
                                  now.lifetime.Dollars,  now.lifetime.Meat,  now.lifetime.Coins};
        for (double a : amounts) ASSERT_TRUE(std::isfinite(a) && a >= 0) << "an amount is " << a;
        if (previous) {
            EXPECT_GE(now.lifetime.Dollars, previous->lifetime.Dollars);
            EXPECT_GE(now.lifetime.Meat, previous->lifetime.Meat);
            EXPECT_GE(now.lifetime.Coins, previous->lifetime.Coins);
        }
        previous = now;

        const float realTime = GameTime::RealTime();
        std::size_t zone = 0;
        for (const auto& blocks : game->Game().Map()->BlocksZones()) {
            if (!blocks) continue;
            const auto& s = blocks->GetSettings();
            const std::size_t inPlay = blocks->Blocks().size();
            EXPECT_LE(inPlay, static_cast<std::size_t>(s.zoneWidthInCells) * s.zoneHeightInCells) << blocks->Id();
            CheckWaits(blocks->Id(), blocks->DestroyedObjects(), realTime);
            CheckRespawnRate(zone++, blocks->Id(), inPlay);
        }
        for (const auto& monsters : game->Game().Map()->MonstersZones()) {
            if (!monsters) continue;
            const auto d = static_cast<std::size_t>(monsters->GetSettings().zoneDiameterInCells);
            const std::size_t inPlay = monsters->Enemies().size();
            EXPECT_LE(inPlay, d * d) << monsters->Id();
            CheckWaits(monsters->Id(), monsters->DestroyedObjects(), realTime);
            CheckRespawnRate(zone++, monsters->Id(), inPlay);
        }
        for (const auto& entry : game->Log().Entries())
            EXPECT_NE(entry.level, Engine::Log::Level::Error) << entry.message;
        game->Log().Clear();
    }
    // A new launch: its first second is compared with nothing before it.
    void Reloaded(Launch& launch) {
        game = &launch;
        previous.reset();
        inPlayBefore.clear();
    }

private:
    // No object waits much longer than its respawn delay from now, whatever the clock did.
    static void CheckWaits(const std::string& zone, const std::vector<Gameplay::Spawners::SpawnZone::DestroyedObject>& waiting,
                           float realTime) {
        for (const auto& w : waiting)
            EXPECT_LE(w.time, realTime + w.delay + Gameplay::Spawners::SpawnZone::kClockSlack + 5.0f) << zone << " holds an object back " << w.time - realTime
                                                         << " s (its delay is " << w.delay << " s)";
    }
    // Respawns come one after another, never a zone-full in one second.
    void CheckRespawnRate(std::size_t index, const std::string& zone, std::size_t inPlay) {
        if (inPlayBefore.size() <= index) inPlayBefore.resize(index + 1, inPlay);
        const auto limit = static_cast<std::size_t>(1.0f / Gameplay::Spawners::SpawnZone::kRespawnInterval) + 1;
        EXPECT_LE(inPlay, inPlayBefore[index] + limit) << zone << " brought back " << inPlay - inPlayBefore[index]
                                                       << " objects in one second";
        inPlayBefore[index] = inPlay;
    }

    Launch* game;
    std::optional<Wallet> previous;
    std::vector<std::size_t> inPlayBefore;
};

// Every built mine emptied now: it gives a non-negative amount, at most its capacity.
void EmptyMines(Launch& game) {
    for (const auto& entry : game.Game().Map()->Buildings()) {
        auto* mine = dynamic_cast<Gameplay::Buildings::AutoMineBuilding*>(entry.Get());
        if (!mine || !mine->IsBuilt()) continue;
        const Model::Loot before = game.Player().Resources();
        mine->TakeResources();
        const Model::Loot gained = game.Player().Resources() - before;
        const double amount = gained.Dollars + gained.Meat;
        EXPECT_GE(gained.Dollars, 0) << mine->Id();
        EXPECT_GE(gained.Meat, 0) << mine->Id();
        EXPECT_LE(amount, mine->MaxCapacity() + 1e-3) << mine->Id();
        EXPECT_EQ(gained.Coins, 0);
        EXPECT_LE(mine->ResourceResetTime(), GameTime::RealTime() + 1e-3f) << mine->Id();
    }
}

int BuiltMines(Launch& game) {
    int built = 0;
    for (const auto& entry : game.Game().Map()->Buildings()) {
        auto* mine = dynamic_cast<Gameplay::Buildings::AutoMineBuilding*>(entry.Get());
        if (mine && mine->IsBuilt()) ++built;
    }
    return built;
}

struct ClockCase {
    const char* name;
    std::int64_t jumpSeconds;  // how far the device clock moves
    const char* zone;          // the time zone it moves to (POSIX form), or none
    bool whileRunning;         // moved during play, or between two launches
    int giftsAllowed;          // gifts the autopilot may take after the move
};

TEST(ClockChange, MinesGiftsAndRespawnsBehaveWhenTheDeviceClockOrTimeZoneChanges) {
    const ClockCase cases[] = {
        {"set back a day while running", -kDay, nullptr, true, 0},
        {"set back a day while closed", -kDay, nullptr, false, 0},
        {"forward a year while running", kYear, nullptr, true, 1},
        {"forward a year while closed", kYear, nullptr, false, 1},
        {"fourteen hours east while running", 0, "XST-14", true, 0},
        {"fourteen hours east while closed", 0, "XST-14", false, 0},
        {"eight hours west while running", 0, "PST8", true, 0},
        {"eight hours west while closed", 0, "PST8", false, 0},
    };
    const std::string& saves = PreparedSaves();
    ASSERT_TRUE(fs::exists(saves));
    constexpr int kBefore = 30, kAfter = 150;
    const std::int64_t resumeUtc = kSavesStartUtc + (kSavesMinutes * 60 + 60) * kSecond;

    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneGuard zoneGuard;
        TestSupport::TempDir dir;
        const std::string data = dir.File("data");
        fs::copy(saves, data, fs::copy_options::recursive);

        auto launch = std::make_unique<Launch>(data, resumeUtc);
        ASSERT_TRUE(launch->Open());
        Watch watch(*launch);
        for (int s = 0; s < kBefore; ++s) {
            launch->Second();
            ASSERT_NO_FATAL_FAILURE(watch.Check("before, second " + std::to_string(s)));
        }
        ASSERT_GE(BuiltMines(*launch), 1) << "the prepared saves have no mine";
        const std::int32_t giftsBefore = launch->Player().GiftRewardedDTO().TotalBonusCount();
        ASSERT_GE(giftsBefore, 1) << "the prepared saves have no gift taken";

        const float realBefore = GameTime::RealTime();
        const std::int64_t utcBefore = launch->NowUtc();
        if (c.whileRunning) {
            if (c.zone) ZoneGuard::Set(c.zone);
            if (c.jumpSeconds) launch->MoveClock(c.jumpSeconds);
        } else {
            launch.reset();
            if (c.zone) ZoneGuard::Set(c.zone);
            launch = std::make_unique<Launch>(data, utcBefore + c.jumpSeconds * kSecond);
            ASSERT_TRUE(launch->Open());
            watch.Reloaded(*launch);
        }
        // The game's real time moves with the device's instant, never with its time zone; a
        // launch on a clock set back before the game's start date starts it again from now.
        const float realAfter = GameTime::RealTime();
        if (!c.whileRunning && launch->NowUtc() < GameTime::StartDate().utcTicks + kSecond) {
            EXPECT_NEAR(realAfter, 0, 1);
        } else {
            EXPECT_NEAR(realAfter - realBefore, static_cast<double>(c.jumpSeconds), c.jumpSeconds > kDay ? 8 : 1);
        }
        if (!c.whileRunning) {
            launch->Second();
            // A mine loaded on a clock set back produces from now on, not from a reset in the future.
            for (const auto& entry : launch->Game().Map()->Buildings()) {
                auto* mine = dynamic_cast<Gameplay::Buildings::AutoMineBuilding*>(entry.Get());
                if (mine && mine->IsBuilt()) {
                    EXPECT_LE(mine->ResourceResetTime(), GameTime::RealTime() + 1e-3f) << mine->Id();
                }
            }
        }

        for (int s = 0; s < kAfter; ++s) {
            launch->Second();
            ASSERT_NO_FATAL_FAILURE(watch.Check("after, second " + std::to_string(s)));
        }
        const Model::GiftRewardedDTO& gift = launch->Player().GiftRewardedDTO();
        const std::int32_t gifts = gift.TotalBonusCount() - giftsBefore;
        EXPECT_LE(gifts, c.giftsAllowed) << "gifts taken after the change";
        // Every gift taken starts a full day's wait.
        if (gifts > 0) {
            EXPECT_GT(gift.TimeOpen() - GameTime::RealTime(), kDay - kAfter - 5);
        }
        if (c.giftsAllowed > 0 && gifts == 0) {
            EXPECT_GT(GameTime::RealTime(), gift.TimeOpen()) << "the gift is not due";
        }
        EmptyMines(*launch);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
