#pragma once

#include "outline/commandrow.h"

#include <cstdint>
#include <vector>

class CTarvoView;

// The names of the outline view's command identifiers. Several commands have a second identifier (menu and
// toolbar) that reaches the same handler; everything else about a command is its row in the table.
namespace cmdid {
inline constexpr int kNewSibling = 32790;
inline constexpr int kNewSiblingButton = 32773;
inline constexpr int kNewChild = 32789;
inline constexpr int kNewChildButton = 32771;
inline constexpr int kDelete = 32793;
inline constexpr int kDeleteButton = 32772;
inline constexpr int kMoveUp = 32813;
inline constexpr int kMoveDown = 32815;
inline constexpr int kIndent = 32828;
inline constexpr int kOutdent = 32829;
inline constexpr int kZoomIn = 32816;
inline constexpr int kZoomInButton = 32782;
inline constexpr int kZoomOut = 32817;
inline constexpr int kZoomOutButton = 32781;
inline constexpr int kDeleteChecked = 32810;
inline constexpr int kDeleteCheckedButton = 32784;
inline constexpr int kPurgeDeleted = 32811;
inline constexpr int kPurgeDeletedButton = 32783;
inline constexpr int kPurgeItem = 32820;
inline constexpr int kPurgeItemButton = 32821;
inline constexpr int kExpandAll = 32786;
inline constexpr int kExpandAllButton = 32797;
inline constexpr int kExpandOne = 32788;
inline constexpr int kExpandOneButton = 32798;
inline constexpr int kExpandTwo = 32804;
inline constexpr int kExpandTwoButton = 32799;
inline constexpr int kExpandThree = 32805;
inline constexpr int kExpandThreeButton = 32800;
inline constexpr int kExpandFour = 32806;
inline constexpr int kExpandFourButton = 32801;
inline constexpr int kExpandFive = 32807;
inline constexpr int kExpandFiveButton = 32802;
inline constexpr int kCollapseAll = 32787;
inline constexpr int kCollapseAllButton = 32803;
inline constexpr int kBold = 32831;
inline constexpr int kSelectColour = 32832;
inline constexpr int kApplyColour = 32833;
inline constexpr int kDisplayOptions = 32818;
inline constexpr int kDisplayOptionsButton = 32779;
inline constexpr int kRefreshView = 32819;
inline constexpr int kCopyTree = 32824;
inline constexpr int kCutTree = 32823;
inline constexpr int kPasteTree = 32825;
inline constexpr int kCopy = 57634;
inline constexpr int kCopyWithNotes = 32836;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kClose = 32777;
inline constexpr int kCloseButton = 32794;
inline constexpr int kTabShowChecked = 32776;
inline constexpr int kFocusNote = 32827;
// Our own: the find bar.
inline constexpr int kFind = 32837;
// Selecting several rows.
inline constexpr int kSelectAll = 32838;
inline constexpr int kExtendSelectionUp = 32839;
inline constexpr int kExtendSelectionDown = 32840;
inline constexpr int kExtendSelectionToFirst = 32841;
inline constexpr int kExtendSelectionToLast = 32842;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
} // namespace cmdid

// What decides whether a command of the outline is possible: the selection and the display flags. With several
// selected rows each test decides over all of them: a command one of them refuses is refused.
struct CommandState {
    // The focused row (-1 none, 0 the top row) and whether any selected item is the document root.
    int selectedIndex = -1;
    bool selectedIsRoot = false;
    // How many rows are selected, whether the top row is one of them, and whether the selected items (those no
    // selected ancestor carries) are all children of one parent.
    int selectedCount = 0;
    bool topRowSelected = false;
    bool selectionSiblings = true;
    // The outline control's display flags (COutlineCtrl::kShowDeleted ...).
    std::uint32_t displayFlags = 0;
    // Entries of the zoom history (1: only the document root).
    int zoomDepth = 1;
    bool treeBufferFilled = false;
    bool canUndo = false;
    bool canRedo = false;
};

// A row of the outline view's table.
using OutlineCommandRow = CommandRow<CTarvoView, CommandState>;

// The outline view's commands, one row each.
[[nodiscard]] const std::vector<OutlineCommandRow>& OutlineCommands();
// The row of an identifier or of its alias; null for an identifier of no outline command.
[[nodiscard]] const OutlineCommandRow* FindOutlineCommand(int id);
// Whether the command can act on this state (its row's test); false for identifiers of no outline command.
[[nodiscard]] bool IsCommandEnabled(int id, const CommandState& state);
