#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Item dates are "handheld times": decimal seconds, "0" for no date, offset from calendar time by one constant.
inline constexpr std::int64_t kHandheldOffset = 2082819600;
inline constexpr const char* kNoDateText = "-";

// Display text of a handheld time in a date format setting ("mmddyyyy", "ddmmyyyy", "yyyymmdd").
std::string FormatHandheldDate(std::string_view timeText, std::string_view setting);
// Display text of a calendar time in a date format setting.
std::string FormatCalendarDate(std::time_t calendarTime, std::string_view setting);
// Local midnight of the date the text names; none for "0".
std::optional<std::time_t> ParseDisplayDate(std::string_view text, std::string_view setting);
// The handheld time text a date cell stores: "0" for "" and "-", else the parsed date.
std::string DisplayDateToHandheld(std::string_view text, std::string_view setting);

// Handheld times of local midnight today, and one day or one week on either side.
std::uint32_t TodayStart();
std::uint32_t TomorrowStart();
std::uint32_t YesterdayStart();
std::uint32_t NextWeekStart();
std::uint32_t LastWeekStart();

// Handheld time of now, as an item's creation time.
std::uint32_t HandheldNow();
