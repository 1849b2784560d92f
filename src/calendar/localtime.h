#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// Calendar time of a handheld time text's number; none for 0 (no date).
[[nodiscard]] std::optional<std::time_t> HandheldToCalendar(std::uint32_t handheld);
[[nodiscard]] std::uint32_t CalendarToHandheld(std::time_t calendar);

// The local wall-clock fields of a calendar time, and back (daylight saving decided by the C library).
[[nodiscard]] std::tm LocalFields(std::time_t calendar);
[[nodiscard]] std::time_t FromLocalFields(std::tm fields);
// The same moment of the local day that lies days later (negative: earlier), by the wall clock.
[[nodiscard]] std::time_t AddLocalDays(std::time_t calendar, long days);
// Local days from a to b, by the calendar dates they fall on.
[[nodiscard]] long LocalDaysBetween(std::time_t a, std::time_t b);
// Whether a time is exactly a local midnight: a date without a time of day.
[[nodiscard]] bool IsLocalMidnight(std::time_t calendar);
