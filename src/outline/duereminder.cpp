// The due date's dialog and the item's remind minutes: offered for the due date column only, stored with the date
// as one step.
#include "outline/outlinectrl.h"

#include "calendar/reminderschedule.h"
#include "data/outlineitem.h"
#include "outline/documenthistory.h"

namespace {
constexpr const char* kDueColumnType = "hhTargetTime";
} // namespace

std::optional<int> COutlineCtrl::GetReminderMinutes(CTreeListNode& node, int column) {
    const COutlineItem* item = ItemOf(&node);
    if (!item || item->IsRoot() || GetColumnType(column) != kDueColumnType) return std::nullopt;
    return static_cast<int>(RemindMinutes(*item));
}

void COutlineCtrl::StoreDateAndReminder(CTreeListNode& node, const TreeListEditResult& date, int minutes) {
    COutlineItem* item = ItemOf(&node);
    // The cell's edit opens a step of its own when the date changed; inside this one it is part of it.
    const CHistoryStep step(m_history, tr("Edit"));
    OnCellEdited(&node, date);
    if (!item || item->IsRoot() || !SetRemindMinutes(*item, minutes)) return;
    item->SetDirty(1);
    emit ItemsChanged();
}
