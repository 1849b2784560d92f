// Undo and redo in the outline view: the commands, their menu texts, and showing what a replay changed.
#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"

#include "data/journalstep.h"
#include "data/outlineitem.h"

#include <QAction>
#include <QPointer>

void CTarvoView::OnUndo() {
    // Typing still open in a cell or the note is stored first, as a step of its own. Finished cell edits are in
    // the items already, so the rows need no writing back.
    COutlineCtrl* ctrl = GetOutlineCtrl();
    ctrl->EndEditing();
    ctrl->ShowNote(ctrl->GetNoteItem());
    m_doc->GetHistory()->Undo();
}

void CTarvoView::OnRedo() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    ctrl->EndEditing();
    ctrl->ShowNote(ctrl->GetNoteItem());
    m_doc->GetHistory()->Redo();
}

void CTarvoView::ConnectHistory() {
    CDocumentHistory* history = m_doc->GetHistory();
    if (!history) return;
    history->SetSelectionSource([view = QPointer<CTarvoView>(this)]() -> COutlineItem* {
        const COutlineCtrl* ctrl = view ? view->GetOutlineCtrl() : nullptr;
        return ctrl ? ctrl->GetSelectedOutlineItem() : nullptr;
    });
    history->SetSelectionListSource([view = QPointer<CTarvoView>(this)]() -> std::vector<COutlineItem*> {
        const COutlineCtrl* ctrl = view ? view->GetOutlineCtrl() : nullptr;
        return ctrl ? ctrl->SelectedItemList() : std::vector<COutlineItem*>{};
    });
    connect(history, &CDocumentHistory::Changed, this, &CTarvoView::UpdateHistoryActions, Qt::UniqueConnection);
    connect(history, &CDocumentHistory::Replayed, this, &CTarvoView::ShowReplayed, Qt::UniqueConnection);
    UpdateHistoryActions();
}

void CTarvoView::UpdateHistoryActions() {
    const CDocumentHistory* history = m_doc ? m_doc->GetHistory() : nullptr;
    QAction* undo = m_actions.at(cmdid::kUndo);
    QAction* redo = m_actions.at(cmdid::kRedo);
    undo->setText(history ? history->UndoMenuText() : QStringLiteral("&Undo\tCtrl+Z"));
    redo->setText(history ? history->RedoMenuText() : QStringLiteral("&Redo\tCtrl+Y"));
    undo->setEnabled(IsCommandEnabled(cmdid::kUndo));
    redo->setEnabled(IsCommandEnabled(cmdid::kRedo));
    emit CommandStateChanged();
}

namespace {

// Whether the outline gives item a row below top, with the control's display states and expansions.
bool HasRow(const COutlineCtrl& ctrl, const COutlineItem& top, const COutlineItem& item) {
    if (&item == &top) return true;
    if (ctrl.FilterActive() && ctrl.FlatView()) {
        if (!item.TestFlag(COutlineItem::kFlagMatched)) return false;
        return StandsIn(top, &item);
    }
    for (const COutlineItem* at = &item; at != &top; at = at->ParentItem()) {
        if (!at || !at->GetParent() || !ctrl.IsItemShown(*at)) return false;
        if (at != &item && !at->IsExpanded()) return false;
    }
    return true;
}

} // namespace

void CTarvoView::ShowReplayed(COutlineItem* item, const std::optional<OutlineChanges>& changes) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    const COutlineItem* root = m_doc ? m_doc->GetRoot() : nullptr;
    if (!ctrl || !root) return;
    // The replay may have taken zoomed items, or the note's item, out of the tree.
    m_zoomHistory.DropFromFirst([root](const COutlineItem* zoomed) { return !StandsIn(*root, zoomed); });
    if (ctrl->GetNoteItem() && !StandsIn(*root, ctrl->GetNoteItem())) ctrl->ForgetNoteItem();
    // The item's own row, else the nearest row above it; showing it changes no expansion.
    const COutlineItem* top = TopItem();
    while (item && !HasRow(*ctrl, *top, *item))
        item = item->ParentItem();
    // The several items selected before (undo) or after (redo) the step are selected again, where they have rows.
    const std::vector<COutlineItem*> selection = m_doc->GetHistory()->ReplayedSelection();
    if (!selection.empty()) ctrl->ClearSelection();
    if (!changes || !MendRows(*changes, item)) ctrl->Refresh(true, item);
    OnDraw();
    if (!selection.empty()) {
        ctrl->SelectItems(selection, item);
        ctrl->ShowNote(ctrl->GetSelectedOutlineItem());
    }
    NotifyStateChanged();
}

bool CTarvoView::MendRows(const OutlineChanges& changes, COutlineItem* select) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    const COutlineItem* top = TopItem();
    if (changes.empty() || !top || !ctrl->MendRows(changes, *top)) return false;
    // As after a build: the note pane shows select (or the selected row's item), that item's row is selected and
    // scrolled into sight from the top, and without such a row nothing is selected.
    ctrl->SetNeedsReload(false);
    ctrl->FollowNote(select ? select : ctrl->GetSelectedOutlineItem());
    const COutlineItem* shown = ctrl->GetNoteItem();
    const int row = shown ? ctrl->FindItemRow(*shown, *top) : -1;
    if (ctrl->SelectedCount() > 1 && ctrl->IsRowSelected(row)) {
        // Several selected rows stay selected (those that went have left the selection); the shown item's row
        // is the focused one.
        ctrl->FocusSelectedRow(row);
        ctrl->EnsureVisible(row, /*partialOK=*/true);
        NotifyStateChanged();
        return true;
    }
    ctrl->ClearSelection();
    ctrl->ScrollToTop();
    if (row >= 0) {
        ctrl->SelectRow(row);
        ctrl->EnsureVisible(row, /*partialOK=*/true);
    }
    ctrl->FollowNote(ctrl->GetSelectedOutlineItem());
    NotifyStateChanged();
    return true;
}
