#pragma once

#include "outline/commandtable.h"
#include "outline/findrun.h"
#include "outline/outlinechanges.h"
#include "outline/quickfind.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/viewprinter.h"
#include "outline/zoomhistory.h"

#include "filters/outlinefilter.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CConfiguration;
class COutlineCtrl;
class COutlineItem;
class CTreeBuffer;
class QAction;
class QPrinter;
class QTimer;
class xml_item;

// The display states the filter bar shows for the active view.
struct OutlineDisplayState {
    bool showDeleted = false;
    bool showChecked = true;
    bool flatView = false;
    bool filterActive = false;
    // The last filter position received other than -1.
    int filterPosition = 0;
    // What the last pass of that filter counted: the items it accepted, of all it judged.
    long long filterMatched = 0;
    long long filterItems = 0;
    friend bool operator==(const OutlineDisplayState&, const OutlineDisplayState&) = default;
};

Q_DECLARE_METATYPE(OutlineDisplayState)

// The outline pane of a document window. It hosts the document's outline control, keeps the zoom history,
// rebuilds the rows after every command and carries out the outline's commands on the selected item.
class CTarvoView final : public QWidget {
    Q_OBJECT

public:
    CTarvoView(CTarvoDoc& doc, CConfiguration& config, CTreeBuffer& treeBuffer, QWidget* parent = nullptr);
    ~CTarvoView() override;

    [[nodiscard]] CTarvoDoc* GetDocument() const { return m_doc; }
    [[nodiscard]] COutlineCtrl* GetOutlineCtrl() const;
    void SetNoteView(CTarvoNoteView* noteView) { m_noteView = noteView; }

    // Display states from the filter bar; each stores the edited cells first, then rebuilds.
    void OnShowDeleted(bool on);
    void OnShowChecked(bool on);
    // A listed filter's position, or -1 for no filter.
    void OnSetFilter(int position);
    void OnFlatView(bool on);
    [[nodiscard]] OutlineDisplayState GetDisplayState() const;
    // The view became active: reports its display states (DisplayStateReported).
    void OnActivateView();

    // Commands by identifier (or alias); false when the command is not possible now.
    bool RunCommand(int id);
    [[nodiscard]] bool IsCommandEnabled(int id) const;
    [[nodiscard]] CommandState GetCommandState() const;
    // The view's action of a command, with its keys active while the outline pane has the focus.
    [[nodiscard]] QAction* GetAction(int id) const;
    // Whether the view's actions carry their keys (a main window that has its own accelerators turns this off).
    void SetOwnShortcuts(bool on);

    // The rebuild: creates the columns and rows on first use and rebuilds the rows when the control asks for it.
    void OnDraw();
    [[nodiscard]] const std::vector<COutlineItem*>& GetZoomHistory() const { return m_zoomHistory.Entries(); }
    void OnColourPicked(std::uint32_t colour);
    [[nodiscard]] std::uint32_t GetCurrentColour() const { return m_currentColour; }
    // Stores the pane's size into the document's settings (after the splitter moved).
    void StorePaneSize();

    // Command handlers, grouped by area (the command table names them).
    void OnNewSibling();
    void OnNewChild();
    void OnDeleteToggle();
    void OnMoveUp();
    void OnMoveDown();
    void OnIndent();
    void OnOutdent();
    void OnPurgeItem();
    void OnDeleteChecked();
    void OnPurgeDeleted();
    void OnExpandAll();
    void OnExpandOne();
    void OnExpandTwo();
    void OnExpandThree();
    void OnExpandFour();
    void OnExpandFive();
    void OnCollapseAll();
    void OnBold();
    void OnSelectColour();
    void OnApplyColour();
    void OnZoomIn();
    void OnZoomOut();
    void OnCopy();
    void OnCopyWithNotes();
    void OnCut();
    void OnPaste();
    void OnCopyTree();
    void OnCutTree();
    void OnPasteTree();
    void OnDisplayOptions();
    void OnRefreshView();
    void OnCloseDocument();
    void OnTabShowChecked();
    void OnFocusNote();
    void OnFind();
    void OnUndo();
    void OnRedo();
    void OnSelectAll();
    void OnExtendSelectionUp();
    void OnExtendSelectionDown();
    void OnExtendSelectionToFirst();
    void OnExtendSelectionToLast();

    // Quick find: where a search of the find bar looks (the rows brought up to date first), and the match it
    // found shown as the selected row with its note.
    [[nodiscard]] CFindRun::Scope FindScope();
    void ShowFound(COutlineItem* item);

    // Printing of the subtree the view shows (viewprinting.cpp).
    void OnFilePrint(QPrinter& printer);
    void OnFilePrintPreview(QPrinter& printer);

signals:
    // The selection, the display flags or the zoom history changed: menus and toolbar follow.
    void CommandStateChanged();
    // Sent when the view becomes active and whenever a display state changes.
    void DisplayStateReported(const OutlineDisplayState& state);
    // Close Document: the window that holds the view decides.
    void CloseRequested();
    // Find: the document window opens its find bar.
    void FindRequested();
    // The Preferences sheet was left with OK: the open windows follow what it set (the note placement).
    void PreferencesApplied();
    // A short report for the user (a refused date, a paste that could not be read), for the status bar.
    void StatusReported(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateActions();
    // The start of every command that changes items: open editors report, rows are written into the items.
    void BeginCommand();
    // The end: the control's reload flag with the item to select, the rebuild and the modified state. Several
    // selected rows are selected again by their items, which may have moved; a command that removed the selected
    // items says so, and select alone is selected.
    void EndCommand(bool changed, COutlineItem* select, bool keepSelection = true);
    void Rebuild();
    void RebuildDisplay(std::uint32_t flag, bool on);
    void ExpandLevels(int levels);
    // Opens the selected row's title for typing (after New Child and New Sibling).
    void EditNewTitle();
    // False, after saying so, when the text was too large for the clipboard.
    bool CopyText(bool withNotes);
    // The outline text, and beside it (without notes) Tarvo's own form of item and OPML.
    void PutOnClipboard(const std::vector<const COutlineItem*>& items, const std::string& text, bool withNotes);
    // Removes every selected top item (Purge Item, Cut, Cut Tree).
    void RemoveSelectedItems();
    // Removes each item from its parent, with what the view holds of its subtree.
    void RemoveEach(const std::vector<COutlineItem*>& items);
    // The selected top items in document order (the focused one alone when one row is selected).
    [[nodiscard]] std::vector<const COutlineItem*> SelectedTopItems() const;
    // The handlers of the commands on several selected items.
    void DeleteToggleSelection();
    void MoveSelection(bool up);
    // Each item in the order given moves by move; true when any did.
    bool MoveEach(const std::vector<COutlineItem*>& items, void (xml_item::*move)());
    // Ctrl+Shift+Up/Down/Home/End: the selection runs from the anchor to the row by or at target.
    void ExtendSelectionTo(int target);
    // A drag moved items to another document or program: they leave this one, as one step.
    void RemoveDraggedItems(const std::vector<COutlineItem*>& items);
    // Forgets the zoom entries and the note binding inside the subtree of item, which is about to be removed.
    void ForgetRemovedSubtree(const COutlineItem* item);
    void ForgetDeletedBelow(const COutlineItem* top);
    void NotifyStateChanged();
    [[nodiscard]] COutlineItem* TopItem() const;
    // Undo and redo: the menu texts follow the history, and each replay shows the item it changed.
    void ConnectHistory();
    void UpdateHistoryActions();
    void ShowReplayed(COutlineItem* item, const std::optional<OutlineChanges>& changes);
    // Mends the rows of the changed items and selects select's row, leaving selection, scroll and note pane as a
    // build of all rows would; false, with nothing done, when the rows must be built again instead.
    bool MendRows(const OutlineChanges& changes, COutlineItem* select);
    // Expands the ancestors of item below the top row, so that it gets a row; false when none was collapsed.
    bool RevealItem(COutlineItem* item);
    // Selects item's row, opening the collapsed rows above it as their buttons do; false when the rows do not
    // hold it.
    bool OpenRowsTo(COutlineItem* item);

    [[nodiscard]] CViewPrinter::Source PreparePrinting();

    QPointer<CTarvoDoc> m_doc;
    CConfiguration& m_config;
    CTreeBuffer& m_treeBuffer;
    QPointer<CTarvoNoteView> m_noteView;
    CZoomHistory m_zoomHistory;
    std::map<int, QAction*> m_actions;
    int m_filterPosition = 0;
    FilterCount m_filterCount;
    std::uint32_t m_currentColour = 0;
    bool m_rebuilding = false;
    // Coalesces the state reports of many key and mouse events into one, once the input is handled.
    QTimer* m_stateReport = nullptr;
    OutlineDisplayState m_reportedState;
    CViewPrinter m_printer;
};
