#pragma once

#include "outline/outlinechanges.h"
#include "outline/tagcell.h"
#include "treelist/datereminderowner.h"
#include "treelist/imagestrip.h"
#include "treelist/treelistctrl.h"

#include "data/pendingvalue.h"
#include "data/xmlitem.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CColumnItem;
class CConfiguration;
class CDocumentHistory;
class COutlineItem;
class CPropDocument;

// The tree-list control of one document: rows built from the document's items through its column settings, and
// the control's hooks turned into changes of those items. Rows point to items without owning them.
class COutlineCtrl : public CTreeListCtrl, public CTagCellOwner, public CDateReminderOwner {
    Q_OBJECT

public:
    // Display flags (an int word, as the base control keeps them).
    static constexpr std::uint32_t kNeedsCreate = 1;
    static constexpr std::uint32_t kNeedsReload = 2;
    static constexpr std::uint32_t kShowDeleted = 4;
    static constexpr std::uint32_t kShowChecked = 8;
    static constexpr std::uint32_t kColumnsChanged = 16;
    static constexpr std::uint32_t kFilterActive = 32;
    static constexpr std::uint32_t kFlatView = 64;

    // Link rows are tinted a fifth of the way from the base towards magenta: RGB(255,204,255) on white.
    static constexpr std::uint32_t kLinkTint = 0xFF00FF;
    static constexpr double kLinkTintPart = 0.2;

    explicit COutlineCtrl(CConfiguration& config, QWidget* parent = nullptr);
    ~COutlineCtrl() override;

    void SetDocumentPath(const std::string& path) { m_documentPath = path; }
    [[nodiscard]] const std::string& GetDocumentPath() const { return m_documentPath; }
    // Called when the rows must be rebuilt after a hook changed items (the view's drawing routine).
    void SetOwnerView(std::function<void()> repaint) { m_repaintOwner = std::move(repaint); }
    void SetNoteEditor(QPlainTextEdit* editor);
    // The document's undo history: each change the control makes of its own is one step there.
    void SetHistory(CDocumentHistory* history) { m_history = history; }
    [[nodiscard]] QPlainTextEdit* GetNoteEditor() const { return m_noteEditor; }

    void SetupColumns();
    void RemoveColumns();
    void LoadOutline(COutlineItem* top);
    void LoadFlat(COutlineItem* top, const std::vector<COutlineItem*>& items);
    void CommitRows();
    void Refresh(bool reload, COutlineItem* item);
    // Mends the rows after the items changed (a command, an undo, a redo): the child nodes of each changed parent
    // follow its children (kept, moved, dropped or built), and the rows of items whose values changed show them
    // again, coming or going as the display states say. The rows are then those a build from top would make.
    // False, with nothing done, when they must be built again instead (the flat list, another top row).
    bool MendRows(OutlineChanges changes, const COutlineItem& top);
    // Shows the outline below top again as a build would (after a display state or the filter changed), keeping
    // the nodes of items that keep their rows. False, with nothing done, when the rows show another top or the flat
    // list: they must be built.
    bool ReshapeRows(COutlineItem& top);
    // Checks item as the check box does, as one step: a repeating item moves on to its next occurrence instead.
    void CheckItem(COutlineItem& item);
    // The row that shows item below the top row; -1 when it has none.
    [[nodiscard]] int FindItemRow(const COutlineItem& item, const COutlineItem& top) const;
    void ShowNote(COutlineItem* item);
    // ShowNote, except that a pane that shows item's stored note already is left as it is (laying a long note out
    // again costs more than the rest of a command).
    void FollowNote(COutlineItem* item);
    // Writes what was typed into the note editor to the note item, leaving the editor as it is.
    void StoreNote();
    // Drops the note binding without storing the editor's text: the note item is about to be destroyed.
    void ForgetNoteItem();
    [[nodiscard]] COutlineItem* GetNoteItem() const { return m_noteItem; }
    // What the user is typing and no item holds yet: the note pane's text and an open cell editor's, as the
    // values storing them would write. Neither the items nor the editors change.
    [[nodiscard]] PendingValues PendingTexts();
    void ApplyColumnWidths();
    // The tags cells show the vocabulary's names again (after the Tag Wizard changed them).
    void RefreshTagNames();
    // How many items of the control's document carry any of the tags.
    [[nodiscard]] int CountTagUses(const std::vector<std::string>& ids) const;
    void StoreColumnWidths();
    // The width a column at its shipped default takes at the control's font: room for its header and, for a date
    // column, a date in every format; 0 for a column whose width the user has set.
    [[nodiscard]] int FontDefaultWidth(int column) const;
    [[nodiscard]] COutlineItem* GetSelectedOutlineItem() const;

    // Several selected items (outlineselection.cpp).
    // The selected items whose ancestors are not selected, in document order: what a command on the selection
    // acts on (a dragged selection too).
    [[nodiscard]] std::vector<COutlineItem*> SelectedTopOutlineItems() const;
    // Every selected item while more than one is, else nothing: what an undo step keeps of the selection.
    [[nodiscard]] std::vector<COutlineItem*> SelectedItemList() const;
    // Selects the rows of items (those that have rows), focus among them; one walk over the rows when many.
    void SelectItems(const std::vector<COutlineItem*>& items, COutlineItem* focus);
    // Before every row is built again: the next build selects the rows of the items selected now (those it
    // shows), so that a filter, a zoom or a command that changed many items keeps what it can of the selection.
    void KeepSelectionForRebuild();
    // Checks or unchecks every selected top item as one step (Space on several rows); repeating items move on.
    void CheckSelectedItems();
    [[nodiscard]] bool ShowsSelectionCount() const { return m_showsSelectionCount; }
    // The label a row shows (rows fill in their texts when first read).
    [[nodiscard]] const std::string& GetRowLabel(int rowIndex);
    // Shows the row of an item whose delete mark the view toggled: the row goes at once while deleted items are
    // hidden (the next row is selected), else it shows the mark; the note pane follows the selected row.
    void ShowDeleteMark(int rowIndex);

    // The document's settings entry and its columns, looked up by the document path.
    [[nodiscard]] CPropDocument* GetDocumentSettings() const;

    // Flag accessors.
    [[nodiscard]] bool NeedsCreate() const { return TestDisplayFlag(kNeedsCreate) != 0; }
    [[nodiscard]] bool NeedsReload() const { return TestDisplayFlag(kNeedsReload) != 0; }
    [[nodiscard]] bool ShowDeleted() const { return TestDisplayFlag(kShowDeleted) != 0; }
    [[nodiscard]] bool ShowChecked() const { return TestDisplayFlag(kShowChecked) != 0; }
    [[nodiscard]] bool ColumnsChanged() const { return TestDisplayFlag(kColumnsChanged) != 0; }
    [[nodiscard]] bool FilterActive() const { return TestDisplayFlag(kFilterActive) != 0; }
    [[nodiscard]] bool FlatView() const { return TestDisplayFlag(kFlatView) != 0; }
    void SetNeedsCreate(bool on) { SetDisplayFlag(kNeedsCreate, on); }
    void SetNeedsReload(bool on) { SetDisplayFlag(kNeedsReload, on); }
    void SetShowDeleted(bool on) { SetDisplayFlag(kShowDeleted, on); }
    void SetShowChecked(bool on) { SetDisplayFlag(kShowChecked, on); }
    void SetColumnsChanged(bool on) { SetDisplayFlag(kColumnsChanged, on); }
    void SetFilterActive(bool on) { SetDisplayFlag(kFilterActive, on); }
    void SetFlatView(bool on) { SetDisplayFlag(kFlatView, on); }
    [[nodiscard]] std::uint32_t GetDisplayFlags() const { return TestDisplayFlag(0xFFFFFFFFu); }

    // Answers of the drop-down list and the date cells, from the configuration.
    [[nodiscard]] std::string GetColumnType(int column) const;
    [[nodiscard]] std::vector<std::string> GetComboEntries(CTreeListNode& node, int column,
                                                           const std::vector<std::string>& choices) override;
    [[nodiscard]] std::string ApplyComboChoice(CTreeListNode& node, int column, std::string text) override;
    [[nodiscard]] std::string GetDateFormat() const override;
    [[nodiscard]] std::string LookupTagName(const std::string& id) const override;
    [[nodiscard]] std::string LookupTagID(const std::string& name) const override;
    [[nodiscard]] std::vector<std::string> RunTagWizard(const std::vector<std::string>& ids) override;
    void ReorderColumns(const std::vector<std::string>& titles) override;
    // The due date's dialog offers the item's remind minutes (duereminder.cpp).
    [[nodiscard]] std::optional<int> GetReminderMinutes(CTreeListNode& node, int column) override;
    void StoreDateAndReminder(CTreeListNode& node, const TreeListEditResult& date, int minutes) override;

    // The item a row shows.
    [[nodiscard]] static COutlineItem* ItemOf(const CTreeListNode* node);
    // The child node of parent that shows item; null when it has none.
    [[nodiscard]] static CTreeListNode* ChildNodeOf(const CTreeListNode& parent, const COutlineItem& item);
    // Whether item's own marks let it have a row under the display states (its ancestors are not asked).
    [[nodiscard]] bool IsItemShown(const COutlineItem& item) const;
    // Whether any child of item has a row (a collapsed node shows its expand box by this before it is built).
    [[nodiscard]] bool HasShownChild(const COutlineItem& item) const;

signals:
    // An item changed through a hook of the control (the document's modified state may follow).
    void ItemsChanged();
    // A short report for the user about what the control just did or refused (the main frame's status bar).
    void StatusReported(const QString& text);
    // A drag moved these items (in document order) to another document or program: the view removes them here.
    void DraggedItemsMoved(const std::vector<COutlineItem*>& items);

protected:
    void PrepareRow(CTreeListNode* node) override;
    [[nodiscard]] std::unique_ptr<CTreeListRow> CloneRow(const CTreeListRow& row) override;
    [[nodiscard]] int GetRowImage(CTreeListNode* node) override;
    [[nodiscard]] QString GetRowMark(CTreeListNode* node) override;
    [[nodiscard]] QColor GetRowTextColour(CTreeListNode* node) override;
    [[nodiscard]] QColor GetRowBackColour(CTreeListNode* node) override;
    [[nodiscard]] bool IsRowBold(CTreeListNode* node) override;
    [[nodiscard]] bool CanEditRow(CTreeListNode* node) override;
    [[nodiscard]] int GetColumnEditKind(int column) override;
    void OnCellEdited(CTreeListNode* node, const TreeListEditResult& result) override;
    bool OnExpanding(CTreeListNode* node, int rowIndex) override;
    bool OnCollapsing(CTreeListNode* node) override;
    bool OnDeleteKey(CTreeListNode* node, int rowIndex) override;
    void OnRowClicked(CTreeListNode* node) override;
    void OnCheckChanged(CTreeListNode* node) override;
    void OnUpDownKey(int rowIndex, int key) override;
    void OnColumnsReordered() override;
    void OnColumnResized() override;
    void OnNodesRemoved(const CTreeListNode* subtree) override;
    void OnSelectionChanged() override;
    void keyPressEvent(QKeyEvent* e) override;

    // Drag and drop of items (outlinedrop.cpp).
    [[nodiscard]] std::unique_ptr<QMimeData> MakeDragData(const std::vector<CTreeListNode*>& nodes) override;
    [[nodiscard]] bool WelcomesDrag(const QDropEvent& e) override;
    [[nodiscard]] bool CanDropAt(const QDropEvent& e, const TreeListDropPlace& place) override;
    [[nodiscard]] Qt::DropAction DropActionOf(const QDropEvent& e) override;
    Qt::DropAction DropData(const QDropEvent& e, const TreeListDropPlace& place) override;
    bool MoveDraggedNodes(const std::vector<CTreeListNode*>& nodes, const TreeListDropPlace& place) override;
    void OnDragFinished(Qt::DropAction action, bool handledHere) override;

private:
    // The control whose drag e is when it shows the same document (this one, or another window of it).
    [[nodiscard]] COutlineCtrl* SameDocumentSource(const QDropEvent& e) const;
    // Moves items of this document to spot beside target, as one step; false when the place is refused.
    bool MoveItems(const std::vector<COutlineItem*>& items, COutlineItem& target, DropSpot spot);
    // Inserts what data holds at spot beside target, as one step; false when it holds nothing readable.
    bool InsertDropped(const QMimeData& data, COutlineItem& target, DropSpot spot);
    // Places items beside or under target in their order and answers the first.
    COutlineItem* PlaceItems(std::vector<xml_item::Ptr> items, COutlineItem& target, DropSpot spot);
    // Inside the drop's step: mends the rows it changed and selects select's row.
    void FinishDrop(COutlineItem* select);

    struct ColumnPlan;
    struct Row;
    // Reads the columns and the date format the rows are built from.
    void PlanColumns();
    [[nodiscard]] std::unique_ptr<CTreeListRow> MakeTopRow(COutlineItem* top) const;
    [[nodiscard]] static std::unique_ptr<CTreeListRow> MakeItemRow(COutlineItem& item);
    void FillCells(Row& row) const;
    void AddItemRow(COutlineItem* item, CTreeListNode* parent, bool recursive);
    // Where item's node is, or would be, below the top row: parent is null when no ancestor gives it a place.
    struct NodePlace {
        CTreeListNode* parent = nullptr;
        CTreeListNode* node = nullptr;
    };
    [[nodiscard]] NodePlace LocateNode(const COutlineItem& item, const COutlineItem& top) const;
    [[nodiscard]] CTreeListNode::Ptr MakeItemSubtree(COutlineItem& item);
    void MendValueRow(COutlineItem& item, const NodePlace& place);
    // A node whose children are pending follows item's children only in whether it has any.
    void MendPendingParent(CTreeListNode& node, const COutlineItem& item);
    void MendChildren(CTreeListNode& node, const COutlineItem& item);
    // Brings node's children in line with item's shown children; the kept ones are queued for the same.
    void ReshapeChildren(CTreeListNode& node, const COutlineItem& item,
                         std::vector<std::pair<CTreeListNode*, const COutlineItem*>>& pending);
    // Brings node's branch in line with item's shown descendants, down to the collapsed nodes, whose children are
    // left pending.
    void ReshapeBranch(CTreeListNode& node, const COutlineItem& item);
    // Builds node's pending children before they are shown or mended.
    void BuildPendingChildren(CTreeListNode& node);
    // The node's branch opens or folds as its item's expansion says.
    void MendExpansion(CTreeListNode& node, const COutlineItem& item);
    // Once the press or key being handled is done: item's row mended, else every row built again.
    void MendAfterInput(COutlineItem* item);
    // A Repeat cell's choice: a preset, or Custom... and a typed rule; a rule libical refuses keeps the old one
    // and the status bar says why. Returns what the cell shows.
    std::string ApplyRepeatChoice(COutlineItem& item, const std::string& text);
    [[nodiscard]] std::optional<QString> AskRepeatRule(const QString& current);
    // The same for the items an open step changed (a repeating item and its subtree).
    void MendStepAfterInput(COutlineItem* item);
    // Inside an open step: a repeating item being checked goes on to its next occurrence; false when it is
    // checked as any other.
    bool CompleteRepeatingItem(COutlineItem& item);
    void FinishLoad(CTreeListNode* topNode);
    void CommitNode(CTreeListNode& node);
    // What a cell's text stores into item for a column of the plan (0 is the title); nothing when the item keeps
    // its value: a read-only date, a date that cannot be read, a cell that still shows the stored date.
    [[nodiscard]] std::optional<PendingValue> CellValue(const COutlineItem& item, std::size_t column,
                                                        const std::string& text) const;
    // Whether text in a date column of the plan is a date the user typed that cannot be read.
    [[nodiscard]] bool IsUnreadableDate(std::size_t column, const std::string& text) const;
    // A date that cannot be read keeps the item's value: the cell shows that value again at once, and the user
    // is told why. False when the edit is no such date.
    bool RefuseUnreadableDate(CTreeListNode& node, int column, const std::string& typed, const std::string& before);
    [[nodiscard]] std::optional<PendingValue> PendingNote() const;
    // The note pane while several rows are selected: how many, and nothing to type into.
    void ShowSelectionCount();
    // After a cell edit of a selected row: the other selected top items take the value the row's item now holds.
    void ApplyCellToSelection(const COutlineItem& edited, int column);
    // In FinishLoad: the rows of the kept selection are selected again.
    [[nodiscard]] bool RestoreKeptSelection();
    // SelectItems, looking each item's row up by its ancestors, or comparing the items of every row.
    void SelectItemRows(const std::vector<COutlineItem*>& items, const COutlineItem* focus, bool walkRows);
    [[nodiscard]] std::optional<PendingValue> PendingCell();

    CConfiguration& m_config;
    CImageStrip m_images;
    std::string m_documentPath;
    std::function<void()> m_repaintOwner;
    QPointer<QPlainTextEdit> m_noteEditor;
    COutlineItem* m_noteItem = nullptr;
    std::vector<ColumnPlan> m_plan;
    std::string m_dateFormat;
    CDocumentHistory* m_history = nullptr;
    // Rows with typed text not yet written into their items, so that writing them back costs what was typed.
    std::vector<CTreeListNode*> m_editedRows;
    bool m_showsSelectionCount = false;
    std::vector<COutlineItem*> m_keptSelection;
    // The items of a drag that started here, and the history's revision then.
    std::vector<COutlineItem*> m_draggedItems;
    std::uint64_t m_dragRevision = 0;
};
