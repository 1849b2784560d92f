#pragma once

#include "app/interchangecommands.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <vector>

class CChildFrame;
class CConfiguration;
class CDocTabCtrl;
class CFilterBar;
class CTarvoApp;
class CTarvoView;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class QToolBar;
struct MenuLayout;
struct OutlineDisplayState;

// The main window: menus, toolbar, filter bar, the tab bar above the document windows, the status bar and the
// notification-area icon. It passes the filter bar's states to the active view and shows the active view's
// states whenever a view becomes active.
class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kProgramName = "Tarvo";

    CMainFrame(CTarvoApp& app, CConfiguration& configuration);
    ~CMainFrame() override;

    // Document windows, in the application's document order.
    void AddChildFrame(CChildFrame* child);
    void RemoveChildFrame(CChildFrame* child);
    void ActivateChildFrame(CChildFrame* child);
    [[nodiscard]] CChildFrame* ActiveChildFrame() const;
    [[nodiscard]] CTarvoView* ActiveView() const;
    [[nodiscard]] std::vector<CChildFrame*> ChildFrames() const;

    // Caption, tabs, menus and command states after a change of documents or of a title.
    void OnUpdateFrameTitle();
    // Fills the filter combo from the listed filters of the configuration.
    void FillFilterCombo();
    // Restores the window from the tray or from minimised and brings it to the front.
    void RestoreAndRaise();
    // Moves the window to the stored rectangle (fitted onto a screen).
    void PlaceAtStoredRect();

    [[nodiscard]] CFilterBar* FilterBar() const { return m_filterBar; }
    [[nodiscard]] CDocTabCtrl* TabCtrl() const { return m_tabs; }
    [[nodiscard]] QToolBar* ToolBar() const { return m_toolBar; }
    // The status bar's corner that names the active filter and counts what it shows.
    [[nodiscard]] QLabel* FilterStatus() const { return m_filterStatus; }
    [[nodiscard]] QAction* Action(int id) const;
    [[nodiscard]] bool EditButtonsGreyed() const { return m_editButtonsGreyed; }
    [[nodiscard]] QSystemTrayIcon* TrayIcon() const { return m_tray; }
    void SetInterchangeDialogs(InterchangeDialogs dialogs) { m_interchangeDialogs = std::move(dialogs); }

    // Frame commands (the frame's command table names them).
    void OnFileNew();
    void OnFileOpen();
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileImport();
    void OnFileExport();
    void OnPrintSetup();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnExit();
    void OnAppAbout();
    void OnToggleToolBar();
    void OnToggleStatusBar();
    void OnViewShowDeleted();
    void OnViewFlatView();
    void OnViewFilters();
    void OnAppearanceSystem();
    void OnAppearanceLight();
    void OnAppearanceDark();

signals:
    // The Filters button was pressed; the Filters dialog answers it.
    void FiltersRequested();
    // The window closed with every document: the program ends (also when the window was hidden in the tray).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Set-up, one part each.
    void CreateClient();
    void CreateActions();
    // The action of a row of either table, under its identifiers.
    template <class Row> QAction* CreateAction(const Row& row);
    void CreateMenus();
    QMenu* BuildMenu(const MenuLayout& layout);
    // The appearance entries show the one in force (also when the Preferences sheet chose it).
    void UpdateAppearanceChecks();
    void CreateToolBar();
    void CreateFilterBar();
    void CreateStatusBar();
    void CreateTrayIcon();

    // The caption and the tabs after a change of a title or a modified mark.
    void UpdateCaption();
    // Commands of the active view reached from menus and the toolbar.
    void RunViewCommand(int id);
    void UpdateCommandStates();
    void UpdateFrameCommandStates();
    void UpdateMenus();
    void UpdateRecentFileMenu();

    // The filter bar and the active view.
    void OnChildActivated();
    void ShowDisplayState(const OutlineDisplayState& state);
    // A report of the active view, in the status bar for a while.
    void ShowViewStatus(const QString& text);
    void OnFlatViewClicked(bool on);
    void OnShowDeletedClicked(bool on);
    void OnShowCheckedClicked(bool on);
    void OnFilterChosen(const QString& name);
    // The Filters button: the Filters dialog, then the combo and the views follow the edited filters.
    void OnFiltersClicked();
    void ApplyEditButtonsRule(bool grey);

    void StoreWindowRect();
    // The outline of the active document takes the keys (when a document comes forward, or the window is
    // activated with nothing focused in it).
    void FocusActiveOutline();

    CTarvoApp& m_app;
    CConfiguration& m_configuration;
    QStackedWidget* m_client = nullptr;
    CDocTabCtrl* m_tabs = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_filterBarHolder = nullptr;
    CFilterBar* m_filterBar = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QLabel* m_filterStatus = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<int, QAction*> m_toolBarActions;
    std::vector<QMenu*> m_noDocumentMenus;
    std::vector<QMenu*> m_documentMenus;
    std::vector<QMenu*> m_recentMenus;
    bool m_showingDocumentMenus = false;
    bool m_editButtonsGreyed = false;
    QPointer<CTarvoView> m_connectedView;
    InterchangeDialogs m_interchangeDialogs = DefaultInterchangeDialogs();
};
