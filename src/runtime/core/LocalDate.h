#pragma once
// The local calendar date and time of a wall-clock instant.

namespace rt {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    int weekday = 4;  // 0 Sunday .. 6 Saturday
};

// epochMs: milliseconds since the Unix epoch; converted in the process's local time zone.
LocalDate localDate(double epochMs);

}  // namespace rt
