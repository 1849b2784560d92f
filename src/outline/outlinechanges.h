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

// Everything a step did to the items, however much, for followers that keep something per item (the reminders):
// the items whose values changed, and the tops of the subtrees that came into the tree or left it.
struct ItemChanges {
    std::vector<COutlineItem*> values;
    std::vector<COutlineItem*> entered;
    std::vector<COutlineItem*> left;
};
