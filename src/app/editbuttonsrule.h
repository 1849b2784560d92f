#pragma once

#include "app/framecommands.h"

#include <QString>

#include <vector>

// The six toolbar buttons that change the outline's shape do nothing while a filter or the flat view is on, so
// the toolbar greys them then. They stay in their places, so that nothing moves under the pointer.
namespace EditButtonsRule {

// The toolbar's entries whose command rows say so (new item, new sibling, item up and down, zoom in and out).
[[nodiscard]] inline std::vector<int> ButtonIds() {
    std::vector<int> ids;
    for (int id : ToolBarButtons())
        if (const OutlineCommandRow* row = FindOutlineCommand(id); row && row->editButton) ids.push_back(id);
    return ids;
}

// After the flat view button, and when a view becomes active (once the combo shows that view's filter): shown
// only while the combo's first entry, the empty one that means no filter, is selected and flat view is off. No
// selection (-1) counts as not the first entry.
[[nodiscard]] inline bool Greyed(int comboIndex, bool flatView) {
    return comboIndex != 0 || flatView;
}

// After a choice in the combo: greyed unless the chosen name is empty.
[[nodiscard]] inline bool GreyedAfterChoice(const QString& chosenName) {
    return !chosenName.isEmpty();
}

} // namespace EditButtonsRule
