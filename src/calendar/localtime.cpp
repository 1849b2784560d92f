/*
 * Converts handheld time numbers to and from time_t by a fixed offset, and counts days through
 * local date fields instead of adding 86400 seconds, since a local day lasts 23 or 25 hours when
 * the clocks change.
 */
#include "calendar/localtime.h"

#include "data/dates.h"

#include <time.h>

std::optional<std::time_t> HandheldToCalendar(std::uint32_t handheld) {
    if (handheld == 0) return std::nullopt;
    return static_cast<std::time_t>(static_cast<std::int64_t>(handheld) - kHandheldOffset);
}

std::uint32_t CalendarToHandheld(std::time_t calendar) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(calendar) + kHandheldOffset);
}

std::tm LocalFields(std::time_t calendar) {
    std::tm fields{};
    ::localtime_r(&calendar, &fields);
    return fields;
}

std::time_t FromLocalFields(std::tm fields) {
    // A flag kept from the old date could shift the result by an hour.
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::time_t AddLocalDays(std::time_t calendar, long days) {
    std::tm fields = LocalFields(calendar);
    // mktime carries the overflow: 31 January plus 1 is day 32, which becomes 1 February.
    fields.tm_mday += static_cast<int>(days);
    return FromLocalFields(fields);
}

namespace {
// Days since the epoch of a local calendar date, without any zone.
long DayNumber(const std::tm& fields) {
    // With the time of day left at zero the division is exact, so 23:00 to 01:00 the next day
    // counts as 1.
    std::tm date{};
    date.tm_year = fields.tm_year;
    date.tm_mon = fields.tm_mon;
    date.tm_mday = fields.tm_mday;
    return static_cast<long>(::timegm(&date) / 86400);
}
} // namespace

long LocalDaysBetween(std::time_t a, std::time_t b) {
    return DayNumber(LocalFields(b)) - DayNumber(LocalFields(a));
}

bool IsLocalMidnight(std::time_t calendar) {
    const std::tm fields = LocalFields(calendar);
    return fields.tm_hour == 0 && fields.tm_min == 0 && fields.tm_sec == 0;
}
