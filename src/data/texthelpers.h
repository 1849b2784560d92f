#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Writes value in the given base (2..36) into buffer, most significant digit first, and returns buffer;
// returns nullptr and writes nothing for any other base. The value 0 gives an empty text.
char* FormatNumber(char* buffer, std::uint64_t value, int base);
// The same into a string; empty for an unusable base.
std::string FormatNumber(std::uint64_t value, int base);

// Exchanges the lowest and the third byte of a colour value; the highest byte becomes 0.
std::uint32_t SwapRedBlue(std::uint32_t colour);

// Hashes texts of any string type alike, so that a map keyed by std::string can be searched with a string_view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

void AddStrings(std::vector<std::string>& list, std::initializer_list<std::string_view> texts);
bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> texts);

// Leading decimal digits (with an optional sign) of text; 0 when there are none. Saturates instead of overflowing.
long ParseDecimal(std::string_view text);
// The one reading of the numbers and dates stored in the files: leading white space, one optional sign, then the
// decimal digits up to the first other character, taken modulo 2^32 (a minus negates modulo 2^32); no digits give 0.
// The handheld clock wraps the same way, so a date column and a filter see the same day for any text.
std::uint32_t ParseUnsigned32(std::string_view text);
// The same reading as a signed 32-bit number, for priorities, progress, widths and positions.
std::int32_t ParseSigned32(std::string_view text);

// The line of text that starts at start, without its end, and moves start past that end. A line ends at a line
// feed (with any returns before it) or at a return alone, as older programs wrote them; false once text is used up.
bool NextLine(std::string_view text, std::size_t& start, std::string_view& line);
// text without a UTF-8 byte order mark at its start, which is no part of its first line.
std::string_view WithoutByteOrderMark(std::string_view text);
