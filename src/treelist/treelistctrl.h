#pragma once

#include "treelist/treelistdragstate.h"
#include "treelist/treelistforest.h"
#include "treelist/treelistnode.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCellCombo;
class CDateReminderOwner;
class CCellEdit;
class CImageStrip;
class QDrag;
class QDropEvent;
class QFontMetrics;
class QMimeData;
class QHeaderView;
class QPainter;
class QStandardItemModel;
class QTimer;
class xml_item;

// Where a point lies in the control: row, column index and what part of column 0 (an int flag word, as the list
// view's hit test defines it).
struct TreeListHit {
    static constexpr int kNowhere = 1;
    static constexpr int kOnItemIcon = 2;
    static constexpr int kOnItemLabel = 4;
    static constexpr int kOnItemStateIcon = 8;
    static constexpr int kOnItem = kOnItemIcon | kOnItemLabel | kOnItemStateIcon;

    QPoint pt;
    int row = -1;
    int column = -1;
    int flags = kNowhere;
};

// What an in-place editor reports when its edit ends: no text when it was cancelled.
struct TreeListEditResult {
    int editorId = 0;
    int row = -1;
    int column = 0;
    std::optional<std::string> text;
    int param = 0;
};

// Identifiers of the in-place editors.
enum class TreeListEditorId : int { Label = 4659, Cell = 4660, Combo = 4661 };

// Commands that the view forwards to the control.
enum class TreeListCommand : int {
    ExpandAll = 32786,
    Collapse = 32787,
    ExpandOneLevel = 32788,
    NewChild = 32789,
    NewSibling = 32790,
    RefreshView = 32819,
};

// Column alignment of the header and of the cells.
enum class ColumnFormat { Left, Right, Center };
// The horizontal alignment of a column's header and cells.
inline Qt::Alignment AlignmentOf(ColumnFormat format) {
    switch (format) {
    case ColumnFormat::Right:
        return Qt::AlignRight;
    case ColumnFormat::Center:
        return Qt::AlignHCenter;
    case ColumnFormat::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The program's tree with columns: a forest of nodes whose expanded branches are shown as rows, painted by the
// control itself under a movable, resizable header. Derived controls decide through the virtual hooks what a row
// looks like and what edits, checks, expansions and deletions mean for their data.
class CTreeListCtrl : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Positions for InsertNode.
    static constexpr int kInsertBefore = CTreeListForest::kInsertBefore;
    static constexpr int kInsertAfter = CTreeListForest::kInsertAfter;
    static constexpr int kAppend = CTreeListForest::kAppend;

    explicit CTreeListCtrl(QWidget* parent = nullptr);
    ~CTreeListCtrl() override;

    // Look: the image list (16 x 15 cells) sets indentWidth and imageHeight; without one no row is painted.
    void SetImageList(const CImageStrip* images);
    [[nodiscard]] const CImageStrip* GetImageList() const { return m_images; }
    void SetCheckBoxes(bool on);
    [[nodiscard]] bool HasCheckBoxes() const { return m_checkBoxes; }
    void SetGridLines(bool on);
    [[nodiscard]] int GetIndentWidth() const { return m_indentWidth; }
    [[nodiscard]] int GetImageHeight() const { return m_imageHeight; }
    [[nodiscard]] int GetRowHeight() const { return m_rowHeight; }

    // Columns. Column 0 holds the tree and stays first in the header.
    int InsertColumn(int index, const QString& title, int width, ColumnFormat format = ColumnFormat::Left,
                     int image = -1);
    void DeleteColumn(int index);
    [[nodiscard]] int GetColumnCount() const;
    [[nodiscard]] int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    [[nodiscard]] ColumnFormat GetColumnFormat(int column) const;
    [[nodiscard]] QString GetColumnTitle(int column) const;
    [[nodiscard]] int ColumnAtPosition(int position) const;
    [[nodiscard]] int ColumnPosition(int column) const;
    [[nodiscard]] QHeaderView* Header() const { return m_header; }
    // Header titles in display order.
    [[nodiscard]] std::vector<std::string> GetColumnOrderTitles() const;
    // Hands the header order to the active document's column list (through ReorderColumns).
    void SaveColumnOrder();
    // The title column (0) takes the width the other columns leave in the window, never less than its own
    // width: the one it was given, or the user dragged.
    void SetStretchTitleColumn(bool on);
    // A column's own width: for a stretched title column the width under the stretch, else the shown width.
    [[nodiscard]] int GetColumnOwnWidth(int column) const;
    // The width a column's cells need (and its header): the shown rows on screen and an even sample of the
    // others, so that the cost does not grow with the outline.
    [[nodiscard]] int MeasureColumnContent(int column);
    // Gives a column the width its cells need, as a double-click on its divider does, and reports it as a width
    // the user set (OnColumnResized).
    void FitColumnToContent(int column);

    // Nodes: the forest and its shown rows, with what the widget must follow (selection, editor, drag, painting).
    [[nodiscard]] const CTreeListForest& Forest() const { return m_forest; }
    CTreeListNode* AddRootNode(std::unique_ptr<CTreeListRow> row = nullptr);
    CTreeListNode* InsertNode(CTreeListNode* reference, std::unique_ptr<CTreeListRow> row, bool show, int where);
    // Places a subtree built apart (its children and their collapsed states set) at index among parent's children,
    // with the rows of its shown nodes when the parent shows its children.
    CTreeListNode* InsertSubtree(CTreeListNode* parent, int index, CTreeListNode::Ptr subtree);
    [[nodiscard]] CTreeListRow* GetRow(const CTreeListNode* node) const { return node ? node->row.get() : nullptr; }
    void SetRow(CTreeListNode* node, std::unique_ptr<CTreeListRow> row, bool refresh);
    [[nodiscard]] static bool HasChildren(const CTreeListNode* node) { return node && node->HasChildren(); }
    [[nodiscard]] static bool IsCollapsed(const CTreeListNode* node) { return node && node->collapsed != 0; }
    static void SetCollapsed(CTreeListNode* node, bool on) { node->collapsed = on ? 1 : 0; }
    [[nodiscard]] static int GetLevel(const CTreeListNode* node) { return node->level; }
    static void SetLevel(CTreeListNode* node, int level) { node->level = level; }
    [[nodiscard]] static int GetRowIndex(const CTreeListNode* node) { return node ? node->rowIndex : -1; }
    static void SetRowIndex(CTreeListNode* node, int index) { node->rowIndex = index; }
    [[nodiscard]] static CTreeListNode* GetParentNode(const CTreeListNode* node) { return node->parent; }
    static void SetParentNode(CTreeListNode* node, CTreeListNode* parent) { node->parent = parent; }
    // Iteration: a position is an index, -1 past the end.
    [[nodiscard]] int GetFirstRootPosition() const { return GetRoots().empty() ? -1 : 0; }
    CTreeListNode* GetNextRoot(int& position) const;
    [[nodiscard]] static int GetFirstChildPosition(const CTreeListNode* node) {
        return node->children.empty() ? -1 : 0;
    }
    static CTreeListNode* GetNextChild(const CTreeListNode* node, int& position);
    [[nodiscard]] const std::vector<CTreeListNode::Ptr>& GetRoots() const { return m_forest.Roots(); }

    [[nodiscard]] int FindRowIndex(const CTreeListNode* node) const;
    [[nodiscard]] bool IsRootNode(const CTreeListNode* node) const;
    void RemoveRootNode(CTreeListNode* node);
    bool RemoveNode(CTreeListNode* node, bool destroy);
    int ExpandNode(CTreeListNode* node, int rowIndex, bool force);
    void CollapseRows(CTreeListNode* node, int mark, int firstRow);
    void CollapseNode(CTreeListNode* node);
    void ExpandAll(CTreeListNode* node, int& lastRow);
    void RestoreExpansion(CTreeListNode* node, int& lastRow);
    void RemoveNodeAndRows(CTreeListNode* node, int rowIndex);
    // Moves parent's child at from to to among the same children, with the rows of its branch.
    CTreeListNode* MoveChildNode(CTreeListNode* parent, int from, int to);
    // Collapses node alone: its branch's rows go, the nodes below keep their states.
    void FoldNode(CTreeListNode* node);
    void DeleteAllNodes();
    // Takes every row below the roots out of the list, keeping the nodes, so that a derived control can reshape
    // the forest in place (dropping, building and keeping nodes) and show it again with RestoreExpansion. The
    // selection, the drop highlight and an open editor go, as with DeleteAllNodes.
    void HideRowsForReshape();
    void RenumberRows();
    void RefreshRowTexts(CTreeListNode* node);
    void RedrawRow(int rowIndex);
    [[nodiscard]] CTreeListNode* FindNodeAfter(CTreeListNode* start, CTreeListNode* target, bool reset,
                                               bool shownOnly) const;
    [[nodiscard]] static bool IsInSubtree(const CTreeListNode* root, const CTreeListNode* node) {
        return CTreeListForest::IsInSubtree(root, node);
    }
    [[nodiscard]] int CountNodes() const { return m_forest.CountNodes(); }

    // Rows.
    [[nodiscard]] int GetItemCount() const { return m_forest.RowCount(); }
    [[nodiscard]] CTreeListNode* GetNode(int rowIndex) const { return m_forest.NodeAt(rowIndex); }
    // The focused row: one of the selected rows, where editors open (-1 when none is selected).
    [[nodiscard]] int GetSelectedIndex() const { return m_selected ? m_selected->rowIndex : -1; }
    [[nodiscard]] xml_item* GetSelectedItem() const;
    // Selects this row alone, as a click without a modifier does; it becomes the focused row and the anchor.
    void SelectRow(int rowIndex);
    // No row is selected afterwards.
    void ClearSelection();

    // Several selected rows (treelistselection.cpp). The selection is a list of shown nodes, so that its cost
    // follows the rows selected, never the rows shown; rows that go or are hidden leave it.
    [[nodiscard]] int SelectedCount() const { return static_cast<int>(m_selection.size()); }
    [[nodiscard]] bool IsRowSelected(int rowIndex) const;
    [[nodiscard]] static bool IsNodeSelected(const CTreeListNode* node) { return node && node->selected; }
    // Ctrl+click: the row joins or leaves the selection and becomes the focused row and the anchor; the last
    // selected row stays.
    void ToggleRowSelection(int rowIndex);
    // Shift+click, Ctrl+Shift+arrows: the rows from the anchor to rowIndex are the selection, rowIndex focused.
    void SelectRangeTo(int rowIndex);
    // Every row from first on (the focused row stays focused when it is one of them).
    void SelectRowsFrom(int first);
    // Exactly these shown nodes, focus among them (the first when focus is not); nodes without a row are left out.
    void SelectNodes(const std::vector<CTreeListNode*>& nodes, CTreeListNode* focus);
    // Makes a selected row the focused one, keeping the others.
    void FocusSelectedRow(int rowIndex);
    // The selected rows whose ancestors are not selected (a subtree carries its selected descendants), in
    // document order: what commands on the selection act on.
    [[nodiscard]] std::vector<CTreeListNode*> SelectedTopNodes() const;
    [[nodiscard]] std::vector<xml_item*> SelectedTopItems() const;
    // Whether those nodes are all children of one parent (without the sort SelectedTopNodes needs).
    [[nodiscard]] bool SelectedTopNodesShareParent() const;
    // Every selected node, in no particular order.
    [[nodiscard]] const std::vector<CTreeListNode*>& SelectedNodes() const { return m_selection; }
    [[nodiscard]] bool GetCheck(int rowIndex) const;
    void SetCheck(int rowIndex, bool on);
    [[nodiscard]] int GetTopIndex() const;
    [[nodiscard]] int GetCountPerPage() const;
    bool EnsureVisible(int rowIndex, bool partialOK);
    // Scrolls the first row to the top, where a build of all rows leaves the list.
    void ScrollToTop();

    // Display flags, defined by the derived controls.
    void SetDisplayFlag(std::uint32_t mask, bool on) {
        m_displayFlags = on ? (m_displayFlags | mask) : (m_displayFlags & ~mask);
    }
    [[nodiscard]] std::uint32_t TestDisplayFlag(std::uint32_t mask) const { return m_displayFlags & mask; }

    // Focused cell: display position in the header, 0 = column 0.
    [[nodiscard]] int GetFocusColumn() const { return m_focusColumn; }
    void SetFocusColumn(int position) { m_focusColumn = position; }
    [[nodiscard]] QPoint GetLastClick() const { return m_lastClick; }

    // Geometry in viewport coordinates.
    [[nodiscard]] QRect RowRect(int rowIndex) const;
    [[nodiscard]] QRect LabelRect(int rowIndex) const;
    [[nodiscard]] QRect IconRect(int rowIndex) const;
    [[nodiscard]] QRect SubItemRect(int rowIndex, int column) const;
    [[nodiscard]] QRect ExpandBox(int level, const QRect& bounds) const;
    [[nodiscard]] TreeListHit HitTest(QPoint pt) const;
    // Text fitted into width with margin: the longest prefix that fits, followed by "...".
    [[nodiscard]] static QString FitText(const QFontMetrics& metrics, const QString& text, int width, int margin);

    // Editors.
    CCellEdit* OpenCellEditor(int rowIndex, int column);
    CCellEdit* OpenLabelEditor(int rowIndex, int column);
    CCellCombo* OpenCellCombo(int rowIndex, int column, const std::vector<std::string>* choices);
    // The date dialog; with an owner of reminders that offers one for the cell, it has a Remind choice too.
    void OpenDateDialog(int rowIndex, int column);
    void SetDateReminderOwner(CDateReminderOwner* owner) { m_dateReminderOwner = owner; }
    // Opens the editor that the column's kind asks for; from the keyboard the edit box follows the date dialog.
    void OpenEditorOfColumn(int rowIndex, int column, bool editAfterDialog);
    bool OpenFocusedCellCombo();
    void ScrollColumnIntoView(int column);
    // Makes an open editor report its text now, as if it lost the focus.
    void EndEditing();
    [[nodiscard]] QWidget* ActiveEditor() const { return m_editor; }
    // Called by an editor when its edit ends (exactly once per editor).
    void OnEndLabelEdit(const TreeListEditResult& result);
    [[nodiscard]] CTreeListNode* NodeOfEditorRow(int rowIndex) const { return GetNode(rowIndex); }

    // Commands of the view; false when the id is not one of them.
    bool ExecuteCommand(int id);
    // The same commands by name, on the selected row's branch (nothing without a selection).
    void ExpandSelectedAll();
    void ExpandSelectedOneLevel();
    void CollapseSelected();
    // Opens the editor of a row's cell at a header position, as Enter does on the focused cell: the label editor
    // for the title, else the column's own (a drop-down, the date dialog followed by the edit box). The row
    // becomes the selected one and the position the focused one; false when the row cannot be edited.
    bool EditCell(int rowIndex, int position);

    // Drag state: IsDragging while a drag of this control's rows runs; the drop place while a drag (from here or
    // from elsewhere) is over the rows.
    [[nodiscard]] bool IsDragging() const { return m_drag.Active(); }
    [[nodiscard]] int GetDragSource() const { return m_drag.Source(); }
    [[nodiscard]] int GetDropTarget() const { return m_drag.Target(); }
    [[nodiscard]] int GetDropHilited() const { return m_drag.Hilite() ? m_drag.Hilite()->rowIndex : -1; }
    [[nodiscard]] const TreeListDropPlace& GetDropPlace() const { return m_drag.Place(); }
    // The nodes a drag takes, in document order: the selected row's (none for the top row).
    [[nodiscard]] std::vector<CTreeListNode*> DraggedNodes() const;
    // Another control that showed the same items moved the dragged ones itself: this source removes nothing.
    void NoteDragHandled() { m_drag.SetHandled(); }
    // Runs a started drag and answers the action the drop took; by default QDrag::exec. Tests hand in a runner
    // that sends the drag and drop events themselves where no windowing system runs a drag.
    using DragRunner = std::function<Qt::DropAction(QDrag&)>;
    void SetDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

    // What assistive technology reads: a cell's whole text (column 0 is the label), as the row shows it.
    [[nodiscard]] QString ReadCellText(int rowIndex, int column);
    // Tells a listening screen reader that count rows were inserted at first, or removed from first on, once the
    // shown rows have changed so: what it holds of later rows moves with them, what it holds of removed rows is let
    // go. For rows mended in place; a rebuild of all rows is told once, by RowsRebuild.
    enum class RowsChange { kInserted, kRemoved };
    void AnnounceRowsChange(RowsChange change, int first, int count);
    // Grows whenever the shown rows changed without a reader being told (none listened, or a rebuild was under
    // way): interfaces kept from before may then stand for other rows.
    [[nodiscard]] std::uint64_t UntoldRowChanges() const { return m_untoldRowChanges; }
    // Groups a rebuild of all rows, so that a screen reader is told once that the rows were reset instead of once
    // per row; scopes nest.
    class RowsRebuild {
    public:
        explicit RowsRebuild(CTreeListCtrl& ctrl) : m_ctrl(ctrl) { ++m_ctrl.m_rebuildDepth; }
        RowsRebuild(const RowsRebuild&) = delete;
        RowsRebuild& operator=(const RowsRebuild&) = delete;
        ~RowsRebuild() { m_ctrl.EndRowsRebuild(); }

    private:
        CTreeListCtrl& m_ctrl;
    };

    // Runs fn once the mouse press or key being processed is done (at once when none is): hooks that rebuild
    // all rows use it so that the press never touches a destroyed node.
    void RunAfterInput(std::function<void()> fn);

    // What a drop-down cell lists and what choosing an entry stores; the owner answers for its own rows. By
    // default the cell lists the column's choices and shows the chosen text.
    [[nodiscard]] virtual std::vector<std::string> GetComboEntries(CTreeListNode& node, int column,
                                                                   const std::vector<std::string>& choices);
    [[nodiscard]] virtual std::string ApplyComboChoice(CTreeListNode& node, int column, std::string text);
    // The date format setting in which the date dialog writes its day ("mmddyyyy", "ddmmyyyy", "yyyymmdd").
    [[nodiscard]] virtual std::string GetDateFormat() const;
    // Receives the header titles in their new order (SaveColumnOrder).
    virtual void ReorderColumns(const std::vector<std::string>& titles);

protected:
    // A derived control that leaves the children of collapsed nodes pending builds them here when first shown.
    void SetChildBuilder(CTreeListForest::ChildBuilder builder) { m_forest.SetChildBuilder(std::move(builder)); }
    // Hooks of the derived controls, with the base behaviour.
    // Called before a row's cell texts, cell kinds or choices are read or written (painting, editing, copying),
    // so that a derived control may fill them in only for the rows that are looked at.
    virtual void PrepareRow(CTreeListNode* node);
    [[nodiscard]] virtual std::unique_ptr<CTreeListRow> CloneRow(const CTreeListRow& row);
    [[nodiscard]] virtual int GetRowImage(CTreeListNode* node);
    // A small mark drawn at the right end of a row's label (a repeating item's); none by default.
    [[nodiscard]] virtual QString GetRowMark(CTreeListNode* node);
    [[nodiscard]] virtual QColor GetFocusCellColour();
    [[nodiscard]] virtual QColor GetRowTextColour(CTreeListNode* node);
    [[nodiscard]] virtual QColor GetRowBackColour(CTreeListNode* node);
    [[nodiscard]] virtual bool IsRowBold(CTreeListNode* node);
    [[nodiscard]] virtual bool CanEditRow(CTreeListNode* node);
    // The editor a column's cells open with (an int: it is the column's control kind from its settings).
    static constexpr int kEditWithDateDialog = 2;
    static constexpr int kEditNever = 3;
    [[nodiscard]] virtual int GetColumnEditKind(int column);
    virtual void OnCellEdited(CTreeListNode* node, const TreeListEditResult& result);
    virtual void OnCellClicked(Qt::KeyboardModifiers modifiers, QPoint pt, const TreeListHit& hit);
    [[nodiscard]] virtual QPixmap CreateDragImage(int rowIndex);
    virtual bool OnExpanding(CTreeListNode* node, int rowIndex);
    virtual void OnExpanded(CTreeListNode* node, int rowIndex);
    virtual bool OnCollapsing(CTreeListNode* node);
    virtual void OnCollapsed(CTreeListNode* node);
    virtual bool OnDeleteKey(CTreeListNode* node, int rowIndex);
    virtual bool OnPreClick(const TreeListHit& hit);
    virtual void OnRowClicked(CTreeListNode* node);
    virtual void OnNewChild(CTreeListNode* node);
    virtual void OnNewSibling(CTreeListNode* node);
    virtual void OnCheckChanged(CTreeListNode* node);
    virtual void OnUpDownKey(int rowIndex, int key);
    virtual void OnColumnsReordered();
    virtual void OnColumnResized();
    // Nodes are about to be destroyed or detached: subtree's, or every node when it is null.
    virtual void OnNodesRemoved(const CTreeListNode* subtree);
    // Rows joined or left the selection, or another selected row became the focused one.
    virtual void OnSelectionChanged();

    // Drag and drop of a subtree under a new parent (kAppend) or beside a row (kInsertBefore, kInsertAfter).
    // Answers the copy of source, or null.
    CTreeListNode* CopySubtree(CTreeListNode* parent, CTreeListNode* source, int where);

    // Drag and drop hooks. What a drag of nodes carries; by default their labels, a line each. Null: no drag.
    [[nodiscard]] virtual std::unique_ptr<QMimeData> MakeDragData(const std::vector<CTreeListNode*>& nodes);
    // Whether the drag e may land somewhere on the rows; by default only this control's own.
    [[nodiscard]] virtual bool WelcomesDrag(const QDropEvent& e);
    // Whether a drop of e (from this or another control, or another program) may land at place.
    [[nodiscard]] virtual bool CanDropAt(const QDropEvent& e, const TreeListDropPlace& place);
    // The action a drop of e at place would take: a drag of this control's rows moves them; another's copies,
    // or moves with Shift held.
    [[nodiscard]] virtual Qt::DropAction DropActionOf(const QDropEvent& e);
    // Drops e at place; answers the action it took, IgnoreAction when nothing was dropped. By default only this
    // control's own rows are taken, moved with their subtrees (MoveDraggedNodes).
    virtual Qt::DropAction DropData(const QDropEvent& e, const TreeListDropPlace& place);
    // Moves this control's dragged nodes to place; false when nothing moved.
    virtual bool MoveDraggedNodes(const std::vector<CTreeListNode*>& nodes, const TreeListDropPlace& place);
    // A drag of this control's rows ended with action; handledHere when a drop moved them itself.
    virtual void OnDragFinished(Qt::DropAction action, bool handledHere);
    // Whether e is the drag of this control's own rows.
    [[nodiscard]] bool IsOwnDrag(const QDropEvent& e) const;
    // The control of this program whose rows e drags; null for a drag from another program.
    [[nodiscard]] static CTreeListCtrl* DragSource(const QDropEvent& e);

    // Qt events.
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    friend class CCellEdit;
    friend class CCellCombo;

    // Rows.
    void ShowBranch(CTreeListNode* node, bool expandAll, int& lastRow);
    void AfterRowsChanged();
    // Drops the selection and the drop highlight when their rows went.
    void ForgetHiddenRows();
    void ForgetNodes(const CTreeListNode* subtree);
    void UpdateScrollBars();
    void UpdateHeaderGeometry();
    void UpdateRowHeight();
    [[nodiscard]] int ColumnLeft(int column) const;
    void ApplyStretch();
    void OnTitleSectionResized(int column, int newSize);
    [[nodiscard]] int CellContentWidth(CTreeListNode* node, int column, const QFontMetrics& metrics) const;

    // Accessibility events, sent only while a reader listens (treelistannounce.cpp).
    void AnnounceRowCountChange(int first, int before);
    void AnnounceRowsReset();
    // count rows that stood from `from` on now stand from `to` on.
    void AnnounceRowsMoved(int from, int to, int count);
    void AnnounceExpansion(const CTreeListNode* node, int wasCollapsed);
    void AnnounceCheck(const CTreeListNode* node);
    void AnnounceSelection();
    // One row joined or left the selection; many rows changed their selected state at once.
    void AnnounceSelectionToggle(const CTreeListNode* node);
    void AnnounceSelectionReset();
    void AnnounceRowText(int rowIndex);
    void EndRowsRebuild();
    [[nodiscard]] bool ShouldAnnounce();
    // ShouldAnnounce for a change of the shown rows, which counts the change as untold when it is not sent.
    [[nodiscard]] bool ShouldAnnounceRows();

    // Painting.
    struct RowPaint;
    // One row in its steps: image and tree lines, background, check box, label, cells.
    void DrawItem(QPainter& painter, int rowIndex, const QRect& clip);
    void DrawRowImageAndLines(QPainter& painter, const RowPaint& row);
    void DrawRowBackground(QPainter& painter, const RowPaint& row);
    void DrawRowCheckBox(QPainter& painter, const RowPaint& row);
    void DrawRowLabel(QPainter& painter, const RowPaint& row);
    void DrawRowCells(QPainter& painter, const RowPaint& row);
    void DrawTreeLines(QPainter& painter, const CTreeListNode* node, const QRect& bounds);
    void DrawDropDownMarker(QPainter& painter, const QRect& cell);
    void DrawDropPlace(QPainter& painter);

    // Selection bookkeeping (treelistselection.cpp).
    void MarkSelected(CTreeListNode* node);
    // Unmarks every selected node (they must still exist) and empties the list, without repainting.
    void DropSelectionMarks();
    void RepaintSelection();
    // After nodes left the list: the focused row is one of those left, else none.
    void RefocusAfterLoss();
    // The selection a press with these modifiers makes on a row.
    void SelectByClick(int rowIndex, Qt::KeyboardModifiers modifiers);

    // Input.
    bool ClickSteps(QPoint pt, const TreeListHit& hit, std::uint64_t generation);
    void OnDblClick();
    bool PreTranslateKey(QKeyEvent* e);
    bool OnListKeyDown(int key);
    void ListDefaultKey(QKeyEvent* e);
    void MoveFocusColumn(int delta);
    void OnHeaderSectionMoved();

    // Drag and drop (treelistdrag.cpp).
    void BeginDrag(int rowIndex, QPoint pt);
    void OnDragTimer();
    void CancelDrag();
    void SetDropHilite(CTreeListNode* node);
    // The place a drop at pt would take, or none.
    [[nodiscard]] TreeListDropPlace DropPlaceAt(const QDropEvent& e);
    // Shows place: its line or highlighted row, and the timer that scrolls or opens the row under the cursor.
    void ShowDropPlace(const TreeListDropPlace& place, QPoint pt);
    [[nodiscard]] QRect DropLineRect(const TreeListDropPlace& place) const;

    // Commands.
    void CmdExpandAll();
    void CmdCollapse();
    void CmdExpandOneLevel();

    struct InputScope;

    int m_indentWidth = 0;
    int m_imageHeight = 0;
    int m_focusColumn = 0;
    CTreeListForest m_forest;
    const CImageStrip* m_images = nullptr;
    QPoint m_lastClick;
    std::uint32_t m_displayFlags = 0;

    // The focused row, one of m_selection; the anchor of range selections.
    CTreeListNode* m_selected = nullptr;
    std::vector<CTreeListNode*> m_selection;
    CTreeListNode* m_anchor = nullptr;
    bool m_checkBoxes = false;
    bool m_gridLines = false;
    int m_rowHeight = 20;
    QHeaderView* m_header = nullptr;
    QStandardItemModel* m_headerModel = nullptr;
    QPointer<QWidget> m_editor;
    CDateReminderOwner* m_dateReminderOwner = nullptr;
    bool m_stretchTitle = false;
    bool m_stretching = false;
    int m_titleOwnWidth = 0;

    // Press and drag bookkeeping.
    std::uint64_t m_generation = 0;
    int m_inputDepth = 0;
    std::vector<std::function<void()>> m_afterInput;
    int m_pressRow = -1;
    QPoint m_pressPos;
    // A plain press on a row of a larger selection keeps the others for a drag of them all; the release without a
    // drag leaves this row selected alone.
    bool m_selectPressedAloneOnRelease = false;
    bool m_lastPressOnBox = false;
    bool m_headerResizing = false;
    bool m_headerResized = false;
    QTimer* m_dragTimer = nullptr;
    CTreeListDrag m_drag;
    DragRunner m_dragRunner;
    int m_preTranslatedKey = 0;
    int m_rebuildDepth = 0;
    bool m_rebuildPending = false;
    std::uint64_t m_untoldRowChanges = 0;
    std::uint64_t m_preTranslatedTime = 0;
};
