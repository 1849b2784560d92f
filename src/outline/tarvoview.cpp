#include "outline/tarvoview.h"

#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/treebuffer.h"

#include "data/outlineitem.h"
#include "filters/filterpass.h"
#include "filters/outlinefilter.h"
#include "settings/configuration.h"
#include "settings/propdocument.h"

#include <QAction>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

CTarvoView::CTarvoView(CTarvoDoc& doc, CConfiguration& config, CTreeBuffer& treeBuffer, QWidget* parent)
    : QWidget(parent), m_doc(&doc), m_config(config), m_treeBuffer(treeBuffer) {
    setObjectName(QStringLiteral("CTarvoView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (COutlineCtrl* ctrl = GetOutlineCtrl()) {
        layout->addWidget(ctrl);
        // A control that an earlier window of the document hid shows again in this one.
        ctrl->show();
        ctrl->SetOwnerView([this] { OnDraw(); });
        connect(ctrl, &COutlineCtrl::StatusReported, this, &CTarvoView::StatusReported);
        connect(ctrl, &COutlineCtrl::DraggedItemsMoved, this, &CTarvoView::RemoveDraggedItems);
        ctrl->installEventFilter(this);
        ctrl->viewport()->installEventFilter(this);
        setFocusProxy(ctrl);
    }
    CreateActions();
    m_stateReport = new QTimer(this);
    m_stateReport->setSingleShot(true);
    m_stateReport->setInterval(0);
    connect(m_stateReport, &QTimer::timeout, this, [this] { NotifyStateChanged(); });
}

CTarvoView::~CTarvoView() {
    // The control belongs to the document, which may show it in another window later.
    if (COutlineCtrl* ctrl = GetOutlineCtrl()) {
        ctrl->removeEventFilter(this);
        ctrl->viewport()->removeEventFilter(this);
        ctrl->SetOwnerView(nullptr);
        ctrl->hide();
        ctrl->setParent(nullptr);
    }
}

COutlineCtrl* CTarvoView::GetOutlineCtrl() const {
    return m_doc ? m_doc->GetOutlineCtrl() : nullptr;
}

void CTarvoView::CreateActions() {
    for (const OutlineCommandRow& row : OutlineCommands()) {
        auto* action = new QAction(row.ActionText(), this);
        action->setShortcuts(row.keys.Sequences());
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setStatusTip(row.prompt);
        if (!row.toolTip.isEmpty()) action->setToolTip(row.toolTip);
        action->setData(row.id);
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action);
        m_actions[row.id] = action;
        if (row.alias) m_actions[row.alias] = action;
    }
}

void CTarvoView::SetOwnShortcuts(bool on) {
    for (const OutlineCommandRow& row : OutlineCommands())
        m_actions.at(row.id)->setShortcuts(on ? row.keys.Sequences() : QList<QKeySequence>());
}

QAction* CTarvoView::GetAction(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Commands ----------------------------------------------------------------------------------------------------------

CommandState CTarvoView::GetCommandState() const {
    CommandState state;
    if (const COutlineCtrl* ctrl = GetOutlineCtrl()) {
        state.selectedIndex = ctrl->GetSelectedIndex();
        const COutlineItem* item = ctrl->GetSelectedOutlineItem();
        state.selectedIsRoot = item && item->IsRoot();
        state.selectedCount = ctrl->SelectedCount();
        state.topRowSelected = state.selectedIndex == 0;
        if (state.selectedCount > 1) {
            // Only the top row can show the document root; the tests decide over every selected row.
            const CTreeListNode* topNode = ctrl->GetNode(0);
            state.topRowSelected = CTreeListCtrl::IsNodeSelected(topNode);
            const COutlineItem* topItem = COutlineCtrl::ItemOf(topNode);
            state.selectedIsRoot = state.topRowSelected && topItem && topItem->IsRoot();
            state.selectionSiblings = ctrl->SelectedTopNodesShareParent();
        }
        state.displayFlags = ctrl->GetDisplayFlags();
    }
    state.zoomDepth = std::max<int>(1, static_cast<int>(m_zoomHistory.Entries().size()));
    state.treeBufferFilled = m_treeBuffer.IsFilled();
    if (const CDocumentHistory* history = m_doc ? m_doc->GetHistory() : nullptr) {
        // An open cell editor may hold an edit that becomes a step as undo closes it.
        state.canUndo = history->CanUndo() || (GetOutlineCtrl() && GetOutlineCtrl()->ActiveEditor());
        state.canRedo = history->CanRedo();
    }
    return state;
}

bool CTarvoView::IsCommandEnabled(int id) const {
    return GetOutlineCtrl() && m_doc->GetRoot() && ::IsCommandEnabled(id, GetCommandState());
}

bool CTarvoView::RunCommand(int id) {
    const OutlineCommandRow* row = FindOutlineCommand(id);
    if (!row || !IsCommandEnabled(id)) return false;
    // A key can come from an open cell editor: what it holds is stored before the command acts, and the keys
    // go back to the outline rather than to whatever follows the closed editor in the window.
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (QWidget* editor = ctrl->ActiveEditor(); editor && editor->hasFocus()) ctrl->setFocus(Qt::OtherFocusReason);
    ctrl->EndEditing();
    // A note typed so far is stored as a step of its own, so that a command that takes its item away (Cut Tree,
    // Purge) carries the note as typed, and undoing the command gives it back.
    ctrl->StoreNote();
    OnDraw();
    {
        // Each command that changes items is one step of the history, named after the command.
        const CHistoryStep step(row->step.IsStep() ? m_doc->GetHistory() : nullptr, row->step.Name());
        (this->*row->handler)();
    }
    if (m_doc) m_doc->UpdateModified();
    NotifyStateChanged();
    return true;
}

void CTarvoView::BeginCommand() {
    // The cell editor is closed by now (RunCommand, or the display state's caller): its text is in the rows.
    GetOutlineCtrl()->CommitRows();
}

void CTarvoView::EndCommand(bool changed, COutlineItem* select, bool keepSelection) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    // Empty for a lone selected row, which the mend or the build selects as before.
    const std::vector<COutlineItem*> kept = keepSelection ? ctrl->SelectedItemList() : std::vector<COutlineItem*>{};
    if (!keepSelection) ctrl->ClearSelection();
    // A command that changed a few items mends their rows; one that changed many, or none (a display state, a
    // zoom), builds them all again.
    const CDocumentHistory* history = m_doc->GetHistory();
    const std::optional<OutlineChanges> changes = changed && history ? history->OpenStepChanges() : std::nullopt;
    if (!changes || !MendRows(*changes, select)) ctrl->Refresh(true, select);
    OnDraw();
    // Rows mended for moved items are new nodes: their items are selected again. A build kept them already.
    if (!kept.empty() && ctrl->SelectedCount() != static_cast<int>(kept.size())) {
        ctrl->SelectItems(kept, select);
        ctrl->ShowNote(ctrl->GetSelectedOutlineItem());
    }
    // Those who follow the modified state may read the rows: they see them rebuilt, without an item the command
    // removed.
    if (changed) m_doc->SetModified();
}

COutlineItem* CTarvoView::TopItem() const {
    if (!m_zoomHistory.IsEmpty()) return m_zoomHistory.Top();
    return m_doc ? m_doc->GetRoot() : nullptr;
}

void CTarvoView::OnDraw() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (!ctrl || !m_doc->GetRoot() || m_rebuilding) return;
    m_rebuilding = true;
    if (ctrl->NeedsCreate()) {
        ctrl->SetupColumns();
        ctrl->LoadOutline(m_doc->GetRoot());
        ctrl->SetNoteEditor(m_doc->GetNoteEditor());
        ctrl->SetNeedsCreate(false);
        ctrl->SetColumnsChanged(false);
        m_zoomHistory.Reset(m_doc->GetRoot());
        ConnectHistory();
    }
    // A later window of the document brings its own note editor and starts at the whole outline.
    if (ctrl->GetNoteEditor() != m_doc->GetNoteEditor()) {
        ctrl->SetNoteEditor(m_doc->GetNoteEditor());
        ctrl->Refresh(true, ctrl->GetSelectedOutlineItem());
    }
    if (m_zoomHistory.IsEmpty()) {
        m_zoomHistory.Reset(m_doc->GetRoot());
        ctrl->SetNeedsReload(true);
    }
    if (ctrl->NeedsReload()) Rebuild();
    m_rebuilding = false;
}

void CTarvoView::Rebuild() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    // A screen reader hears one reset for the whole rebuild, not one event per row.
    const CTreeListCtrl::RowsRebuild rebuild(*ctrl);
    COutlineItem* top = TopItem();
    // Several selected items keep the rows that are still shown.
    ctrl->KeepSelectionForRebuild();
    // The same top and columns: the nodes of the rows that stay are kept.
    if (!ctrl->ColumnsChanged() && ctrl->ReshapeRows(*top)) {
        ctrl->SetNeedsReload(false);
        ctrl->ShowNote(ctrl->GetSelectedOutlineItem());
        NotifyStateChanged();
        return;
    }
    ctrl->DeleteAllNodes();
    if (ctrl->ColumnsChanged()) {
        ctrl->SaveColumnOrder();
        ctrl->RemoveColumns();
        ctrl->SetColumnsChanged(false);
        ctrl->SetupColumns();
    }
    if (ctrl->FlatView()) {
        std::vector<COutlineItem*> matched;
        CollectMarked(*top, matched);
        ctrl->LoadFlat(top, matched);
    } else {
        ctrl->LoadOutline(top);
    }
    ctrl->SetNeedsReload(false);
    // The note pane shows the note of the row that stays selected.
    ctrl->ShowNote(ctrl->GetSelectedOutlineItem());
    NotifyStateChanged();
}

void CTarvoView::NotifyStateChanged() {
    emit CommandStateChanged();
    const OutlineDisplayState state = GetDisplayState();
    if (state == m_reportedState) return;
    m_reportedState = state;
    emit DisplayStateReported(state);
}

// Display states ----------------------------------------------------------------------------------------------------

OutlineDisplayState CTarvoView::GetDisplayState() const {
    OutlineDisplayState state;
    if (const COutlineCtrl* ctrl = GetOutlineCtrl()) {
        state.showDeleted = ctrl->ShowDeleted();
        state.showChecked = ctrl->ShowChecked();
        state.flatView = ctrl->FlatView();
        state.filterActive = ctrl->FilterActive();
    }
    state.filterPosition = m_filterPosition;
    state.filterMatched = m_filterCount.matched;
    state.filterItems = m_filterCount.items;
    return state;
}

void CTarvoView::RebuildDisplay(std::uint32_t flag, bool on) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (!ctrl || !m_doc->GetRoot()) return;
    OnDraw();
    ctrl->EndEditing();
    BeginCommand();
    ctrl->SetDisplayFlag(flag, on);
    EndCommand(/*changed=*/false, ctrl->GetSelectedOutlineItem());
    NotifyStateChanged();
}

void CTarvoView::OnShowDeleted(bool on) {
    RebuildDisplay(COutlineCtrl::kShowDeleted, on);
}

void CTarvoView::OnShowChecked(bool on) {
    RebuildDisplay(COutlineCtrl::kShowChecked, on);
}

void CTarvoView::OnFlatView(bool on) {
    RebuildDisplay(COutlineCtrl::kFlatView, on);
}

void CTarvoView::OnSetFilter(int position) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    COutlineItem* root = m_doc ? m_doc->GetRoot() : nullptr;
    if (!ctrl || !root) return;
    OnDraw();
    ctrl->EndEditing();
    BeginCommand();
    // A position that names no listed filter shows the whole outline rather than nothing.
    const CFilter* filter = position == -1 ? nullptr : m_config.GetListedFilter(position);
    ctrl->SetFilterActive(filter != nullptr);
    // A pass clears the marks of the last one as it goes.
    if (!filter) ClearFilterMarks(*root);
    if (filter) {
        m_filterPosition = position;
        FilterContext context;
        context.dateFormat = m_config.AppSettings().GetDateFormat();
        context.tags = &m_config.GetTags();
        // The filter runs over the whole document, whatever the zoom.
        m_filterCount = ApplyFilter(*root, *filter, context);
    }
    EndCommand(/*changed=*/false, ctrl->GetSelectedOutlineItem());
    NotifyStateChanged();
}

void CTarvoView::OnActivateView() {
    m_reportedState = GetDisplayState();
    emit DisplayStateReported(m_reportedState);
    emit CommandStateChanged();
}

void CTarvoView::OnColourPicked(std::uint32_t colour) {
    m_currentColour = colour;
    m_config.SetCurrentColour(colour);
}

void CTarvoView::StorePaneSize() {
    const COutlineCtrl* ctrl = GetOutlineCtrl();
    CPropDocument* settings = ctrl ? ctrl->GetDocumentSettings() : nullptr;
    if (!settings) return;
    settings->SetListViewHeight(height());
    settings->SetListViewWidth(width());
    m_config.NoteChanged(SettingsFile::kConfiguration, SettingsWrite::kSoon);
}

// Events ------------------------------------------------------------------------------------------------------------

void CTarvoView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    OnDraw();
}

bool CTarvoView::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::Drop:
        // The selection may have moved: menus and toolbar follow once the control is done with the input.
        m_stateReport->start();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}
