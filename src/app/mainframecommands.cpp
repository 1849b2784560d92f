// The main frame's actions, menus and toolbar, and the handlers of its own commands.
#include "app/aboutbox.h"
#include "app/appicons.h"
#include "app/childframe.h"
#include "app/doctabctrl.h"
#include "app/editbuttonsrule.h"
#include "app/filterbar.h"
#include "app/framecommands.h"
#include "app/mainframe.h"
#include "app/recentfilelist.h"
#include "app/tarvoapp.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/tarvoview.h"
#include "treelist/appearance.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The toolbar image of an entry's command, from either table.
QString ToolBarImage(int id) {
    if (const OutlineCommandRow* row = FindOutlineCommand(id)) return row->icon;
    if (const FrameCommandRow* row = FindFrameCommand(id)) return row->icon;
    return {};
}

// The text of a command without its mnemonic and key, for a tool tip that the table leaves empty.
QString PlainMenuText(const QString& menuText) {
    QString text = menuText.section('\t', 0, 0).trimmed();
    text.remove(QRegularExpression("&(?!&)"));
    return text;
}

// The commands of the active pane's editor while the note pane has the focus.
bool RunInNoteEditor(int id, QPlainTextEdit* editor) {
    const OutlineCommandRow* row = FindOutlineCommand(id);
    if (!editor || !editor->hasFocus() || !row || !row->inNoteEditor) return false;
    (editor->*row->inNoteEditor)();
    return true;
}

} // namespace

template <class Row> QAction* CMainFrame::CreateAction(const Row& row) {
    auto* action = new QAction(row.ActionText(), this);
    action->setStatusTip(row.prompt);
    action->setToolTip(!row.toolTip.isEmpty() ? row.toolTip : PlainMenuText(row.menuText));
    action->setData(row.id);
    m_actions[row.id] = action;
    if (row.alias != 0) m_actions[row.alias] = action;
    return action;
}

void CMainFrame::CreateActions() {
    for (const FrameCommandRow& row : FrameCommands()) {
        QAction* action = CreateAction(row);
        // The frame's keys work wherever the focus is in the window.
        action->setShortcuts(row.keys.Sequences());
        action->setShortcutContext(Qt::WindowShortcut);
        if (row.handler) connect(action, &QAction::triggered, this, row.handler);
        addAction(action);
    }
    // The outline's commands keep their keys on the view, so that they act only where the outline has the
    // focus; menus and toolbar reach them through the active view.
    for (const OutlineCommandRow& row : OutlineCommands()) {
        QAction* action = CreateAction(row);
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { RunViewCommand(id); });
    }
    UpdateFrameCommandStates();
    m_tabs->SetPopupActions(m_actions.at(cmdid::kTabShowChecked), m_actions.at(cmdid::kClose));
    for (int id : {framecmd::kToggleToolBar, framecmd::kToggleStatusBar}) {
        m_actions.at(id)->setCheckable(true);
        m_actions.at(id)->setChecked(true);
    }
    // The display states show whether they are on; the view's report sets them (ShowDisplayState).
    for (int id : {cmdid::kTabShowChecked, framecmd::kShowDeleted, framecmd::kFlatView})
        m_actions.at(id)->setCheckable(true);
    auto* appearances = new QActionGroup(this);
    for (int id : {framecmd::kAppearanceSystem, framecmd::kAppearanceLight, framecmd::kAppearanceDark}) {
        m_actions.at(id)->setCheckable(true);
        appearances->addAction(m_actions.at(id));
    }
    UpdateAppearanceChecks();
}

void CMainFrame::UpdateAppearanceChecks() {
    const int current = CurrentAppearance() == Appearance::kDark    ? framecmd::kAppearanceDark
                        : CurrentAppearance() == Appearance::kLight ? framecmd::kAppearanceLight
                                                                    : framecmd::kAppearanceSystem;
    m_actions.at(current)->setChecked(true);
}

QMenu* CMainFrame::BuildMenu(const MenuLayout& layout) {
    auto* menu = new QMenu(tr(layout.title), this);
    for (int id : layout.ids) {
        if (id == 0) {
            menu->addSeparator();
        } else if (id < 0) {
            menu->addMenu(BuildMenu(layout.subMenus.at(static_cast<std::size_t>(SubMenu(0) - id))));
        } else if (id == framecmd::kRecentFile) {
            // The recent files stand in place of the placeholder, between its separators.
            m_recentMenus.push_back(menu);
            menu->addAction(m_actions.at(id));
        } else {
            menu->addAction(m_actions.at(id));
        }
    }
    return menu;
}

void CMainFrame::CreateMenus() {
    for (const MenuLayout& layout : NoDocumentMenus())
        m_noDocumentMenus.push_back(BuildMenu(layout));
    for (const MenuLayout& layout : DocumentMenus())
        m_documentMenus.push_back(BuildMenu(layout));
    for (QMenu* menu : m_documentMenus)
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateAppearanceChecks);
    for (QMenu* menu : m_noDocumentMenus)
        menuBar()->addMenu(menu);
    // F10 opens the menus from the keyboard, also those whose letters the outline's accelerators take.
    auto* openMenus = new QAction(this);
    openMenus->setShortcut(Qt::Key_F10);
    openMenus->setShortcutContext(Qt::WindowShortcut);
    connect(openMenus, &QAction::triggered, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
    });
    addAction(openMenus);
    connect(&m_app.RecentFiles(), &CRecentFileList::Changed, this, &CMainFrame::UpdateRecentFileMenu);
    UpdateRecentFileMenu();
}

void CMainFrame::UpdateMenus() {
    const bool documentOpen = ActiveChildFrame() != nullptr;
    if (documentOpen == m_showingDocumentMenus) return;
    m_showingDocumentMenus = documentOpen;
    menuBar()->clear();
    for (QMenu* menu : documentOpen ? m_documentMenus : m_noDocumentMenus)
        menuBar()->addMenu(menu);
}

void CMainFrame::UpdateRecentFileMenu() {
    const QStringList& files = m_app.RecentFiles().Files();
    for (QMenu* menu : m_recentMenus) {
        for (QAction* action : menu->actions())
            if (action->property("recentFile").isValid()) delete action;
        QAction* placeholder = m_actions.at(framecmd::kRecentFile);
        placeholder->setVisible(files.isEmpty());
        for (int i = 0; i < files.size(); ++i) {
            const QString shown = QDir::toNativeSeparators(files[i]).replace('&', "&&");
            auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), menu);
            entry->setProperty("recentFile", files[i]);
            entry->setStatusTip(placeholder->statusTip());
            const QString file = files[i];
            connect(entry, &QAction::triggered, this, [this, file] { m_app.OpenDocumentFile(file); });
            menu->insertAction(placeholder, entry);
        }
    }
}

void CMainFrame::CreateToolBar() {
    m_toolBar = addToolBar(tr("Toolbar"));
    m_toolBar->setObjectName("ToolBar");
    m_toolBar->setIconSize(QSize(16, 16));
    for (int id : ToolBarButtons()) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // A button has an action of its own, so that hiding a button leaves the menus alone.
        const QAction* command = m_actions.at(id);
        auto* button = new QAction(AppIcons::Toolbar(ToolBarImage(id)), command->toolTip(), this);
        button->setStatusTip(command->statusTip());
        button->setData(id);
        connect(button, &QAction::triggered, command, &QAction::trigger);
        m_toolBar->addAction(button);
        m_toolBarActions[id] = button;
    }
    connect(m_toolBar, &QToolBar::visibilityChanged, m_actions.at(framecmd::kToggleToolBar), &QAction::setChecked);
}

QAction* CMainFrame::Action(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::RunViewCommand(int id) {
    CChildFrame* child = ActiveChildFrame();
    if (!child) return;
    if (RunInNoteEditor(id, child->GetNoteView()->GetEditor())) return;
    child->GetView()->RunCommand(id);
}

// Menus and toolbar follow the active view's selection and flags; the frame's own commands follow whether a
// document is open.
void CMainFrame::UpdateCommandStates() {
    const CTarvoView* view = ActiveView();
    for (const OutlineCommandRow& row : OutlineCommands())
        m_actions.at(row.id)->setEnabled(view && view->IsCommandEnabled(row.id));
    // Undo and Redo name the step they would replay, as the view's own entries do.
    for (int id : {cmdid::kUndo, cmdid::kRedo}) {
        if (const QAction* own = view ? view->GetAction(id) : nullptr) m_actions.at(id)->setText(own->text());
    }
    UpdateFrameCommandStates();
    // The edit buttons are greyed, not taken away, while a filter or the flat view is on (the menus keep their
    // own state: the commands' tests already say what a filter allows).
    const std::vector<int> editButtons = m_editButtonsGreyed ? EditButtonsRule::ButtonIds() : std::vector<int>();
    for (const auto& [id, button] : m_toolBarActions) {
        const bool greyed = std::find(editButtons.begin(), editButtons.end(), id) != editButtons.end();
        button->setEnabled(m_actions.at(id)->isEnabled() && !greyed);
    }
}

void CMainFrame::UpdateFrameCommandStates() {
    const FrameState state{.documentOpen = ActiveView() != nullptr};
    for (const FrameCommandRow& row : FrameCommands())
        m_actions.at(row.id)->setEnabled(row.enabled(state));
}

// Frame commands --------------------------------------------------------------------------------------------------

void CMainFrame::OnFileNew() {
    m_app.NewDocument();
}

void CMainFrame::OnFileOpen() {
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open"), QString(), tr("All Files (*)"));
    for (const QString& file : files)
        m_app.OpenDocumentFile(file);
}

void CMainFrame::OnFileClose() {
    if (CChildFrame* child = ActiveChildFrame()) m_app.CloseDocument(&child->GetDocument());
}

void CMainFrame::OnFileSave() {
    if (CChildFrame* child = ActiveChildFrame()) child->GetDocument().SaveInBackground(this);
}

void CMainFrame::OnFileSaveAs() {
    if (CChildFrame* child = ActiveChildFrame()) child->GetDocument().SaveAs(this);
}

void CMainFrame::OnPrintSetup() {
    QPageSetupDialog dialog(&m_app.Printer(), this);
    dialog.exec();
}

void CMainFrame::OnFilePrint() {
    if (CTarvoView* view = ActiveView()) view->OnFilePrint(m_app.Printer());
}

void CMainFrame::OnFilePrintPreview() {
    if (CTarvoView* view = ActiveView()) view->OnFilePrintPreview(m_app.Printer());
}

void CMainFrame::OnExit() {
    close();
}

void CMainFrame::OnAppAbout() {
    CAboutBox about(this);
    about.exec();
}

void CMainFrame::OnToggleToolBar() {
    m_toolBar->setVisible(!m_toolBar->isVisible());
}

void CMainFrame::OnViewShowDeleted() {
    m_filterBar->ShowDeletedButton()->click();
}

void CMainFrame::OnViewFlatView() {
    m_filterBar->FlatViewButton()->click();
}

void CMainFrame::OnViewFilters() {
    m_filterBar->FiltersButton()->click();
}

void CMainFrame::OnAppearanceSystem() {
    m_app.SetAppearance(Appearance::kSystem);
}

void CMainFrame::OnAppearanceLight() {
    m_app.SetAppearance(Appearance::kLight);
}

void CMainFrame::OnAppearanceDark() {
    m_app.SetAppearance(Appearance::kDark);
}

void CMainFrame::OnToggleStatusBar() {
    statusBar()->setVisible(!statusBar()->isVisible());
    m_actions.at(framecmd::kToggleStatusBar)->setChecked(statusBar()->isVisible());
}
