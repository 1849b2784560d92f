/*
 * Escapes plain text so that Markdown reads it literally, and resolves such escapes again. Writing
 * goes through a line in three parts: leading blanks, the middle, trailing blanks. The blanks
 * become numeric references, and in the middle a backslash goes before what could be taken as
 * markup. Reading resolves backslashes and references in one pass from left to right, so its own
 * output is not interpreted a second time.
 */
#include "interchange/markdownescape.h"

#include "interchange/storabletext.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view kAlwaysEscaped = "\\`*_[]<>~";
constexpr std::string_view kEscapedAtLineStart = "#-+=";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// Writes one to four bytes by the size of the code; 0xA0 becomes C2 A0.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A character reference at the start of text ("&#38;", "&#x26;", "&amp;"): its length, with its character in code;
// 0 when there is none. Named ones are the few that are common in hand-written text.
std::size_t MatchReference(std::string_view text, char32_t& code) {
    if (text.size() < 3 || text[0] != '&') return 0;
    if (text[1] == '#') {
        const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
        std::size_t i = hex ? 3 : 2;
        const std::size_t start = i;
        std::uint32_t value = 0;
        // The digit limits, six hexadecimal or seven decimal, keep value far below 32-bit
        // overflow. A longer run leaves a digit where the ";" must stand, so it is no reference
        // and stays plain text.
        while (i < text.size() && i - start < (hex ? 6u : 7u) && (hex ? IsHexDigit(text[i]) : IsDigit(text[i]))) {
            const char c = text[i++];
            const std::uint32_t digit =
                IsDigit(c) ? static_cast<std::uint32_t>(c - '0') : static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
            value = value * (hex ? 16u : 10u) + digit;
        }
        if (i == start || i >= text.size() || text[i] != ';') return 0;
        // What an outline cannot hold reads as the replacement character, as Markdown readers do with NUL.
        code = IsStorableCharacter(value) ? value : 0xFFFD;
        return i + 1;
    }
    static constexpr std::array<std::pair<std::string_view, char32_t>, 6> kNamed = {
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", 0xA0}}};
    for (const auto& [name, character] : kNamed) {
        if (text.starts_with(name)) {
            code = character;
            return name.size();
        }
    }
    return 0;
}

// Whether "&" at the start of text could be read as a reference by some Markdown reader.
bool LooksLikeReference(std::string_view text) {
    std::size_t i = 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) ++i;
    } else if (i >= text.size() || !IsAlpha(text[i])) {
        return false;
    }
    const std::size_t start = i;
    while (i < text.size() && i - start < 32 && (IsAlpha(text[i]) || IsDigit(text[i])))
        ++i;
    return i > start && i < text.size() && text[i] == ';';
}

void AppendBlank(std::string& out, char c) {
    out += c == '\t' ? "&#9;" : "&#32;";
}

// Position of a list number's "." or ")" when the text starts like an ordered list item, else npos.
std::size_t OrderedMarker(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && i < 10 && IsDigit(text[i]))
        ++i;
    if (i == 0 || i >= text.size() || (text[i] != '.' && text[i] != ')')) return std::string_view::npos;
    return i;
}

} // namespace

void AppendMarkdownLine(std::string& out, std::string_view text, bool atLineStart) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        AppendBlank(out, text[begin++]);
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    // Leading blanks are already written as references, so the line then begins with "&" and no
    // list or heading mark can follow from the text. With begin at 0, the position from
    // OrderedMarker is also an index into text.
    const bool lineStart = atLineStart && begin == 0;
    const std::size_t ordered = lineStart ? OrderedMarker(text.substr(begin, end - begin)) : std::string_view::npos;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == '\n') {
            // A real line break would end the title or note line being written; the reference
            // keeps it inside.
            out += "&#10;";
            continue;
        }
        // A tab between other characters passes through as it is; a carriage return becomes
        // "&#13;".
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            out += "&#" + std::to_string(static_cast<int>(c)) + ";"; // a return, or a character no editor shows
            continue;
        }
        const bool escape = kAlwaysEscaped.find(c) != std::string_view::npos ||
                            (i == begin && lineStart && kEscapedAtLineStart.find(c) != std::string_view::npos) ||
                            i == ordered || (c == '&' && LooksLikeReference(text.substr(i)));
        if (escape) out += '\\';
        out += c;
    }
    // For text of blanks only, the first loop has taken them all and end equals begin, so nothing
    // is written twice.
    for (std::size_t i = end; i < text.size(); ++i)
        AppendBlank(out, text[i]);
}

std::string UnescapeMarkdown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Tested before references, so "\&amp;" gives the literal "&amp;": the backslash takes the
        // "&" along and "amp;" is copied. A backslash before a letter or at the end stays.
        if (c == '\\' && i + 1 < text.size() && IsAsciiPunctuation(text[i + 1])) {
            out += text[i + 1];
            i += 2;
            continue;
        }
        char32_t code = 0;
        if (const std::size_t length = c == '&' ? MatchReference(text.substr(i), code) : 0) {
            AppendUtf8(out, code);
            i += length;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
