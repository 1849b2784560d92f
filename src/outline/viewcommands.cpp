// The outline view's commands on items: structure, marks, expansion, zoom and the window.
#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/tarvoview.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "dialogs/preferences.h"
#include "settings/configuration.h"
#include "treelist/colourpopup.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where an item sits: its parent and its position there.
std::pair<const xml_item*, int> PositionOf(const COutlineItem& item) {
    const xml_item* parent = item.GetParent();
    return {parent, parent ? parent->IndexOf(&item, /*isProperty=*/false) : -1};
}

bool IsWithin(const xml_item* item, const xml_item* subtree) {
    for (; item; item = item->GetParent())
        if (item == subtree) return true;
    return false;
}

} // namespace

// Item structure ----------------------------------------------------------------------------------------------------

void CTarvoView::OnNewSibling() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    item->SetDirty(1);
    COutlineItem* created = item->InsertSibling(m_config.NewItemColourIndex());
    if (!created) return;
    EndCommand(/*changed=*/true, created);
    EditNewTitle();
}

void CTarvoView::OnNewChild() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    item->SetDirty(1);
    COutlineItem* created = item->AddChild(m_config.NewItemColourIndex());
    item->SetExpanded(true);
    EndCommand(/*changed=*/true, created);
    EditNewTitle();
}

void CTarvoView::EditNewTitle() {
    // The new row's title opens for typing, in a window that has the keys (an editor in a window in the
    // background would take them as the window comes forward).
    COutlineCtrl* ctrl = GetOutlineCtrl();
    ctrl->setFocus(Qt::OtherFocusReason);
    if (ctrl->hasFocus()) ctrl->EditCell(ctrl->GetSelectedIndex(), /*position=*/0);
}

std::vector<const COutlineItem*> CTarvoView::SelectedTopItems() const {
    const std::vector<COutlineItem*> items = GetOutlineCtrl()->SelectedTopOutlineItems();
    return {items.begin(), items.end()};
}

void CTarvoView::OnDeleteToggle() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (ctrl->SelectedCount() > 1) {
        DeleteToggleSelection();
        return;
    }
    const int row = ctrl->GetSelectedIndex();
    COutlineItem* item = ctrl->GetSelectedOutlineItem();
    BeginCommand();
    item->SetDirty(1);
    item->SetDeleted(!item->IsDeleted());
    // The row goes at once, or shows the mark: no rebuild of the other rows.
    ctrl->ShowDeleteMark(row);
    OnDraw();
    m_doc->SetModified();
}

void CTarvoView::DeleteToggleSelection() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    const std::vector<COutlineItem*> items = ctrl->SelectedTopOutlineItems();
    COutlineItem* focus = ctrl->GetSelectedOutlineItem();
    const int firstRow = ctrl->SelectedTopNodes().front()->rowIndex;
    // The selection takes the opposite of the focused item's mark, so that one press never leaves it mixed.
    const bool deleted = !focus->IsDeleted();
    BeginCommand();
    for (COutlineItem* item : items) {
        if (item->IsDeleted() == deleted) continue;
        item->SetDirty(1);
        item->SetDeleted(deleted);
    }
    EndCommand(/*changed=*/true, focus);
    // Rows that went with hidden deleted items leave the row after them selected.
    if (ctrl->GetSelectedIndex() < 0 && ctrl->GetItemCount() > 1) {
        ctrl->SelectRow(std::min(firstRow, ctrl->GetItemCount() - 1));
        ctrl->ShowNote(ctrl->GetSelectedOutlineItem());
    }
}

bool CTarvoView::MoveEach(const std::vector<COutlineItem*>& items, void (xml_item::*move)()) {
    bool moved = false;
    for (COutlineItem* item : items) {
        const auto before = PositionOf(*item);
        (item->*move)();
        moved = PositionOf(*item) != before || moved;
    }
    return moved;
}

void CTarvoView::MoveSelection(bool up) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    // The command table lets these run only on siblings of one parent. They move as a block: when the first (or
    // last) of them cannot go further, none moves, so that the block keeps its order and its gaps.
    std::vector<COutlineItem*> items = ctrl->SelectedTopOutlineItems();
    COutlineItem* focus = ctrl->GetSelectedOutlineItem();
    BeginCommand();
    const COutlineItem* edge = up ? items.front() : items.back();
    const auto [parent, index] = PositionOf(*edge);
    const bool blocked = !parent || (up ? index <= 0 : index + 1 >= parent->GetCount(/*isProperty=*/false));
    if (!up) std::reverse(items.begin(), items.end());
    const bool moved = !blocked && MoveEach(items, up ? &xml_item::MoveUp : &xml_item::MoveDown);
    EndCommand(moved, focus);
}

void CTarvoView::OnMoveUp() {
    MoveSelection(/*up=*/true);
}

void CTarvoView::OnMoveDown() {
    MoveSelection(/*up=*/false);
}

void CTarvoView::OnIndent() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    const std::vector<COutlineItem*> items = ctrl->SelectedTopOutlineItems();
    COutlineItem* focus = ctrl->GetSelectedOutlineItem();
    BeginCommand();
    // In document order, so that selected siblings go under the same new parent in their order; an item that
    // has no sibling before it stays.
    bool moved = false;
    for (COutlineItem* item : items) {
        const auto before = PositionOf(*item);
        item->Indent();
        if (PositionOf(*item) == before) continue;
        moved = true;
        // The new parent opens, so that the moved item stays in sight.
        item->ParentItem()->SetExpanded(true);
    }
    EndCommand(moved, focus);
}

void CTarvoView::OnOutdent() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    std::vector<COutlineItem*> items = ctrl->SelectedTopOutlineItems();
    COutlineItem* focus = ctrl->GetSelectedOutlineItem();
    BeginCommand();
    // Each item goes right after its parent: the last one first keeps selected siblings in their order.
    std::reverse(items.begin(), items.end());
    EndCommand(MoveEach(items, &xml_item::Outdent), focus);
}

void CTarvoView::ForgetRemovedSubtree(const COutlineItem* item) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (IsWithin(ctrl->GetNoteItem(), item)) ctrl->ForgetNoteItem();
    m_zoomHistory.DropFromFirst([item](const COutlineItem* zoomed) { return IsWithin(zoomed, item); });
}

void CTarvoView::RemoveSelectedItems() {
    const std::vector<COutlineItem*> items = GetOutlineCtrl()->SelectedTopOutlineItems();
    // The command table never lets the document root go; the parent of the first item is shown afterwards.
    COutlineItem* parent = items.empty() ? nullptr : items.front()->ParentItem();
    if (!parent) return;
    BeginCommand();
    RemoveEach(items);
    EndCommand(/*changed=*/true, parent, /*keepSelection=*/false);
}

void CTarvoView::RemoveEach(const std::vector<COutlineItem*>& items) {
    for (COutlineItem* item : items) {
        COutlineItem* parent = item->ParentItem();
        if (!parent) continue;
        ForgetRemovedSubtree(item);
        parent->RemoveAt(parent->IndexOf(item, /*isProperty=*/false), /*isProperty=*/false, /*destroy=*/true);
    }
}

void CTarvoView::RemoveDraggedItems(const std::vector<COutlineItem*>& items) {
    if (items.empty() || !m_doc) return;
    COutlineCtrl* ctrl = GetOutlineCtrl();
    ctrl->EndEditing();
    ctrl->StoreNote();
    {
        const CHistoryStep step(m_doc->GetHistory(), tr("Drag and Drop"));
        BeginCommand();
        COutlineItem* select = items.front()->ParentItem();
        RemoveEach(items);
        EndCommand(/*changed=*/true, select);
    }
    m_doc->UpdateModified();
    NotifyStateChanged();
}

void CTarvoView::OnPurgeItem() {
    RemoveSelectedItems();
}

// Marks -------------------------------------------------------------------------------------------------------------

void CTarvoView::OnDeleteChecked() {
    COutlineItem* top = TopItem();
    BeginCommand();
    bool any = false;
    WalkPreOrder(*top, [&any, top](const COutlineItem& item) {
        any = &item != top && item.IsChecked() && !item.IsDeleted();
        return any ? WalkStep::kStop : WalkStep::kContinue;
    });
    top->DeleteChecked();
    EndCommand(any, GetOutlineCtrl()->GetSelectedOutlineItem());
}

void CTarvoView::ForgetDeletedBelow(const COutlineItem* top) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    for (const COutlineItem* item = ctrl->GetNoteItem(); item && item != top; item = item->ParentItem()) {
        if (item->IsDeleted()) {
            ctrl->ForgetNoteItem();
            return;
        }
    }
}

void CTarvoView::OnPurgeDeleted() {
    COutlineItem* top = TopItem();
    BeginCommand();
    ForgetDeletedBelow(top);
    top->PurgeDeleted();
    EndCommand(/*changed=*/true, GetOutlineCtrl()->GetNoteItem());
}

void CTarvoView::OnBold() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    const std::vector<COutlineItem*> items = ctrl->SelectedTopOutlineItems();
    COutlineItem* focus = ctrl->GetSelectedOutlineItem();
    // As the delete mark: every item takes the opposite of the focused item's.
    const bool bold = !focus->IsBold();
    BeginCommand();
    for (COutlineItem* item : items)
        if (item->IsBold() != bold) item->SetBold(bold);
    EndCommand(/*changed=*/true, focus);
}

void CTarvoView::OnSelectColour() {
    const QPoint centre = mapToGlobal(rect().center());
    auto* popup = new CColourPopup(centre, m_currentColour, this, QStringLiteral("Pick a Color and "),
                                   QStringLiteral("Enjoy Tarvo"));
    popup->move(centre - QPoint(popup->width() / 2, popup->height() / 2));
    connect(popup, &CColourPopup::ColourPicked, this, [this](std::uint32_t colour) { OnColourPicked(colour); });
}

void CTarvoView::OnApplyColour() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    const std::vector<COutlineItem*> items = ctrl->SelectedTopOutlineItems();
    BeginCommand();
    const std::string colour = std::to_string(m_config.GetCurrentColour());
    for (COutlineItem* item : items)
        item->SetColour(colour, m_config.ColourPalette());
    EndCommand(/*changed=*/true, ctrl->GetSelectedOutlineItem());
}

// Expansion ---------------------------------------------------------------------------------------------------------

namespace {

// The control expanded or collapsed a branch in place; its items take the same state, so that the next rebuild
// and the next save show the branch as the user left it. That alone does not make the document modified.
void StoreBranchExpansion(CTreeListNode* branch) {
    if (!branch) return;
    WalkPreOrder(*branch, [](CTreeListNode& node) {
        // A leaf has no state to store: its item is not even looked at, which halves the memory a big branch reads.
        COutlineItem* item = node.HasChildren() ? COutlineCtrl::ItemOf(&node) : nullptr;
        if (item && !item->IsRoot()) item->SetExpanded(node.collapsed == 0);
        // Pending children are not built yet: their items keep the states they have.
        return node.childrenPending ? WalkStep::kSkipChildren : WalkStep::kContinue;
    });
}

} // namespace

void CTarvoView::OnExpandAll() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    ctrl->ExpandSelectedAll();
    StoreBranchExpansion(ctrl->GetNode(ctrl->GetSelectedIndex()));
}

void CTarvoView::OnExpandOne() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    ctrl->ExpandSelectedOneLevel();
    StoreBranchExpansion(ctrl->GetNode(ctrl->GetSelectedIndex()));
}

void CTarvoView::OnCollapseAll() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    ctrl->CollapseSelected();
    StoreBranchExpansion(ctrl->GetNode(ctrl->GetSelectedIndex()));
}

void CTarvoView::ExpandLevels(int levels) {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    item->ExpandLevels(levels);
    // Expansion is how the outline is looked at: saved with the next save, but no change to ask about.
    EndCommand(/*changed=*/false, item);
}

void CTarvoView::OnExpandTwo() {
    ExpandLevels(2);
}
void CTarvoView::OnExpandThree() {
    ExpandLevels(3);
}
void CTarvoView::OnExpandFour() {
    ExpandLevels(4);
}
void CTarvoView::OnExpandFive() {
    ExpandLevels(5);
}

// Zoom ----------------------------------------------------------------------------------------------------------------

void CTarvoView::OnZoomIn() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    m_zoomHistory.ZoomIn(item);
    EndCommand(/*changed=*/false, item);
}

void CTarvoView::OnZoomOut() {
    // The item zoomed out of stays selected among its siblings.
    COutlineItem* left = m_zoomHistory.ZoomOut();
    BeginCommand();
    EndCommand(/*changed=*/false, left);
}

// View and window -----------------------------------------------------------------------------------------------------

void CTarvoView::OnDisplayOptions() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    BeginCommand();
    // The sheet edits the entry the control reads its columns from (the default one for a document not yet saved).
    const std::string& path = ctrl->GetDocumentPath();
    const bool accepted =
        ShowPreferences(m_config, path.empty() ? std::string(CPropDocument::kDefaultTitle) : DocumentNameOf(path), this,
                        PreferencesPage::kShowColumns);
    // A column switched on for the first time (Repeat) is new to the header.
    if (const CPropDocument* settings = ctrl->GetDocumentSettings();
        settings && settings->Columns().GetColumnCount() != ctrl->GetColumnCount())
        ctrl->SetColumnsChanged(true);
    ctrl->Refresh(true, ctrl->GetSelectedOutlineItem());
    ctrl->ApplyColumnWidths();
    OnDraw();
    ctrl->setFocus(Qt::OtherFocusReason);
    if (accepted) emit PreferencesApplied();
}

void CTarvoView::OnRefreshView() {
    BeginCommand();
    OnDraw();
}

void CTarvoView::OnCloseDocument() {
    emit CloseRequested();
}

void CTarvoView::OnTabShowChecked() {
    OnShowChecked(!GetOutlineCtrl()->ShowChecked());
}

void CTarvoView::OnFind() {
    emit FindRequested();
}

void CTarvoView::OnFocusNote() {
    GetOutlineCtrl()->EndEditing();
    QPlainTextEdit* editor = m_noteView ? m_noteView->GetEditor() : m_doc->GetNoteEditor();
    if (!editor) return;
    editor->setFocus(Qt::OtherFocusReason);
    editor->moveCursor(QTextCursor::Start);
}
