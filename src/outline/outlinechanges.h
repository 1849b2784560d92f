#pragma once

#include <optional>
#include <vector>

class COutlineItem;

// What a step changed of the items, for the rows that show them: the items whose children changed (added,
// removed or moved among them) and the items whose own values changed. The rows of other items stay as they are.
struct OutlineChanges {
    std::vector<COutlineItem*> parents;
    std::vector<COutlineItem*> values;

    [[nodiscard]] bool empty() const { return parents.empty() && values.empty(); }
};

// The items whose values alone changed, or none when anything else changed (or too much to list).
[[nodiscard]] inline std::vector<COutlineItem*> ValuesOnly(const std::optional<OutlineChanges>& changes) {
    return changes && changes->parents.empty() ? changes->values : std::vector<COutlineItem*>{};
}
