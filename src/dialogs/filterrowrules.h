#pragma once

#include "treelist/treelistrow.h"

#include <string>
#include <vector>

// Cells of a Filters dialog row: 1 logic, 2 attribute, 3 condition, 4 value.
namespace filterrow {
inline constexpr int kLogic = 1;
inline constexpr int kAttribute = 2;
inline constexpr int kCondition = 3;
inline constexpr int kValue = 4;

// Entries of the drop-down list of a filter row's cell. hasChildren tells a filter from a condition; value is
// the filter's stored value (its pieces are offered for a tags condition).
[[nodiscard]] std::vector<std::string> CellEntries(int column, bool hasChildren, const CTreeListRow& row,
                                                   const std::string& value);

// Brings the condition, the value and the value cell's kind in line with a newly chosen attribute.
void ApplyAttribute(CTreeListRow& row, const std::string& attribute);
} // namespace filterrow
