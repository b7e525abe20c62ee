#include "model/GameTime.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Gameplay {

namespace {

constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
constexpr std::uint64_t kLocalMask = 0x8000'0000'0000'0000ull;
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;
constexpr std::int64_t kTicksPerDay = 864'000'000'000ll;
// 9999-12-31 23:59:59.9999999, the last instant the encoding allows.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999ll;

float savedTime = 0;
Engine::DateTime startDate = Engine::SystemClock().Now();
const Engine::Scene* attached = nullptr;

double EngineSeconds() { return attached ? attached->GetTime().TimeSinceStart() : 0.0; }

}  // namespace

std::int64_t EncodeLocalDate(const Engine::DateTime& date) {
    std::int64_t ticks = date.utcTicks;
    // A local date just after 0001-01-01 can have negative UTC ticks; they wrap to the top of the range.
    if (ticks < 0) ticks += kTicksCeiling;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kLocalMask);
}

std::optional<Engine::DateTime> DecodeDate(std::int64_t binary) {
    const auto bits = static_cast<std::uint64_t>(binary);
    std::int64_t ticks = static_cast<std::int64_t>(bits & kTicksMask);
    Engine::DateTime date;
    if (bits & kLocalMask) {
        if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
        if (ticks < -kTicksPerDay || ticks > kMaxTicks) return std::nullopt;
        date.utcTicks = ticks;
        date.offsetTicks = Engine::LocalOffsetTicksAt(ticks);
        const std::int64_t local = date.LocalTicks();
        if (local < 0 || local > kMaxTicks) return std::nullopt;
        return date;
    }
    if (ticks > kMaxTicks) return std::nullopt;
    if (bits & kKindUtc) {
        // A UTC date compares with local dates by its raw ticks, as the platform does.
        date.utcTicks = ticks;
        date.offsetTicks = 0;
        return date;
    }
    // A date of no kind is a wall-clock reading; take it as local time.
    date.offsetTicks = Engine::LocalOffsetTicksAt(ticks);
    date.utcTicks = ticks - date.offsetTicks;
    return date;
}

GameTimeData::GameTimeData()
    : time(0), startGameTimeString(std::to_string(EncodeLocalDate(GameTime::Now()))) {}

GameTimeData::GameTimeData(float time, std::string startGameTimeString)
    : time(time), startGameTimeString(std::move(startGameTimeString)) {}

float GameTime::Time() { return static_cast<float>(savedTime + EngineSeconds()); }

float GameTime::RealTime() {
    // Elapsed time between two instants: a change of time zone or of daylight saving time
    // while the game runs must not move the gift, mine and respawn timers by hours.
    const std::int64_t elapsed = Now().utcTicks - startDate.utcTicks;
    return static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(Engine::kTicksPerSecond));
}

Engine::DateTime GameTime::StartDate() { return startDate; }

void GameTime::Setup(const GameTimeData& data) {
    savedTime = data.Time();
    SetupStartDate(data.StartGameTimeString());
}

void GameTime::SetupStartDate(std::string_view dateString) {
    const Engine::DateTime now = Now();
    if (!dateString.empty()) {
        std::int64_t binary = 0;
        const char* end = dateString.data() + dateString.size();
        const auto [ptr, ec] = std::from_chars(dateString.data(), end, binary);
        std::optional<Engine::DateTime> decoded;
        if (ec == std::errc() && ptr == end) decoded = DecodeDate(binary);
        if (!decoded) {
            Engine::Log::Warning("The game's start date \"" + std::string(dateString) +
                                 "\" is not a date; starting the game clock now");
        } else {
            startDate = *decoded;
            // A start date in the future (the device clock was set back) would hold every
            // real-time timer back; it is replaced by now.
            if (now.LocalTicks() >= startDate.LocalTicks()) return;
        }
    }
    startDate = now;
}

GameTimeData GameTime::GetCurrentGameTimeData() {
    return GameTimeData(static_cast<float>(savedTime + EngineSeconds()), std::to_string(EncodeLocalDate(startDate)));
}

Engine::DateTime GameTime::Now() {
    if (attached) return attached->Clock().Now();
    return Engine::SystemClock().Now();
}

void GameTime::Attach(const Engine::Scene& scene) { attached = &scene; }

void GameTime::Detach(const Engine::Scene& scene) {
    if (attached == &scene) attached = nullptr;
}

}  // namespace Tessaloom::Gorvex::Gameplay
