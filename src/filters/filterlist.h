#pragma once

#include "data/texthelpers.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CFilter;

// The filters offered in the filter bar: every listed node of the filter tree under its name. Holds pointers into
// the tree without owning them, so it must be rebuilt whenever nodes are added to or removed from the tree.
class CListedFilters {
public:
    // Walks the tree from root, children before their parent, so that a later node replaces an earlier one of the
    // same name; the root's own name is never offered.
    void Rebuild(const CFilter& root);
    void Clear();

    [[nodiscard]] int GetCount() const { return static_cast<int>(m_entries.size()); }
    // The node at an enumeration position (names in byte order), null outside 0 .. count-1.
    [[nodiscard]] CFilter* Get(int position) const;
    [[nodiscard]] const std::string& GetName(int position) const;
    // The enumeration position of a name, -1 when no listed node has it.
    [[nodiscard]] int Find(std::string_view name) const;

private:
    std::vector<std::pair<std::string, CFilter*>> m_entries;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> m_positions;
};
