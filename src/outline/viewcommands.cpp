// The outline view's commands on items: structure, marks, expansion, zoom and the window.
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

#include <string>
#include <utility>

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

void CTarvoView::OnDeleteToggle() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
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

void CTarvoView::OnMoveUp() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    const auto before = PositionOf(*item);
    item->MoveUp();
    EndCommand(PositionOf(*item) != before, item);
}

void CTarvoView::OnMoveDown() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    const auto before = PositionOf(*item);
    item->MoveDown();
    EndCommand(PositionOf(*item) != before, item);
}

void CTarvoView::OnIndent() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    const auto before = PositionOf(*item);
    item->Indent();
    const bool moved = PositionOf(*item) != before;
    // The new parent opens, so that the moved item stays in sight.
    if (moved) item->ParentItem()->SetExpanded(true);
    EndCommand(moved, item);
}

void CTarvoView::OnOutdent() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    const auto before = PositionOf(*item);
    item->Outdent();
    EndCommand(PositionOf(*item) != before, item);
}

void CTarvoView::ForgetRemovedSubtree(const COutlineItem* item) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (IsWithin(ctrl->GetNoteItem(), item)) ctrl->ForgetNoteItem();
    m_zoomHistory.DropFromFirst([item](const COutlineItem* zoomed) { return IsWithin(zoomed, item); });
}

void CTarvoView::RemoveSelectedItem() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    COutlineItem* parent = item->ParentItem();
    if (!parent) return;
    BeginCommand();
    ForgetRemovedSubtree(item);
    parent->RemoveAt(parent->IndexOf(item, /*isProperty=*/false), /*isProperty=*/false, /*destroy=*/true);
    EndCommand(/*changed=*/true, parent);
}

void CTarvoView::OnPurgeItem() {
    RemoveSelectedItem();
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
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    item->SetBold(!item->IsBold());
    EndCommand(/*changed=*/true, item);
}

void CTarvoView::OnSelectColour() {
    const QPoint centre = mapToGlobal(rect().center());
    auto* popup = new CColourPopup(centre, m_currentColour, this, QStringLiteral("Pick a Color and "),
                                   QStringLiteral("Enjoy Tarvo"));
    popup->move(centre - QPoint(popup->width() / 2, popup->height() / 2));
    connect(popup, &CColourPopup::ColourPicked, this, [this](std::uint32_t colour) { OnColourPicked(colour); });
}

void CTarvoView::OnApplyColour() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    item->SetColour(std::to_string(m_config.GetCurrentColour()), m_config.ColourPalette());
    EndCommand(/*changed=*/true, item);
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
