#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What makes a text not well-formed where the XML parser itself lets it pass, and where in the text it is.
struct XmlProblem {
    std::size_t offset; // bytes into the UTF-8 text
    std::string reason;
};

// "line L, column C" of a byte offset into UTF-8 text, counting characters, not bytes; a byte order mark is not
// counted.
[[nodiscard]] std::string PositionText(std::string_view text, std::size_t offset);

// The first byte that does not belong to a well-formed UTF-8 sequence (overlong forms, surrogates and code points
// past U+10FFFF included).
[[nodiscard]] std::optional<XmlProblem> FindInvalidUtf8(std::string_view text);

// A NUL anywhere, or a character reference to NUL, a surrogate or a code point past U+10FFFF (&#0;, &#xD800;,
// &#x110000;). The parser would cut a text at the first or write the others as invalid UTF-8. References to the
// other control characters are kept: the writer itself makes them.
[[nodiscard]] std::optional<XmlProblem> FindForbiddenCharacters(std::string_view text);

// A second top-level element or text outside the document element. base is the parsed buffer, so that positions
// can be told; the document must have been parsed in place from it as a fragment.
[[nodiscard]] std::optional<XmlProblem> FindStructureProblem(const pugi::xml_document& document, const char* base,
                                                             std::size_t size);

// The attribute names of one element met so far, to find one given twice (compared without their prefix, as the
// attributes are kept). An item has about fifteen, compared pair by pair by hash; a long list goes into a flat
// hash table sized for the expected count, since a node per name would cost a cache miss each.
class UniqueNames {
public:
    explicit UniqueNames(std::size_t expected) : m_expected(expected) {}
    // False when name was added before.
    bool Add(std::string_view name);

private:
    static constexpr std::size_t kInline = 16;
    struct Entry {
        std::string_view name;
        std::uint64_t hash = 0;
    };
    bool AddToTable(const Entry& entry);
    void Grow();

    std::size_t m_expected;
    Entry m_inline[kInline];
    std::size_t m_count = 0;
    std::vector<Entry> m_table; // open addressing; an empty name with hash 0 marks a free slot
    std::size_t m_used = 0;
};
