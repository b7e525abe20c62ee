/*
 * Formats a date's local day as month/day/year text by integer arithmetic on a day count.
 */
#include "publisher/LocalDate.h"

#include <cstdio>

namespace Pellory::Internal {

std::string ShortDateString(const Engine::DateTime& date) {
    // Days since the Unix epoch, then the civil date (proleptic Gregorian).
    std::int64_t z = (LocalDayStart(date) - Engine::kUnixEpochTicks) / kTicksPerDay + 719468;
    // Subtracting 146096 first makes the division round down for negative day counts too.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March, so a leap day ends the year. For 1 January 1970, `doy` is 306
    // and `mp` 10, giving day 1, month 1 and a year raised from 1969 to 1970.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", static_cast<int>(month), static_cast<int>(day),
                  static_cast<int>(year));
    return text;
}

}  // namespace Pellory::Internal
