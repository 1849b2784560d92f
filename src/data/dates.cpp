/*
 * Converts dates between handheld seconds, calendar time and display text in one of three field
 * orders. Calendar time is the hub: kHandheldOffset leads to and from handheld time, and the
 * system's local-time functions lead to and from text, so results depend on the time zone of the
 * process. Handheld times are unsigned 32-bit numbers and wrap at that size.
 */
#include "data/dates.h"

#include "data/texthelpers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

const char* PatternFor(std::string_view setting) {
    if (setting == "ddmmyyyy") return "%d/%m/%Y";
    if (setting == "yyyymmdd") return "%Y/%m/%d";
    return "%m/%d/%Y"; // the default, also for settings that name no known format
}

std::string FormatLocal(std::time_t calendarTime, std::string_view setting) {
    std::tm local{};
    if (!::localtime_r(&calendarTime, &local)) return {};
    char buffer[64];
    const std::size_t length = std::strftime(buffer, sizeof buffer, PatternFor(setting), &local);
    return std::string(buffer, length);
}

std::time_t LocalMidnight(int year, int month, int day) {
    std::tm local{};
    // The structure counts years from 1900 and months from 0, so March 2024 is stored as 124 and
    // 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1; // let the local-time conversion decide daylight saving
    // Out-of-range fields are carried over rather than refused: 31 April becomes 1 May.
    return std::mktime(&local);
}

// The first three pieces between "/" separators; runs of separators count as one.
std::array<std::string_view, 3> DatePieces(std::string_view text) {
    std::array<std::string_view, 3> pieces{};
    std::size_t found = 0;
    std::size_t i = 0;
    while (i < text.size() && found < pieces.size()) {
        while (i < text.size() && text[i] == '/')
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '/')
            ++i;
        // Empty pieces are never stored: "/3//14/2024" gives "3", "14" and "2024". With fewer than
        // three, the rest stay empty views.
        if (i > start) pieces[found++] = text.substr(start, i - start);
    }
    return pieces;
}

std::uint32_t ToHandheld(std::time_t calendarTime) {
    // The sum is made in 64 bits and then cut to 32: calendar time 0 gives 2082819600, and
    // 2212147696 wraps round to 0.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(calendarTime) + kHandheldOffset);
}

std::time_t TodayMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return LocalMidnight(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace

std::string FormatHandheldDate(std::string_view timeText, std::string_view setting) {
    if (timeText == "0") return kNoDateText;
    const std::uint32_t handheld = ParseUnsigned32(timeText);
    // The clock wraps at 32 bits and the difference is read as a signed 32-bit calendar time.
    const auto calendar = static_cast<std::int32_t>(handheld - static_cast<std::uint32_t>(kHandheldOffset));
    // Handheld 2082906000 gives 86400, a day after the calendar's start. 2082819599 gives -1 and
    // so no text, as do values above 4230303247, whose difference no longer fits a positive signed
    // number.
    if (calendar < 0) return {};
    return FormatLocal(static_cast<std::time_t>(calendar), setting);
}

std::string FormatCalendarDate(std::time_t calendarTime, std::string_view setting) {
    return FormatLocal(calendarTime, setting);
}

std::optional<std::time_t> ParseDisplayDate(std::string_view text, std::string_view setting) {
    if (text == "0") return std::nullopt;
    const auto pieces = DatePieces(text);
    const long first = ParseDecimal(pieces[0]);
    const long second = ParseDecimal(pieces[1]);
    const long third = ParseDecimal(pieces[2]);
    long year = third;
    long month = 0;
    long day = 0;
    // The setting only decides which piece is which: "14/3/2024" under "ddmmyyyy" is day 14, month
    // 3, and only "yyyymmdd" takes the year from the first piece.
    if (setting == "ddmmyyyy") {
        day = first;
        month = second;
    } else if (setting == "mmddyyyy") {
        month = first;
        day = second;
    } else if (setting == "yyyymmdd") {
        year = first;
        month = second;
        day = third;
    }
    // Keep the values in the range of the conversion's int fields; it normalises whatever is left.
    auto clamp = [](long value) { return static_cast<int>(std::max(-100000L, std::min(100000L, value))); };
    return LocalMidnight(clamp(year), clamp(month), clamp(day));
}

std::string DisplayDateToHandheld(std::string_view text, std::string_view setting) {
    if (text.empty() || text == kNoDateText) return "0";
    const std::optional<std::time_t> parsed = ParseDisplayDate(text, setting);
    // The parser has no date only for the text "0", which therefore comes back unchanged.
    if (!parsed) return "0";
    return FormatNumber(static_cast<std::uint64_t>(ToHandheld(*parsed)), 10);
}

std::uint32_t TodayStart() {
    return ToHandheld(TodayMidnight());
}
std::uint32_t TomorrowStart() {
    // A day is a fixed 86400 seconds here, and the unsigned sum wraps like the handheld clock.
    return TodayStart() + 86400u;
}
std::uint32_t YesterdayStart() {
    return TodayStart() - 86400u;
}
std::uint32_t NextWeekStart() {
    // Seven times 86400 seconds.
    return TodayStart() + 604800u;
}
std::uint32_t LastWeekStart() {
    return TodayStart() - 604800u;
}

std::uint32_t HandheldNow() {
    return ToHandheld(std::time(nullptr));
}
