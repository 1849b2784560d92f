#include "app/framecommands.h"

#include "app/mainframe.h"

#include <algorithm>

namespace {

using Row = CommandRow<CMainFrame>;

Row Make(int id, const char* menuText, const char* prompt, const char* toolTip, std::initializer_list<const char*> keys,
         void (CMainFrame::*handler)()) {
    Row row;
    row.id = id;
    row.menuText = QString::fromUtf8(menuText);
    row.prompt = QString::fromUtf8(prompt);
    row.toolTip = QString::fromUtf8(toolTip);
    for (const char* key : keys)
        row.keys.append(QKeySequence(QString::fromLatin1(key), QKeySequence::PortableText));
    row.handler = handler;
    return row;
}

std::vector<Row> BuildTable() {
    using namespace framecmd;
    using F = CMainFrame;
    return {
        // Files.
        Make(kNew, "&New\tCtrl+N", "Create a new document", "New", {"Ctrl+N"}, &F::OnFileNew),
        Make(kOpen, "&Open...\tCtrl+O", "Open an existing document", "Open", {"Ctrl+O"}, &F::OnFileOpen),
        Make(kClose, "&Close \tALT+F4", "Close the active document", "", {}, &F::OnFileClose),
        Make(kSave, "&Save\tCtrl+S", "Save the active document", "Save", {"Ctrl+S"}, &F::OnFileSave),
        Make(kSaveAs, "Save &As...", "Save the active document with a new name", "", {}, &F::OnFileSaveAs),
        Make(kImport, "&Import...", "Open an OPML, Markdown or outline text file as a new document", "", {},
             &F::OnFileImport),
        Make(kExport, "&Export...", "Write the active document as OPML, Markdown or outline text", "", {},
             &F::OnFileExport),
        Make(kPrintSetup, "P&rint Setup...", "Change the printer and printing options", "", {}, &F::OnPrintSetup),
        Make(kPrint, "&Print...\tCtrl+P", "Print the active document", "Print", {"Ctrl+P"}, &F::OnFilePrint),
        Make(kPrintPreview, "Print Pre&view", "Display full pages", "", {}, &F::OnFilePrintPreview),
        Make(kRecentFile, "Recent File", "Open this document", "", {}, nullptr),
        // The program.
        Make(kExit, "E&xit", "Quit the application; prompts to save documents", "", {}, &F::OnExit),
        Make(kCloseProgram, "", "Quit the application; prompts to save documents", "", {"Alt+F4"}, &F::OnExit),
        Make(kAbout, "&About Tarvo...", "Display program information, version number and copyright", "About", {},
             &F::OnAppAbout),
        // The bars, offered in the popup of the toolbar area.
        Make(kToggleToolBar, "&Toolbar", "Show or hide the toolbar", "", {}, &F::OnToggleToolBar),
        Make(kToggleStatusBar, "&Status Bar", "Show or hide the status bar", "", {}, &F::OnToggleStatusBar),
    };
}

} // namespace

const std::vector<CommandRow<CMainFrame>>& FrameCommands() {
    static const std::vector<Row> table = BuildTable();
    return table;
}

const CommandRow<CMainFrame>* FindFrameCommand(int id) {
    const auto& table = FrameCommands();
    const auto it = std::find_if(table.begin(), table.end(), [id](const Row& r) { return r.id == id; });
    return it == table.end() ? nullptr : &*it;
}

const std::vector<MenuLayout>& NoDocumentMenus() {
    using namespace framecmd;
    static const std::vector<MenuLayout> menus{
        {"&File", {kNew, kOpen, kImport, 0, kPrintSetup, 0, kRecentFile, 0, kExit}},
        {"&Help", {kAbout}},
    };
    return menus;
}

const std::vector<MenuLayout>& DocumentMenus() {
    using namespace framecmd;
    using namespace cmdid;
    static const std::vector<MenuLayout> menus{
        {"&File",
         {kNew, kOpen, kImport, framecmd::kClose, kSave, kSaveAs, kExport, 0, kPrint, kPrintPreview, kPrintSetup, 0,
          kRecentFile, 0, kExit}},
        {"&Edit", {kUndo, kRedo, 0, kCutTree, kCopyTree, kPasteTree, 0, kCut, kCopy, kPaste}},
        {"&Commands", {kPurgeItemButton, 0, kDeleteCheckedButton, kPurgeDeletedButton}},
        {"E&xpand",
         {kExpandAllButton, kExpandOneButton, kExpandTwoButton, kExpandThreeButton, kExpandFourButton,
          kExpandFiveButton, kCollapseAllButton}},
        {"&Help", {kAbout}},
    };
    return menus;
}

const std::vector<int>& ToolBarButtons() {
    using namespace framecmd;
    using namespace cmdid;
    static const std::vector<int> buttons{
        kNew,
        kOpen,
        kSave,
        0,
        kCut,
        kCopy,
        kPaste,
        0,
        kPrint,
        kSelectColour,
        kBold,
        kDeleteButton,
        kNewChildButton,
        kNewSiblingButton,
        kMoveUp,
        kMoveDown,
        kDisplayOptionsButton,
        0,
        kZoomInButton,
        kZoomOutButton,
        kAbout,
    };
    return buttons;
}
