#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class xml_item;

// The case-folded forms of the non-ASCII texts the find bar has looked through, so that a key typed into it does
// not fold every text again. An entry belongs to the object holding the text and is taken only while the text it
// was folded from is unchanged (checked by a hash of it), so an edited or a freed and reused object folds anew.
class CFoldedTexts {
public:
    // The folded UTF-8 form of text, which owner holds.
    [[nodiscard]] std::string_view Folded(const xml_item* owner, std::string_view text);
    [[nodiscard]] std::size_t size() const;
    // Folds text (UTF-8) as QString's case-insensitive comparison does, code point by code point.
    [[nodiscard]] static std::string Fold(std::string_view text);

private:
    struct Entry {
        std::uint64_t sourceHash = 0;
        std::string folded;
    };
    // Split by the owner's address: each part grows on its own, so that no single regrowth of the table holds up
    // a key by more than a small share of all entries (at a million texts one table's regrowth takes a second).
    static constexpr std::size_t kShards = 256;
    std::array<std::unordered_map<const xml_item*, Entry>, kShards> m_shards;
};
