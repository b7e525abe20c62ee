#pragma once
// Calendar pieces of the device's local date that the publisher layer schedules and stamps by.
#include <cstdint>
#include <string>

#include "engine/time/Clock.h"

namespace Pellory::Internal {

inline constexpr std::int64_t kTicksPerDay = 86'400 * Engine::kTicksPerSecond;

// Local ticks of the start of the day `date` falls on.
inline std::int64_t LocalDayStart(const Engine::DateTime& date) {
    const std::int64_t local = date.LocalTicks();
    return local - local % kTicksPerDay;
}

// The instant of a local time of day, `days` after the day of `date`.
inline Engine::DateTime AtLocalTime(const Engine::DateTime& date, int days, int hour, int minute, int second) {
    const std::int64_t local = LocalDayStart(date) + days * kTicksPerDay +
                               (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * Engine::kTicksPerSecond;
    // The zone's offset at that instant, found from the offset of now (one correction is
    // enough for a daylight-saving change in between).
    Engine::DateTime result;
    result.utcTicks = local - date.offsetTicks;
    result.offsetTicks = Engine::LocalOffsetTicksAt(result.utcTicks);
    result.utcTicks = local - result.offsetTicks;
    return result;
}

// "MM/dd/yyyy", the invariant short date.
std::string ShortDateString(const Engine::DateTime& date);

}  // namespace Pellory::Internal
