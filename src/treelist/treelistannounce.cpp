// What the control tells assistive technology after its rows change. Nothing is built or sent while no reader
// listens, and a rebuild of all rows is told as one reset.
#include "treelist/treelistctrl.h"

#include <QAccessible>

#include <algorithm>
#include <cstdlib>

// During a rebuild (depth above 0) nothing is sent; the attempt is only noted in m_rebuildPending,
// and EndRowsRebuild makes up for it with one reset. The reader test comes first, so a rebuild
// nobody listens to leaves the flag unset and ends silently.
bool CTreeListCtrl::ShouldAnnounce() {
    if (!QAccessible::isActive()) return false;
    if (m_rebuildDepth == 0) return true;
    m_rebuildPending = true;
    return false;
}

void CTreeListCtrl::EndRowsRebuild() {
    // Rebuilds nest: going from depth 2 to 1 sends nothing, the outermost end does. The depth must
    // already be 0 when the reset is announced, or ShouldAnnounce would just set the flag again.
    if (--m_rebuildDepth > 0 || !m_rebuildPending) return;
    m_rebuildPending = false;
    AnnounceRowsReset();
    AnnounceSelection();
}

bool CTreeListCtrl::ShouldAnnounceRows() {
    if (ShouldAnnounce()) return true;
    // Counts the row changes no reader was told of, also those held back by a rebuild, so that an
    // interface made earlier can find its row numbers stale.
    ++m_untoldRowChanges;
    return false;
}

void CTreeListCtrl::AnnounceRowCountChange(int first, int before) {
    // With 10 rows before and 13 now, first = 4 is told as rows 4 to 6 inserted. A negative first
    // gives no place to name, so a reset goes out instead.
    const int delta = GetItemCount() - before;
    if (delta == 0) return;
    if (first < 0) {
        AnnounceRowsReset();
        return;
    }
    AnnounceRowsChange(delta > 0 ? RowsChange::kInserted : RowsChange::kRemoved, first, std::abs(delta));
}

void CTreeListCtrl::AnnounceRowsChange(RowsChange change, int first, int count) {
    if (first < 0 || count <= 0 || !ShouldAnnounceRows()) return;
    QAccessibleTableModelChangeEvent e(this, change == RowsChange::kInserted
                                                 ? QAccessibleTableModelChangeEvent::RowsInserted
                                                 : QAccessibleTableModelChangeEvent::RowsRemoved);
    e.setFirstRow(first);
    e.setLastRow(first + count - 1);
    e.setFirstColumn(0);
    // Without columns this stays 0 instead of becoming -1.
    e.setLastColumn(std::max(0, GetColumnCount() - 1));
    QAccessible::updateAccessibility(&e);
}

void CTreeListCtrl::AnnounceRowsMoved(int from, int to, int count) {
    if (count <= 0 || from == to) return;
    // A reader has no event for rows that move; they leave one place and arrive at the other. Told or not, the
    // held row interfaces follow through the same path as any other change of rows.
    AnnounceRowsChange(RowsChange::kRemoved, from, count);
    // Told second, so `to` counts in the rows that remain after the removal.
    AnnounceRowsChange(RowsChange::kInserted, to, count);
}

void CTreeListCtrl::AnnounceRowsReset() {
    if (!ShouldAnnounceRows()) return;
    QAccessibleTableModelChangeEvent e(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&e);
}

void CTreeListCtrl::AnnounceExpansion(const CTreeListNode* node, int wasCollapsed) {
    if (!node || node->rowIndex < 0 || node->collapsed == wasCollapsed || !ShouldAnnounce()) return;
    // The event names which states flipped, not their new values. Expanding or collapsing flips
    // both, and the reader asks the row for the rest.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent e(this, changed);
    e.setChild(node->rowIndex);
    QAccessible::updateAccessibility(&e);
}

void CTreeListCtrl::AnnounceCheck(const CTreeListNode* node) {
    if (!node || node->rowIndex < 0 || !ShouldAnnounce()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent e(this, changed);
    e.setChild(node->rowIndex);
    QAccessible::updateAccessibility(&e);
}

void CTreeListCtrl::AnnounceSelection() {
    const int row = GetSelectedIndex();
    if (row < 0 || !ShouldAnnounce()) return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
    // Focus is reported on a row only while the control itself has it; otherwise a selection made
    // by the program would draw the reader away from the user's place.
    if (!hasFocus()) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
}

void CTreeListCtrl::AnnounceSelectionToggle(const CTreeListNode* node) {
    if (!node || node->rowIndex < 0 || !ShouldAnnounce()) return;
    QAccessibleEvent e(this, node->selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    e.setChild(node->rowIndex);
    QAccessible::updateAccessibility(&e);
    if (node == m_selected) AnnounceSelection();
}

void CTreeListCtrl::AnnounceSelectionReset() {
    if (!ShouldAnnounce()) return;
    // Many rows at once: the reader asks the table which rows are selected now.
    QAccessibleEvent within(this, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&within);
    AnnounceSelection();
}

void CTreeListCtrl::AnnounceRowText(int rowIndex) {
    if (rowIndex < 0 || rowIndex >= GetItemCount() || !ShouldAnnounce()) return;
    QAccessibleEvent e(this, QAccessible::NameChanged);
    e.setChild(rowIndex);
    QAccessible::updateAccessibility(&e);
}

QString CTreeListCtrl::ReadCellText(int rowIndex, int column) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node || column < 0 || column >= GetColumnCount()) return {};
    // An override may fill a row's texts on demand, so PrepareRow has to run before they are read.
    PrepareRow(node);
    return QString::fromStdString(column == 0 ? node->row->label : node->row->GetText(column));
}
