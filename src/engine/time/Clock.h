#pragma once
// The device's local date and time. Play reads the system clock; tests and the
// simulation use a virtual clock that advances with game time unless set.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Ticks are 100 ns units since 0001-01-01 00:00.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Ticks from 0001-01-01 to the Unix epoch.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

struct DateTime {
    std::int64_t utcTicks = 0;
    std::int64_t offsetTicks = 0;  // local time minus UTC at this instant

    std::int64_t LocalTicks() const { return utcTicks + offsetTicks; }
    static DateTime FromUnixSeconds(double seconds);
    double ToUnixSeconds() const;
    // "YYYY-MM-DDTHH:MM:SS" in local time.
    std::string ToLocalString() const;
};

// Offset of the process's time zone at a UTC instant (from the TZ environment).
std::int64_t LocalOffsetTicksAt(std::int64_t utcTicks);

// Parses "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS]" (local time) or the same ending in "Z" (UTC).
std::optional<DateTime> ParseIsoDate(std::string_view text);

class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTime Now() const = 0;
};

class SystemClock final : public IClock {
public:
    DateTime Now() const override;
};

class VirtualClock final : public IClock {
public:
    // gameSeconds reads the game time the clock follows; without it the clock stands still.
    explicit VirtualClock(std::int64_t startUtcTicks, std::function<double()> gameSeconds = {});
    DateTime Now() const override;
    // Jumps to an instant; from there it goes on following game time.
    void Set(std::int64_t utcTicks);
    void Advance(double seconds);

private:
    std::int64_t baseUtcTicks;
    double baseGameSeconds = 0;
    std::function<double()> gameSeconds;
};

}  // namespace Engine
