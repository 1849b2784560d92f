/*
 * Keeps the outline's commands as rows of one table and answers two questions about them: which
 * row an identifier belongs to, and whether its command is possible in a given state. The small
 * tests that come first read a CommandState and build on one another, and each row refers to one
 * of them. The table is built once, at the first request, and both lookups read that same copy.
 * Nothing here carries a command out; a row only names the CTarvoView member that does.
 */
#include "outline/commandtable.h"

#include "outline/outlinectrl.h"
#include "outline/tarvoview.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace {

using Row = OutlineCommandRow;
using State = CommandState;

// When a command is possible: one test per kind of selection it needs.

bool Filtered(const State& s) {
    // Looks at a single bit, so other flags set in displayFlags make no difference. Tests that do
    // not call this one leave their commands possible under a filter.
    return (s.displayFlags & COutlineCtrl::kFilterActive) != 0;
}
// Commands on the whole document or the window.
bool Always(const State& /*s*/) {
    // A row cannot do without a test, since CommandTest refuses null, so commands free of
    // conditions name this one. Their handlers can therefore be called with no row selected.
    return true;
}
bool OnAnyRow(const State& s) {
    // Index 0, the top row, counts as a row; a negative index means that none is selected.
    return s.selectedIndex >= 0;
}
bool BelowTheTopRow(const State& s) {
    // Both parts are needed: the index speaks for one row, the flag for the top row being
    // selected. Index 0 fails, and so does index 3 while topRowSelected is set.
    return s.selectedIndex > 0 && !s.topRowSelected;
}
// A row below the top row that is not the document root itself.
bool OnAnItemRow(const State& s) {
    // The filter is not consulted here, so Bold and Apply Colour, which use this test directly,
    // stay possible while one is active.
    return BelowTheTopRow(s) && !s.selectedIsRoot;
}
// Moving up or down shifts siblings: items of several parents have no one place to go.
bool OnSiblingItemRows(const State& s) {
    // With index 4, the top row not selected and the root not selected, the answer rests on
    // selectionSiblings alone. Indent and Outdent do not ask for it, so they accept items of
    // several parents.
    return OnAnItemRow(s) && s.selectionSiblings;
}
bool WithRows(const State& s) {
    // Either part is enough: index -1 with two rows selected passes, index -1 with a count of 0
    // fails. Select All is thus possible even when no single row is the selected one.
    return s.selectedIndex >= 0 || s.selectedCount > 0;
}
bool OnAnyRowButTheRoot(const State& s) {
    // More generous than OnAnItemRow: index 0 passes as long as the row there is not the document
    // root. Purge Item, Cut Tree and Cut rely on this to reach the top row.
    return OnAnyRow(s) && !s.selectedIsRoot;
}
// Commands that change the outline's shape do nothing sensible while a filter hides part of it.
bool UnfilteredOnAnyRow(const State& s) {
    // New Child uses this test, so an item can be added below any row, the document root included.
    return !Filtered(s) && OnAnyRow(s);
}
bool UnfilteredBelowTheTopRow(const State& s) {
    // New Sibling uses this test and so refuses the top row, where New Child is still possible.
    return !Filtered(s) && BelowTheTopRow(s);
}
bool UnfilteredOnAnItemRow(const State& s) {
    // Shared by Indent, Outdent and Zoom In. The filter test comes on top of all three conditions
    // of OnAnItemRow, so a single failing one disables the command.
    return !Filtered(s) && OnAnItemRow(s);
}
bool UnfilteredZoomedIn(const State& s) {
    // Depth 2 is the first that passes; 0 and 1 fail. No row has to be selected, so Zoom Out is
    // possible where Zoom In is not.
    return !Filtered(s) && s.zoomDepth >= 2;
}
bool OnAnyRowWithATreeInTheBuffer(const State& s) {
    // Only Paste Tree asks whether the buffer is filled. Plain Paste is tested with OnAnyRow and
    // so is enabled whatever the clipboard holds.
    return OnAnyRow(s) && s.treeBufferFilled;
}
bool HistoryCanUndo(const State& s) {
    // Neither the selection nor the filter matters, so a step can be taken back in any view.
    return s.canUndo;
}
bool HistoryCanRedo(const State& s) {
    // Read independently of canUndo: the two may hold at the same time.
    return s.canRedo;
}

// Makes the rows in designated form, which has to follow the order of CommandRow's members.
// Leaving out enabled or step does not compile, but a missing handler would silently become null,
// so every row must name one. An identifier may appear only once among all id and alias values,
// because the lookup stops at the first row that matches.
std::vector<Row> BuildTable() {
    using namespace cmdid;
    using V = CTarvoView;
    // A rule whose name is null, so IsStep() is false. It is spelled out in the rows that use it
    // because StepRule has no default.
    const StepRule noStep = StepRule::None();
    // The order of a row's keys matters: ActionText shows the first one only, so Expand One Level
    // appears with Ctrl+1 although Ctrl+Right works too, and Undo with Ctrl+Z. No key is listed in
    // two rows, which a new row should keep up. Step names, in contrast, may repeat: both colour
    // commands are undone as "Colour", and copying with or without notes as "Copy". An alias is
    // given only where a second identifier, such as a button's, must reach the same row.
    return {
        // Item structure.
        {.id = kNewSibling,
         .alias = kNewSiblingButton,
         .menuText = "New &Sibling",
         .prompt = "Create a New Sibling",
         .toolTip = "New Sibling (INSERT key)",
         .keys = {"Ins"},
         .icon = "newsibling",
         .editButton = true,
         .handler = &V::OnNewSibling,
         .enabled = UnfilteredBelowTheTopRow,
         .step = StepRule::Named("New Sibling")},
        {.id = kNewChild,
         .alias = kNewChildButton,
         .menuText = "New C&hild",
         .prompt = "Create a New Item",
         .toolTip = "New Task (ALT + INSERT)",
         .keys = {"Alt+Ins"},
         .icon = "newitem",
         .editButton = true,
         .handler = &V::OnNewChild,
         .enabled = UnfilteredOnAnyRow,
         .step = StepRule::Named("New Child")},
        {.id = kDelete,
         .alias = kDeleteButton,
         .menuText = "De&lete/Undelete",
         .prompt = "Delete, Undelete a Task",
         .toolTip = "Delete, Undelete (Toggle DELETE Key)",
         .keys = {"Del"},
         .icon = "delete",
         .handler = &V::OnDeleteToggle,
         .enabled = BelowTheTopRow,
         .step = StepRule::Named("Delete")},
        {.id = kMoveUp,
         .menuText = "Move &Up",
         .prompt = "Move Item Up",
         .toolTip = "Item Up (SHIFT + UP Arrow Key)",
         .keys = {"Shift+Up"},
         .icon = "itemup",
         .editButton = true,
         .handler = &V::OnMoveUp,
         .enabled = OnSiblingItemRows,
         .step = StepRule::Named("Move Up")},
        {.id = kMoveDown,
         .menuText = "Move &Down",
         .prompt = "Move Item Down",
         .toolTip = "Item Down (SHIFT+ DOWN Arrow Key)",
         .keys = {"Shift+Down"},
         .icon = "itemdown",
         .editButton = true,
         .handler = &V::OnMoveDown,
         .enabled = OnSiblingItemRows,
         .step = StepRule::Named("Move Down")},
        {.id = kIndent,
         .menuText = "I&ndent",
         .keys = {"Shift+Right"},
         .handler = &V::OnIndent,
         .enabled = UnfilteredOnAnItemRow,
         .step = StepRule::Named("Indent")},
        {.id = kOutdent,
         .menuText = "&Outdent",
         .keys = {"Shift+Left"},
         .handler = &V::OnOutdent,
         .enabled = UnfilteredOnAnItemRow,
         .step = StepRule::Named("Outdent")},
        {.id = kPurgeItem,
         .alias = kPurgeItemButton,
         .menuText = "Purge &Item",
         .prompt = "Purge a Single Item",
         .keys = {"Ctrl+D"},
         .handler = &V::OnPurgeItem,
         .enabled = OnAnyRowButTheRoot,
         .step = StepRule::Named("Purge Item")},
        // Marks.
        {.id = kDeleteChecked,
         .alias = kDeleteCheckedButton,
         .menuText = "&Delete Checked",
         .prompt = "Delete All Checked Items",
         .keys = {"Ctrl+F7"},
         .handler = &V::OnDeleteChecked,
         .enabled = Always,
         .step = StepRule::Named("Delete Checked")},
        {.id = kPurgeDeleted,
         .alias = kPurgeDeletedButton,
         .menuText = "&Purge Deleted",
         .prompt = "Purge All Deleted Items",
         .keys = {"Ctrl+F8"},
         .handler = &V::OnPurgeDeleted,
         .enabled = Always,
         .step = StepRule::Named("Purge Deleted")},
        {.id = kBold,
         .menuText = "&Bold",
         .prompt = "Bold an Item",
         .toolTip = "Bold an Item",
         .keys = {"Ctrl+B"},
         .icon = "bold",
         .handler = &V::OnBold,
         .enabled = OnAnItemRow,
         .step = StepRule::Named("Bold")},
        {.id = kSelectColour,
         .menuText = "&Colour...",
         .prompt = "Select Text Color",
         .toolTip = "Select Item Color",
         .keys = {"F3"},
         .icon = "textcolour",
         .handler = &V::OnSelectColour,
         .enabled = Always,
         .step = StepRule::Named("Colour")},
        {.id = kApplyColour,
         .menuText = "&Apply Colour",
         .keys = {"Ctrl+Q"},
         .handler = &V::OnApplyColour,
         .enabled = OnAnItemRow,
         .step = StepRule::Named("Colour")},
        // Expansion is view state, never a step.
        {.id = kExpandAll,
         .alias = kExpandAllButton,
         .menuText = "&All Items",
         .prompt = "Expand All Items",
         .keys = {"Ctrl+9"},
         .handler = &V::OnExpandAll,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExpandOne,
         .alias = kExpandOneButton,
         .menuText = "Level &One",
         .prompt = "Expand One Level",
         .keys = {"Ctrl+1", "Ctrl+Right"},
         .handler = &V::OnExpandOne,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExpandTwo,
         .alias = kExpandTwoButton,
         .menuText = "Level &Two",
         .prompt = "Expand Two Levels",
         .keys = {"Ctrl+2"},
         .handler = &V::OnExpandTwo,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExpandThree,
         .alias = kExpandThreeButton,
         .menuText = "Level T&hree",
         .prompt = "Expand Three Levels",
         .keys = {"Ctrl+3"},
         .handler = &V::OnExpandThree,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExpandFour,
         .alias = kExpandFourButton,
         .menuText = "Level &Four",
         .prompt = "Expand Four Levels",
         .keys = {"Ctrl+4"},
         .handler = &V::OnExpandFour,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExpandFive,
         .alias = kExpandFiveButton,
         .menuText = "Level F&ive",
         .prompt = "Expand Five Levels",
         .keys = {"Ctrl+5"},
         .handler = &V::OnExpandFive,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kCollapseAll,
         .alias = kCollapseAllButton,
         .menuText = "&Collapse All",
         .prompt = "Collapse All Items",
         .keys = {"Ctrl+0", "Ctrl+Left"},
         .handler = &V::OnCollapseAll,
         .enabled = OnAnyRow,
         .step = noStep},
        // Zoom.
        {.id = kZoomIn,
         .alias = kZoomInButton,
         .menuText = "Zoom &In",
         .prompt = "Zoom into the Item",
         .toolTip = " Zoom In (Ctrl + PgUp)",
         .keys = {"Ctrl+PgUp"},
         .icon = "zoomin",
         .editButton = true,
         .handler = &V::OnZoomIn,
         .enabled = UnfilteredOnAnItemRow,
         .step = StepRule::Named("Zoom In")},
        {.id = kZoomOut,
         .alias = kZoomOutButton,
         .menuText = "Zoom &Out",
         .prompt = "Zoom Out to the Previous View",
         .toolTip = "Zoom Out (Ctrl + PgDn)",
         .keys = {"Ctrl+PgDown"},
         .icon = "zoomout",
         .editButton = true,
         .handler = &V::OnZoomOut,
         .enabled = UnfilteredZoomedIn,
         .step = StepRule::Named("Zoom Out")},
        // Clipboards; while the note editor has the focus, Cut, Copy and Paste act on its text.
        {.id = kCopyTree,
         .menuText = "Copy Tree",
         .prompt = "Copy a Tree",
         .keys = {"Alt+C", "Ctrl+Ins"},
         .handler = &V::OnCopyTree,
         .enabled = OnAnyRow,
         .step = StepRule::Named("Copy Tree")},
        {.id = kCutTree,
         .menuText = "Cut Tree",
         .prompt = "Cut a Tree",
         .keys = {"Alt+X", "Shift+Del"},
         .handler = &V::OnCutTree,
         .enabled = OnAnyRowButTheRoot,
         .step = StepRule::Named("Cut Tree")},
        {.id = kPasteTree,
         .menuText = "Paste Tree",
         .prompt = "Paste a Tree that is on Clipboard",
         .keys = {"Alt+V", "Shift+Ins"},
         .handler = &V::OnPasteTree,
         .enabled = OnAnyRowWithATreeInTheBuffer,
         .step = StepRule::Named("Paste Tree")},
        {.id = kCopy,
         .menuText = "&Copy",
         .keys = {"Ctrl+C"},
         .icon = "copy",
         .inNoteEditor = &QPlainTextEdit::copy,
         .handler = &V::OnCopy,
         .enabled = OnAnyRow,
         .step = StepRule::Named("Copy")},
        {.id = kCopyWithNotes,
         .menuText = "Copy with &Notes",
         .keys = {"Ctrl+Alt+C"},
         .handler = &V::OnCopyWithNotes,
         .enabled = OnAnyRow,
         .step = StepRule::Named("Copy")},
        {.id = kCut,
         .menuText = "Cu&t",
         .keys = {"Ctrl+X"},
         .icon = "cut",
         .inNoteEditor = &QPlainTextEdit::cut,
         .handler = &V::OnCut,
         .enabled = OnAnyRowButTheRoot,
         .step = StepRule::Named("Cut")},
        {.id = kPaste,
         .menuText = "&Paste",
         .keys = {"Ctrl+V"},
         .icon = "paste",
         .inNoteEditor = &QPlainTextEdit::paste,
         .handler = &V::OnPaste,
         .enabled = OnAnyRow,
         .step = StepRule::Named("Paste")},
        // Selection: what the other commands act on; choosing it changes no item. In a cell editor and in the
        // note editor Ctrl+A selects their text.
        {.id = kSelectAll,
         .menuText = "Select &All",
         .prompt = "Select every item shown",
         .keys = {"Ctrl+A"},
         .inNoteEditor = &QPlainTextEdit::selectAll,
         .handler = &V::OnSelectAll,
         .enabled = WithRows,
         .step = noStep},
        {.id = kExtendSelectionUp,
         .menuText = "&Extend Selection Up",
         .prompt = "Extend the selection by the row above",
         .keys = {"Ctrl+Shift+Up"},
         .handler = &V::OnExtendSelectionUp,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExtendSelectionDown,
         .menuText = "Extend Selection Do&wn",
         .prompt = "Extend the selection by the row below",
         .keys = {"Ctrl+Shift+Down"},
         .handler = &V::OnExtendSelectionDown,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExtendSelectionToFirst,
         .menuText = "Extend Selection to &First",
         .prompt = "Extend the selection to the first row",
         .keys = {"Ctrl+Shift+Home"},
         .handler = &V::OnExtendSelectionToFirst,
         .enabled = OnAnyRow,
         .step = noStep},
        {.id = kExtendSelectionToLast,
         .menuText = "Extend Selection to &Last",
         .prompt = "Extend the selection to the last row",
         .keys = {"Ctrl+Shift+End"},
         .handler = &V::OnExtendSelectionToLast,
         .enabled = OnAnyRow,
         .step = noStep},
        // History: undo and redo replay steps rather than make them; their menu texts name the step once there
        // is one.
        {.id = kUndo,
         .menuText = "&Undo",
         .prompt = "Undo the last action",
         .keys = {"Ctrl+Z", "Alt+Backspace"},
         .handler = &V::OnUndo,
         .enabled = HistoryCanUndo,
         .step = noStep},
        {.id = kRedo,
         .menuText = "&Redo",
         .prompt = "Redo the previously undone action",
         .keys = {"Ctrl+Y", "Ctrl+Shift+Z"},
         .handler = &V::OnRedo,
         .enabled = HistoryCanRedo,
         .step = noStep},
        // View and window. Closing may end the document and moving the focus changes nothing: neither is a step.
        {.id = kDisplayOptions,
         .alias = kDisplayOptionsButton,
         .menuText = "&Preferences...",
         .prompt = "Select Display Options",
         .toolTip = "Display Options (F5)",
         .keys = {"F5"},
         .icon = "options",
         .handler = &V::OnDisplayOptions,
         .enabled = Always,
         .step = StepRule::Named("Display Options")},
        {.id = kRefreshView,
         .menuText = "&Refresh View",
         .keys = {"Alt+F5"},
         .handler = &V::OnRefreshView,
         .enabled = Always,
         .step = StepRule::Named("Refresh View")},
        {.id = kClose,
         .alias = kCloseButton,
         .menuText = "&Close",
         .prompt = "Close Document",
         .keys = {"Shift+F4"},
         .handler = &V::OnCloseDocument,
         .enabled = Always,
         .step = noStep},
        {.id = kTabShowChecked,
         .menuText = "Show &Checked",
         .prompt = "Hide/UnHide Checked Items",
         .handler = &V::OnTabShowChecked,
         .enabled = Always,
         .step = StepRule::Named("Show Checked")},
        {.id = kFind,
         .menuText = "&Find...",
         .prompt = "Find text in the titles and notes of the shown rows",
         .keys = {"Ctrl+F"},
         .handler = &V::OnFind,
         .enabled = Always,
         .step = noStep},
        {.id = kFocusNote,
         .menuText = "&Note Pane",
         .keys = {"Ctrl+Alt+Shift+F8"},
         .handler = &V::OnFocusNote,
         .enabled = Always,
         .step = noStep},
    };
}

} // namespace

// Gives every caller the same table by reference. It is const and never grows, so references and
// pointers to its rows stay valid for the rest of the run.
const std::vector<OutlineCommandRow>& OutlineCommands() {
    // A function-local static is initialised on the first call, and just once even if several
    // threads arrive together.
    static const std::vector<Row> table = BuildTable();
    return table;
}

// Finds a row by either of its identifiers, so a menu entry and a toolbar button lead to the same
// handler, test and step. The result points into the table and must not be deleted; it is null for
// an identifier that no row has.
const OutlineCommandRow* FindOutlineCommand(int id) {
    // 0 is the alias of every row without a second identifier. Without this line, a search for 0
    // would match the first such row, Move Up, instead of finding nothing.
    if (id == 0) return nullptr;
    const auto& table = OutlineCommands();
    // A plain search from the first row on; the table has only some dozens of rows, so no index is
    // kept beside it.
    const auto it =
        std::find_if(table.begin(), table.end(), [id](const Row& r) { return r.id == id || r.alias == id; });
    // The address is that of the element in the static vector, not of a copy, so it outlives this
    // call.
    return it == table.end() ? nullptr : &*it;
}

// Runs the row's own test on the state, and gives the same answer for an id and its alias. With no
// filter, index 0 selected and topRowSelected set, New Child is enabled and New Sibling is not;
// once a filter is active, both are disabled.
bool IsCommandEnabled(int id, const CommandState& state) {
    const Row* row = FindOutlineCommand(id);
    // An unknown identifier counts as disabled. The check for null has to come first, since the
    // test is read through the row.
    return row && row->enabled(state);
}
