#pragma once

#include <QString>

#include <array>

// The six toolbar buttons that change the outline's shape do nothing while a filter or the flat view is on, so
// the toolbar hides them then.
namespace EditButtonsRule {

// New item, new sibling, item down, item up, zoom out, zoom in.
inline constexpr std::array<int, 6> kButtonIds{32771, 32773, 32815, 32813, 32781, 32782};

// After the flat view button, and when a view becomes active (once the combo shows that view's filter): shown
// only while the combo's first entry, the empty one that means no filter, is selected and flat view is off. No
// selection (-1) counts as not the first entry.
[[nodiscard]] inline bool Hidden(int comboIndex, bool flatView) {
    return comboIndex != 0 || flatView;
}

// After a choice in the combo: hidden unless the chosen name is empty.
[[nodiscard]] inline bool HiddenAfterChoice(const QString& chosenName) {
    return !chosenName.isEmpty();
}

} // namespace EditButtonsRule
