/*
 * Free functions that keep no state between calls, for writing numbers in a base, reading decimal
 * ones and splitting text into lines. The number readers stop quietly at the first unexpected
 * character and differ in overflow: ParseDecimal clamps, the 32-bit ones wrap. A loop over lines
 * starts with a position of 0 and hands the same variable back to NextLine until it answers false.
 */
#include "data/texthelpers.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {
constexpr const char* kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

// The buffer needs room for the digits and the terminator: up to 65 bytes, for a 64-bit value in
// base 2.
char* FormatNumber(char* buffer, std::uint64_t value, int base) {
    if (base < 2 || base > 36) return nullptr;
    char reversed[65];
    int count = 0;
    for (; value != 0; value /= static_cast<unsigned>(base))
        reversed[count++] = kDigits[value % base];
    for (int i = 0; i < count; ++i)
        buffer[i] = reversed[count - 1 - i];
    buffer[count] = '\0';
    return buffer;
}

std::string FormatNumber(std::uint64_t value, int base) {
    char buffer[66];
    return FormatNumber(buffer, value, base) ? std::string(buffer) : std::string();
}

std::uint32_t SwapRedBlue(std::uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

void AddStrings(std::vector<std::string>& list, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts)
        list.emplace_back(text);
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> texts) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

long ParseDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    constexpr long kMax = std::numeric_limits<long>::max();
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined; once at the maximum,
        // further digits leave the value there.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::uint32_t ParseUnsigned32(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    // "-1" gives 4294967295, which ParseSigned32 turns back into -1.
    return negative ? 0u - value : value;
}

std::int32_t ParseSigned32(std::string_view text) {
    return static_cast<std::int32_t>(ParseUnsigned32(text));
}

bool NextLine(std::string_view text, std::size_t& start, std::string_view& line) {
    if (start >= text.size()) return false;
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(start, end - start);
    // Returns before a line feed are one line end with it (some conversions double them); a return followed by
    // anything else ends its line alone.
    std::size_t after = end;
    while (after < text.size() && text[after] == '\r')
        ++after;
    // "a\r\r\nb" moves start from 0 to 4, but "a\r\rb" only to 2, so the second return there ends
    // an empty line of its own. When no line end is left, start becomes size + 1, which the first
    // test of the next call catches.
    start = after < text.size() && text[after] == '\n' ? after + 1 : end + 1;
    return true;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}
