#include "data/wellformed.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Up to this many attributes, comparing each pair costs less than a hash set.
constexpr std::size_t kPairwiseAttributes = 16;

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

std::optional<XmlProblem> FindDuplicateAttribute(const pugi::xml_node& element, const char* base, std::size_t size) {
    std::size_t count = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++count;
    if (count < 2) return std::nullopt;
    auto baseName = [](const char* name) {
        const char* colon = std::strrchr(name, ':');
        return std::string_view(colon ? colon + 1 : name);
    };
    auto problem = [&](const pugi::xml_attribute& attribute) {
        const char* name = attribute.name();
        const bool inside = name >= base && name < base + size;
        return XmlProblem{inside ? static_cast<std::size_t>(name - base)
                                 : static_cast<std::size_t>(element.offset_debug()),
                          "duplicate attribute " + std::string(name)};
    };
    if (count <= kPairwiseAttributes) {
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            for (pugi::xml_attribute b = element.first_attribute(); b != a; b = b.next_attribute()) {
                if (baseName(a.name()) == baseName(b.name())) return problem(a);
            }
        }
        return std::nullopt;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(count);
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (!seen.insert(baseName(attribute.name())).second) return problem(attribute);
    }
    return std::nullopt;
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
        // Runs of ASCII, eight bytes at a time, are most of any outline.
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
    std::size_t i = 0;
    while ((i = text.find_first_of("&<", i)) != std::string_view::npos) {
        if (text[i] == '<') {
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
    // Every element, in document order, without recursion.
    pugi::xml_node node = document.document_element();
    const pugi::xml_node top = node;
    while (node) {
        if (node.type() == pugi::node_element) {
            if (std::optional<XmlProblem> problem = FindDuplicateAttribute(node, base, size)) return problem;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != top && !node.next_sibling())
            node = node.parent();
        if (!node || node == top) break;
        node = node.next_sibling();
    }
    return std::nullopt;
}
