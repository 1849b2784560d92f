#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Item dates as ISO 8601 date-times in UTC, exact to the second ("2004-02-14T07:00:00Z"), for formats that other
// programs read. Every handheld time has one, so the conversion is exact both ways.
std::string FormatIsoUtc(std::uint32_t handheld);
// The handheld time of a date-time in exactly that form; none for any other text or a date-time before the first
// or after the last handheld time.
std::optional<std::uint32_t> ParseIsoUtc(std::string_view text);
// The value of a date text the way Tarvo writes it (decimal digits without leading zeros, not "0", within 32 bits);
// none for "0" and for any other text.
std::optional<std::uint32_t> CanonicalHandheld(std::string_view text);
