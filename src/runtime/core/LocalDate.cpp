/*
 * Splits an instant into whole seconds for localtime_r and the milliseconds left over.
 */
#include "runtime/core/LocalDate.h"

#include <cmath>
#include <ctime>

namespace rt {

LocalDate localDate(double epochMs) {
    // Rounding down keeps the remainder non-negative before 1970: -1 ms gives second -1 and 999
    // ms.
    double secs = std::floor(epochMs / 1000.0);
    auto t = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDate d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hours = tm.tm_hour;
    d.minutes = tm.tm_min;
    d.seconds = tm.tm_sec;
    d.milliseconds = static_cast<int>(epochMs - secs * 1000.0);
    d.weekday = tm.tm_wday;
    return d;
}

}  // namespace rt
