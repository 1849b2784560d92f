/*
 * Keeps the frame's commands as data: one table of rows, each with its texts, keys, handler and
 * enabling rule, and separate lists of ids that lay out the menus and the toolbar. An id leads
 * through FindFrameCommand to its row, and IsFrameCommandEnabled applies that row's rule to the
 * current FrameState. The layouts also name outline commands from cmdid, which have no row in this
 * table. Each table is built on first use and then stays unchanged.
 */
#include "app/framecommands.h"

#include "app/mainframe.h"

#include <algorithm>

namespace {

using Row = FrameCommandRow;

// The state goes unused, but the parameter is needed so that all the rules fit the same field of a
// row.
bool Always(const FrameState& /*s*/) {
    return true;
}
// The one rule here that reads the state: the other two give a fixed answer.
bool WithADocument(const FrameState& s) {
    return s.documentOpen;
}
// The recent-file entry stands for the list while it is empty, and does nothing.
bool Never(const FrameState& /*s*/) {
    return false;
}

// Designated initialisers must follow the order in which FrameCommandRow declares its fields, and
// a field left out keeps its default. Every row has to set enabled, since IsFrameCommandEnabled
// calls it without a test. The handler may be null, as in kRecentFile, whose rule keeps it
// disabled. Quitting takes two rows with the same handler: kExit has the menu text, kCloseProgram
// the Alt+F4 key and no menu text.
std::vector<Row> BuildTable() {
    using namespace framecmd;
    using F = CMainFrame;
    // The frame's commands change no items, so none is an undo step.
    const StepRule noStep = StepRule::None();
    return {
        // Files.
        {.id = kNew,
         .menuText = "&New",
         .prompt = "Create a new document",
         .toolTip = "New",
         .keys = {"Ctrl+N"},
         .icon = "new",
         .handler = &F::OnFileNew,
         .enabled = Always,
         .step = noStep},
        {.id = kOpen,
         .menuText = "&Open...",
         .prompt = "Open an existing document",
         .toolTip = "Open",
         .keys = {"Ctrl+O"},
         .icon = "open",
         .handler = &F::OnFileOpen,
         .enabled = Always,
         .step = noStep},
        {.id = kClose,
         .menuText = "&Close",
         .prompt = "Close the active document",
         .handler = &F::OnFileClose,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kSave,
         .menuText = "&Save",
         .prompt = "Save the active document",
         .toolTip = "Save",
         .keys = {"Ctrl+S"},
         .icon = "save",
         .handler = &F::OnFileSave,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kSaveAs,
         .menuText = "Save &As...",
         .prompt = "Save the active document with a new name",
         .handler = &F::OnFileSaveAs,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kImport,
         .menuText = "&Import...",
         .prompt = "Open an OPML, Markdown or outline text file as a new document",
         .handler = &F::OnFileImport,
         .enabled = Always,
         .step = noStep},
        {.id = kExport,
         .menuText = "&Export...",
         .prompt = "Write the active document as OPML, Markdown or outline text",
         .handler = &F::OnFileExport,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kPrintSetup,
         .menuText = "P&rint Setup...",
         .prompt = "Change the printer and printing options",
         .handler = &F::OnPrintSetup,
         .enabled = Always,
         .step = noStep},
        // The active view prints the subtree it shows.
        {.id = kPrint,
         .menuText = "&Print...",
         .prompt = "Print the active document",
         .toolTip = "Print",
         .keys = {"Ctrl+P"},
         .icon = "print",
         .handler = &F::OnFilePrint,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kPrintPreview,
         .menuText = "Print Pre&view",
         .prompt = "Display full pages",
         .handler = &F::OnFilePrintPreview,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kRecentFile,
         .menuText = "Recent File",
         .prompt = "Open this document",
         .handler = nullptr,
         .enabled = Never,
         .step = noStep},
        // The program.
        {.id = kExit,
         .menuText = "E&xit",
         .prompt = "Quit the application; prompts to save documents",
         .handler = &F::OnExit,
         .enabled = Always,
         .step = noStep},
        {.id = kCloseProgram,
         .prompt = "Quit the application; prompts to save documents",
         .keys = {"Alt+F4"},
         .handler = &F::OnExit,
         .enabled = Always,
         .step = noStep},
        {.id = kAbout,
         .menuText = "&About Tarvo...",
         .prompt = "Display program information, version number and copyright",
         .toolTip = "About",
         .icon = "about",
         .handler = &F::OnAppAbout,
         .enabled = Always,
         .step = noStep},
        // The filter bar's buttons, also in the View menu: the entries press them, so bar and view stay as one.
        {.id = kShowDeleted,
         .menuText = "Show &Deleted",
         .prompt = "Show or hide deleted items",
         .handler = &F::OnViewShowDeleted,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kFlatView,
         .menuText = "Flat &View",
         .prompt = "Show the items the filter accepts as a flat list",
         .handler = &F::OnViewFlatView,
         .enabled = WithADocument,
         .step = noStep},
        {.id = kFilters,
         .menuText = "Fil&ters...",
         .prompt = "Edit the filters",
         .handler = &F::OnViewFilters,
         .enabled = WithADocument,
         .step = noStep},
        // The appearance of the whole program, as the Preferences sheet chooses it too.
        {.id = kAppearanceSystem,
         .menuText = "&System",
         .prompt = "Follow the desktop's colours",
         .handler = &F::OnAppearanceSystem,
         .enabled = Always,
         .step = noStep},
        {.id = kAppearanceLight,
         .menuText = "&Light",
         .prompt = "Dark text on a light background",
         .handler = &F::OnAppearanceLight,
         .enabled = Always,
         .step = noStep},
        {.id = kAppearanceDark,
         .menuText = "&Dark",
         .prompt = "Light text on a dark background",
         .handler = &F::OnAppearanceDark,
         .enabled = Always,
         .step = noStep},
        // The bars, offered in the popup of the toolbar area.
        {.id = kToggleToolBar,
         .menuText = "&Toolbar",
         .prompt = "Show or hide the toolbar",
         .handler = &F::OnToggleToolBar,
         .enabled = Always,
         .step = noStep},
        {.id = kToggleStatusBar,
         .menuText = "&Status Bar",
         .prompt = "Show or hide the status bar",
         .handler = &F::OnToggleStatusBar,
         .enabled = Always,
         .step = noStep},
    };
}

} // namespace

const std::vector<FrameCommandRow>& FrameCommands() {
    // Made once, on the first call, and never changed, so references and row pointers into it stay
    // valid while the program runs.
    static const std::vector<Row> table = BuildTable();
    return table;
}

// A linear search that returns the first match: a second row with the same id would never be
// found. The result is null for an id without a row, and the table keeps ownership.
const FrameCommandRow* FindFrameCommand(int id) {
    const auto& table = FrameCommands();
    const auto it = std::find_if(table.begin(), table.end(), [id](const Row& r) { return r.id == id; });
    return it == table.end() ? nullptr : &*it;
}

// With no document open, kSave gives false and kNew gives true. An id without a row here also
// gives false, so for an outline command the answer says nothing about its real state.
bool IsFrameCommandEnabled(int id, const FrameState& state) {
    const Row* row = FindFrameCommand(id);
    return row && row->enabled(state);
}

// Apart from the recent-file placeholder, every command listed here is enabled without a document.
// An entry that uses WithADocument would stay grey in these menus. A 0 separates groups of
// entries.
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
    // Both namespaces are open here and both declare kClose, so the bare name would be ambiguous;
    // File therefore takes the outline's close command, not the frame row that calls OnFileClose.
    // SubMenu(0) is an index into the submenu list at the end of the same menu, here Appearance,
    // so putting another submenu before it would shift the number.
    static const std::vector<MenuLayout> menus{
        {"&File",
         {kNew, kOpen, kImport, cmdid::kClose, kSave, kSaveAs, kExport, 0, kPrint, kPrintPreview, kPrintSetup, 0,
          kRecentFile, 0, kExit}},
        {"&Edit",
         {kUndo, kRedo, 0, kCutTree, kCopyTree, kPasteTree, 0, kCut, kCopy, kCopyWithNotes, kPaste, 0, kSelectAll,
          kExtendSelectionUp, kExtendSelectionDown, kExtendSelectionToFirst, kExtendSelectionToLast}},
        // Every outline command has an entry; "&Item" and "Vie&w" leave Alt+C, Alt+X and Alt+V to the tree clipboard.
        {"&Item",
         {kNewSibling, kNewChild, 0, kMoveUp, kMoveDown, kIndent, kOutdent, 0, kDelete, kPurgeItem, 0, kBold,
          kSelectColour, kApplyColour}},
        {"Vie&w",
         {kZoomIn, kZoomOut, 0, kTabShowChecked, kShowDeleted, kFlatView, 0, kFind, kFocusNote, kRefreshView, 0,
          kFilters, kDisplayOptions, SubMenu(0)},
         {{"&Appearance", {kAppearanceSystem, kAppearanceLight, kAppearanceDark}}}},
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
    // Some commands have a separate id for their button, such as kDeleteButton beside the menu's
    // kDelete, while others, such as kMoveUp and kBold, share one id with the menu. Keep the id
    // that is listed: EditButtonsRule::ButtonIds looks up each of these ids and greys by the
    // editButton flag of the row it finds. Frame commands such as kNew and the 0 separators are in
    // the list too, so code that walks it must cope with ids that have no outline row.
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
