// The outline view's commands that select rows: every row, or the rows from the anchor on to another one.
#include "outline/outlinectrl.h"
#include "outline/tarvoview.h"

#include <algorithm>

void CTarvoView::OnSelectAll() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    // The top row stands for the document (or the zoomed item) that holds the others: every row below it.
    if (ctrl->GetItemCount() > 1)
        ctrl->SelectRowsFrom(1);
    else
        ctrl->SelectRow(0);
}

void CTarvoView::ExtendSelectionTo(int target) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    const int count = ctrl->GetItemCount();
    if (count == 0) return;
    target = std::clamp(target, 0, count - 1);
    ctrl->SelectRangeTo(target);
    ctrl->EnsureVisible(target, /*partialOK=*/false);
}

void CTarvoView::OnExtendSelectionUp() {
    ExtendSelectionTo(GetOutlineCtrl()->GetSelectedIndex() - 1);
}

void CTarvoView::OnExtendSelectionDown() {
    ExtendSelectionTo(GetOutlineCtrl()->GetSelectedIndex() + 1);
}

void CTarvoView::OnExtendSelectionToFirst() {
    // As Ctrl+A, the range stops at the first row below the top row, unless it starts on the top row.
    ExtendSelectionTo(GetOutlineCtrl()->GetSelectedIndex() == 0 ? 0 : 1);
}

void CTarvoView::OnExtendSelectionToLast() {
    ExtendSelectionTo(GetOutlineCtrl()->GetItemCount() - 1);
}
