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
} // namespace framecmd

// The frame's commands, one row each.
[[nodiscard]] const std::vector<CommandRow<CMainFrame>>& FrameCommands();
[[nodiscard]] const CommandRow<CMainFrame>* FindFrameCommand(int id);

// Menus and the toolbar as lists of command identifiers; 0 is a separator.
struct MenuLayout {
    const char* title;
    std::vector<int> ids;
};
// Menu 128, shown while no document is open, and menu 129 otherwise.
[[nodiscard]] const std::vector<MenuLayout>& NoDocumentMenus();
[[nodiscard]] const std::vector<MenuLayout>& DocumentMenus();
[[nodiscard]] const std::vector<int>& ToolBarButtons();
