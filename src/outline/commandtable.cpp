#include "outline/commandtable.h"

#include "outline/outlinectrl.h"
#include "outline/tarvoview.h"

#include <algorithm>

namespace {

using Row = CommandRow<CTarvoView>;

Row Make(int id, int alias, const char* menuText, const char* prompt, const char* toolTip,
         std::initializer_list<const char*> keys, void (CTarvoView::*handler)()) {
    Row row;
    row.id = id;
    row.alias = alias;
    row.menuText = QString::fromUtf8(menuText);
    row.prompt = QString::fromUtf8(prompt);
    row.toolTip = QString::fromUtf8(toolTip);
    for (const char* key : keys)
        row.keys.append(QKeySequence(QString::fromLatin1(key), QKeySequence::PortableText));
    row.handler = handler;
    return row;
}

std::vector<Row> BuildTable() {
    using namespace cmdid;
    using V = CTarvoView;
    return {
        // Item structure.
        Make(kNewSibling, kNewSiblingButton, "", "Create a New Sibling", "New Sibling (ALT + INSERT)", {"Ins"},
             &V::OnNewSibling),
        Make(kNewChild, kNewChildButton, "", "Create a New Item", "New Task (INSERT key)", {"Alt+Ins"}, &V::OnNewChild),
        Make(kDelete, kDeleteButton, "", "Delete, Undelete a Task", "Delete, Undelete (Toggle DELETE Key)", {"Del"},
             &V::OnDeleteToggle),
        Make(kMoveUp, 0, "", "Move Item Up", "Item Up (SHIFT + UP Arrow Key)", {"Shift+Up"}, &V::OnMoveUp),
        Make(kMoveDown, 0, "", "Move Item Down", "Item Down (SHIFT+ DOWN Arrow Key)", {"Shift+Down"}, &V::OnMoveDown),
        Make(kIndent, 0, "", "", "", {"Shift+Right"}, &V::OnIndent),
        Make(kOutdent, 0, "", "", "", {"Shift+Left"}, &V::OnOutdent),
        Make(kPurgeItem, kPurgeItemButton, "Purge &Item\tCtrl + D", "Purge a Single Item", "", {"Ctrl+D"},
             &V::OnPurgeItem),
        // Marks.
        Make(kDeleteChecked, kDeleteCheckedButton, "&Delete Checked\tCtrl + F7", "Delete All Checked Items", "",
             {"Ctrl+F7"}, &V::OnDeleteChecked),
        Make(kPurgeDeleted, kPurgeDeletedButton, "&Purge Deleted\tCtrl + F8", "Purge All Deleted Items", "",
             {"Ctrl+F8"}, &V::OnPurgeDeleted),
        Make(kBold, 0, "", "Bold an Item", "Bold an Item", {"Ctrl+B"}, &V::OnBold),
        Make(kSelectColour, 0, "", "Select Text Color", "Select Item Color", {"F3"}, &V::OnSelectColour),
        Make(kApplyColour, 0, "", "", "", {"Ctrl+Q"}, &V::OnApplyColour),
        // Expansion.
        Make(kExpandAll, kExpandAllButton, "&All Items \tCtrl + 9", "Expand All Items", "", {"Ctrl+9"},
             &V::OnExpandAll),
        Make(kExpandOne, kExpandOneButton, "Level &One\tCtrl + 1", "Expand One Level", "", {"Ctrl+1", "Ctrl+Right"},
             &V::OnExpandOne),
        Make(kExpandTwo, kExpandTwoButton, "Level &Two\tCtrl + 2", "Expand Two Levels", "", {"Ctrl+2"},
             &V::OnExpandTwo),
        Make(kExpandThree, kExpandThreeButton, "Level T&hree\tCtrl + 3", "Expand Three Levels", "", {"Ctrl+3"},
             &V::OnExpandThree),
        Make(kExpandFour, kExpandFourButton, "Level &Four\tCtrl + 4", "Expand Four Levels", "", {"Ctrl+4"},
             &V::OnExpandFour),
        Make(kExpandFive, kExpandFiveButton, "Level F&ive\tCtrl + 5", "Expand Five Levels", "", {"Ctrl+5"},
             &V::OnExpandFive),
        Make(kCollapseAll, kCollapseAllButton, "&Collapase All\tCtrl + 0", "Collapse All Items", "",
             {"Ctrl+0", "Ctrl+Left"}, &V::OnCollapseAll),
        // Zoom.
        Make(kZoomIn, kZoomInButton, "", "Zoom into the Item", " Zoom In (Ctrl + PgUp)", {"Ctrl+PgUp"}, &V::OnZoomIn),
        Make(kZoomOut, kZoomOutButton, "", "Zoom Out to the Previous View", "Zoom Out (Ctrl + PgDn)", {"Ctrl+PgDown"},
             &V::OnZoomOut),
        // Clipboards.
        Make(kCopyTree, 0, "Copy Tree\tALT + C", "Copy a Tree", "", {"Alt+C", "Ctrl+Ins"}, &V::OnCopyTree),
        Make(kCutTree, 0, "Cut Tree\tALT + X", "Cut a Tree", "", {"Alt+X", "Shift+Del"}, &V::OnCutTree),
        Make(kPasteTree, 0, "Paste Tree\tALT + V", "Paste a Tree that is on Clipboard", "", {"Alt+V", "Shift+Ins"},
             &V::OnPasteTree),
        Make(kCopy, 0, "&Copy\tCtrl + C", "", "", {"Ctrl+C"}, &V::OnCopy),
        Make(kCopyWithNotes, 0, "", "", "", {"Ctrl+Alt+C"}, &V::OnCopyWithNotes),
        Make(kCut, 0, "Cu&t\tCtrl + X", "", "", {"Ctrl+X"}, &V::OnCut),
        Make(kPaste, 0, "&Paste\tCtrl + V", "", "", {"Ctrl+V"}, &V::OnPaste),
        // History; the menu texts name the step once there is one.
        Make(kUndo, 0, "&Undo\tCtrl+Z", "Undo the last action", "", {"Ctrl+Z", "Alt+Backspace"}, &V::OnUndo),
        Make(kRedo, 0, "&Redo\tCtrl+Y", "Redo the previously undone action", "", {"Ctrl+Y", "Ctrl+Shift+Z"},
             &V::OnRedo),
        // View and window.
        Make(kDisplayOptions, kDisplayOptionsButton, "", "Select Display Options", "Display Options (F5)", {"F5"},
             &V::OnDisplayOptions),
        Make(kRefreshView, 0, "", "", "", {"Alt+F5"}, &V::OnRefreshView),
        Make(kClose, kCloseButton, "Close     Alt + F4", "Close Document", "", {"Shift+F4"}, &V::OnCloseDocument),
        Make(kTabShowChecked, 0, "Show Checked", "Hide/UnHide Checked Items", "", {}, &V::OnTabShowChecked),
        Make(kFocusNote, 0, "", "", "", {"Ctrl+Alt+Shift+F8"}, &V::OnFocusNote),
    };
}

bool HasSelection(const CommandState& s) {
    return s.selectedIndex >= 0;
}
bool BelowTopRow(const CommandState& s) {
    return s.selectedIndex > 0 && !s.selectedIsRoot;
}
bool Filtered(const CommandState& s) {
    return (s.displayFlags & COutlineCtrl::kFilterActive) != 0;
}

} // namespace

const std::vector<CommandRow<CTarvoView>>& OutlineCommands() {
    static const std::vector<Row> table = BuildTable();
    return table;
}

const CommandRow<CTarvoView>* FindOutlineCommand(int id) {
    if (id == 0) return nullptr;
    const auto& table = OutlineCommands();
    const auto it =
        std::find_if(table.begin(), table.end(), [id](const Row& r) { return r.id == id || r.alias == id; });
    return it == table.end() ? nullptr : &*it;
}

bool IsCommandEnabled(int id, const CommandState& s) {
    const Row* row = FindOutlineCommand(id);
    if (!row) return false;
    using namespace cmdid;
    switch (row->id) {
    case kNewSibling:
        return !Filtered(s) && s.selectedIndex > 0;
    case kNewChild:
        return !Filtered(s) && HasSelection(s);
    case kDelete:
        return s.selectedIndex > 0;
    case kMoveUp:
    case kMoveDown:
    case kBold:
    case kApplyColour:
        return BelowTopRow(s);
    case kIndent:
    case kOutdent:
    case kZoomIn:
        return !Filtered(s) && BelowTopRow(s);
    case kZoomOut:
        return !Filtered(s) && s.zoomDepth >= 2;
    case kPurgeItem:
    case kCut:
    case kCutTree:
        return HasSelection(s) && !s.selectedIsRoot;
    case kPasteTree:
        return HasSelection(s) && s.treeBufferFilled;
    case kUndo:
        return s.canUndo;
    case kRedo:
        return s.canRedo;
    case kExpandAll:
    case kExpandOne:
    case kExpandTwo:
    case kExpandThree:
    case kExpandFour:
    case kExpandFive:
    case kCollapseAll:
    case kCopyTree:
    case kCopy:
    case kCopyWithNotes:
    case kPaste:
        return HasSelection(s);
    default:
        // Commands on the whole document or the window.
        return true;
    }
}
