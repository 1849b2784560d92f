#include "data/wellformed.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether any of the eight bytes at data is "&" or "<".
bool HasAmpersandOrLess(const char* data) {
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
    return hasZero(word ^ (kOnes * '&')) || hasZero(word ^ (kOnes * '<'));
}

// Where the next byte at or after i is that FindForbiddenCharacters must look at: a "&", or a "<" that may open
// markup whose content is skipped ("<!", "<?"). Other tags are most of an outline and need no look; near the end
// of the text, or without SSE2, the byte loop that follows does the rest.
std::size_t SkipPlainText(std::string_view text, std::size_t i) {
#if defined(__SSE2__)
    const char* data = text.data();
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i less = _mm_set1_epi8('<');
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i question = _mm_set1_epi8('?');
    while (i + 17 <= text.size()) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        const __m128i opens = _mm_and_si128(_mm_cmpeq_epi8(here, less),
                                            _mm_or_si128(_mm_cmpeq_epi8(next, bang), _mm_cmpeq_epi8(next, question)));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(here, ampersand), opens));
        if (found != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
        i += 16;
    }
#endif
    (void)text;
    return i;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t low = 0; // smallest code point of that length, to refuse overlong forms
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, low = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, low = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, low = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(byte)) return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// References to control characters are what the writer makes of control characters in a text, so files Tarvo
// saved hold them and must read back; the refused ones would cut a text short or come out as invalid UTF-8.
bool IsStorableCharacter(std::uint32_t code) {
    return code != 0 && !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
}

// The code point of the character reference at text[at] ("&#...;"), or nothing when it is not one the parser
// would decode; values past U+10FFFF come out as one past it.
std::optional<std::uint32_t> CharacterReference(std::string_view text, std::size_t at) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex) ++i;
    const std::size_t digitsStart = i;
    std::uint32_t code = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) break;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (code > 0x10FFFF) code = 0x110000;
    }
    if (i == digitsStart || i == text.size() || text[i] != ';') return std::nullopt;
    return code;
}

// Where the markup that starts at text[at] with "<" ends, for markup whose content holds no references: comments,
// CDATA sections, processing instructions and the document type. npos for anything else.
std::size_t EndOfLiteralMarkup(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    auto after = [&](std::string_view close) {
        const std::size_t end = text.find(close, at + 2);
        return end == std::string_view::npos ? text.size() : end + close.size();
    };
    if (rest.starts_with("<!--")) return after("-->");
    if (rest.starts_with("<![CDATA[")) return after("]]>");
    if (rest.starts_with("<?")) return after("?>");
    if (rest.starts_with("<!")) {
        // A document type with an internal subset: its brackets and quoted values may hold ">".
        int depth = 0;
        char quote = 0;
        for (std::size_t i = at + 2; i < text.size(); ++i) {
            const char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    return std::string_view::npos;
}

} // namespace

std::string PositionText(std::string_view text, std::size_t offset) {
    std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::size_t end = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = start; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<XmlProblem> FindInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        // Runs of ASCII, sixteen or eight bytes at a time, are most of any outline.
#if defined(__SSE2__)
        while (i + 16 <= size &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i))) == 0)
            i += 16;
#endif
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i == size) break;
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) return XmlProblem{i, "invalid UTF-8"};
        i += length;
    }
    return std::nullopt;
}

std::optional<XmlProblem> FindForbiddenCharacters(std::string_view text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        return XmlProblem{static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()), "NUL character"};
    for (std::size_t i = 0; i < text.size();) {
        i = SkipPlainText(text, i);
        // Eight bytes at a time past those that hold neither "&" nor "<".
        while (i + 8 <= text.size() && !HasAmpersandOrLess(text.data() + i))
            i += 8;
        if (i == text.size()) break;
        const char c = text[i];
        if (c != '&' && c != '<') {
            ++i;
            continue;
        }
        if (c == '<') {
            const std::size_t end = EndOfLiteralMarkup(text, i);
            i = end == std::string_view::npos ? i + 1 : end;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '#') {
            const std::optional<std::uint32_t> code = CharacterReference(text, i);
            if (code && !IsStorableCharacter(*code))
                return XmlProblem{i, "reference to a character not allowed in XML"};
        }
        ++i;
    }
    return std::nullopt;
}

std::optional<XmlProblem> FindStructureProblem(const pugi::xml_document& document, const char* base, std::size_t size) {
    bool hasElement = false;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        const auto offset = static_cast<std::size_t>(node.offset_debug());
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            // The text may start with the line break after the element; the message points at its first letter.
            std::size_t first = offset;
            while (node.type() == pugi::node_pcdata && first < size &&
                   std::isspace(static_cast<unsigned char>(base[first])))
                ++first;
            return XmlProblem{first < size ? first : offset, "text outside the document element"};
        }
        if (node.type() != pugi::node_element) continue;
        // An element's offset is that of its name; the message points at its "<".
        if (hasElement) return XmlProblem{offset > 0 ? offset - 1 : 0, "a second top-level element"};
        hasElement = true;
    }
    return std::nullopt;
}

namespace {

std::uint64_t NameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash | 1; // never 0, which marks a free slot
}

} // namespace

bool UniqueNames::Add(std::string_view name) {
    const Entry entry{name, NameHash(name)};
    if (m_count < kInline) {
        for (std::size_t k = 0; k < m_count; ++k) {
            if (m_inline[k].hash == entry.hash && m_inline[k].name == name) return false;
        }
        m_inline[m_count++] = entry;
        return true;
    }
    if (m_table.empty()) {
        std::size_t size = 64;
        while (size < 2 * std::max(m_expected, 2 * kInline))
            size *= 2;
        m_table.resize(size);
        for (const Entry& kept : m_inline)
            AddToTable(kept);
    }
    return AddToTable(entry);
}

bool UniqueNames::AddToTable(const Entry& entry) {
    if (2 * (m_used + 1) > m_table.size()) Grow();
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t slot = entry.hash & mask;; slot = (slot + 1) & mask) {
        Entry& at = m_table[slot];
        if (at.hash == 0) {
            at = entry;
            ++m_used;
            return true;
        }
        if (at.hash == entry.hash && at.name == entry.name) return false;
    }
}

void UniqueNames::Grow() {
    std::vector<Entry> old(m_table.size() * 2);
    old.swap(m_table);
    m_used = 0;
    for (const Entry& entry : old) {
        if (entry.hash != 0) AddToTable(entry);
    }
}
