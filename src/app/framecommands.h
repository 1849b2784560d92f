#pragma once

#include "outline/commandtable.h"

#include <vector>

class CMainFrame;

// Command identifiers of the main frame: files, the program, help, and the bars.
namespace framecmd {
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kClose = 57602;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kRecentFile = 57616;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kCloseProgram = 32830;
inline constexpr int kToggleToolBar = 59392;
inline constexpr int kToggleStatusBar = 59393;
// Our own: other formats in and out.
inline constexpr int kImport = 32900;
inline constexpr int kExport = 32901;
// Our own: the filter bar's buttons and the appearance, in the View menu.
inline constexpr int kShowDeleted = 32902;
inline constexpr int kFlatView = 32903;
inline constexpr int kFilters = 32904;
inline constexpr int kAppearanceSystem = 32905;
inline constexpr int kAppearanceLight = 32906;
inline constexpr int kAppearanceDark = 32907;
} // namespace framecmd

// What decides whether a command of the frame is possible.
struct FrameState {
    bool documentOpen = false;
};

using FrameCommandRow = CommandRow<CMainFrame, FrameState>;

// The frame's commands, one row each.
[[nodiscard]] const std::vector<FrameCommandRow>& FrameCommands();
[[nodiscard]] const FrameCommandRow* FindFrameCommand(int id);
// Whether the frame's command can act in this state (its row's test); false for identifiers of no frame command.
[[nodiscard]] bool IsFrameCommandEnabled(int id, const FrameState& state);

// Menus and the toolbar as lists of command identifiers of either table; 0 is a separator and SubMenu(i) the
// layout's i-th submenu. Everything else about an entry comes from its command's row.
struct MenuLayout {
    const char* title;
    std::vector<int> ids;
    std::vector<MenuLayout> subMenus{};
};
[[nodiscard]] constexpr int SubMenu(int index) {
    return -1 - index;
}
// Menu 128, shown while no document is open, and menu 129 otherwise.
[[nodiscard]] const std::vector<MenuLayout>& NoDocumentMenus();
[[nodiscard]] const std::vector<MenuLayout>& DocumentMenus();
[[nodiscard]] const std::vector<int>& ToolBarButtons();
