/*
 * Turns Unix seconds, calendar fields and game time into 100 ns ticks, and ticks back into seconds
 * or text. A DateTime is filled in two steps: utcTicks first, then the zone offset looked up for
 * that same instant, so daylight saving follows the date in question. SystemClock reads the
 * platform's real-time clock, while VirtualClock adds the game time elapsed since a stored base.
 */
#include "engine/time/Clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Engine {
namespace {

std::int64_t SecondsToTicks(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond)); }

// Takes exactly len digits, without sign or space, and leaves out unchanged on failure. A pos past
// the end gives false.
bool ParseFixed(std::string_view text, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > text.size()) return false;
    int value = 0;
    for (std::size_t i = pos; i < pos + len; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

}  // namespace

DateTime DateTime::FromUnixSeconds(double seconds) {
    DateTime d;
    d.utcTicks = kUnixEpochTicks + SecondsToTicks(seconds);
    d.offsetTicks = LocalOffsetTicksAt(d.utcTicks);
    return d;
}

double DateTime::ToUnixSeconds() const {
    return static_cast<double>(utcTicks - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

std::string DateTime::ToLocalString() const {
    // The offset is already in LocalTicks, so gmtime_r only splits the fields; localtime_r would
    // apply the zone a second time.
    std::time_t t = static_cast<std::time_t>((LocalTicks() - kUnixEpochTicks) / kTicksPerSecond);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::int64_t LocalOffsetTicksAt(std::int64_t utcTicks) {
    std::time_t t = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<std::int64_t>(tm.tm_gmtoff) * kTicksPerSecond;
}

std::optional<DateTime> ParseIsoDate(std::string_view text) {
    bool utc = !text.empty() && (text.back() == 'Z' || text.back() == 'z');
    if (utc) text.remove_suffix(1);
    std::tm tm{};
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The length test comes before text[4] and text[7] are read.
    if (!ParseFixed(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !ParseFixed(text, 5, 2, month) ||
        text[7] != '-' || !ParseFixed(text, 8, 2, day))
        return std::nullopt;
    if (text.size() > 10) {
        if ((text[10] != 'T' && text[10] != ' ') || !ParseFixed(text, 11, 2, hour) || text.size() < 16 ||
            text[13] != ':' || !ParseFixed(text, 14, 2, minute))
            return std::nullopt;
        if (text.size() > 16 && (text[16] != ':' || !ParseFixed(text, 17, 2, second) || text.size() != 19))
            return std::nullopt;
        if (text.size() != 16 && text.size() != 19) return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = utc ? timegm(&tm) : mktime(&tm);
    // -1 signals failure but is also the second before the epoch, hence the exception for that
    // day.
    if (t == static_cast<std::time_t>(-1) && !(year == 1969 && month == 12 && day == 31)) return std::nullopt;
    // The conversion normalises tm in place: February 30 becomes March 2, and 2 differs from 30.
    if (tm.tm_mday != day) return std::nullopt;  // 2026-02-30 and the like
    return DateTime::FromUnixSeconds(static_cast<double>(t));
}

DateTime SystemClock::Now() const {
    std::timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    DateTime d;
    d.utcTicks = kUnixEpochTicks + static_cast<std::int64_t>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
    d.offsetTicks = LocalOffsetTicksAt(d.utcTicks);
    return d;
}

VirtualClock::VirtualClock(std::int64_t startUtcTicks, std::function<double()> gameSeconds_)
    : baseUtcTicks(startUtcTicks), gameSeconds(std::move(gameSeconds_)) {
    // Game time that ran before construction must not count.
    if (gameSeconds) baseGameSeconds = gameSeconds();
}

DateTime VirtualClock::Now() const {
    DateTime d;
    // Worked out from the base on each call, so rounding does not pile up: base 100 and game time
    // 102.5 add 25,000,000 ticks.
    d.utcTicks = baseUtcTicks + (gameSeconds ? SecondsToTicks(gameSeconds() - baseGameSeconds) : 0);
    d.offsetTicks = LocalOffsetTicksAt(d.utcTicks);
    return d;
}

void VirtualClock::Set(std::int64_t utcTicks) {
    baseUtcTicks = utcTicks;
    // Without a new base, the game time already elapsed would be added to the new instant.
    if (gameSeconds) baseGameSeconds = gameSeconds();
}

void VirtualClock::Advance(double seconds) { baseUtcTicks += SecondsToTicks(seconds); }

}  // namespace Engine
