#include "app/mainframe.h"

#include "app/acceleratorguard.h"
#include "app/appicons.h"
#include "app/childframe.h"
#include "app/doctabctrl.h"
#include "app/filterbar.h"
#include "app/tarvoapp.h"
#include "app/windowplacement.h"
#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "settings/configuration.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;

} // namespace

CMainFrame::CMainFrame(CTarvoApp& app, CConfiguration& configuration)
    : QMainWindow(nullptr), m_app(app), m_configuration(configuration) {
    setObjectName("MainFrame");
    setWindowIcon(AppIcons::Program());
    setAttribute(Qt::WA_DeleteOnClose, false);
    CreateClient();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateFilterBar();
    CreateStatusBar();
    CreateTrayIcon();
    new CAcceleratorGuard(
        menuBar(), [this]() -> QWidget* { return ActiveView(); }, this);
    OnUpdateFrameTitle();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateClient() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new CDocTabCtrl(central);
    m_client = new QStackedWidget(central);
    m_client->setObjectName("MDIClient");
    layout->addWidget(m_tabs);
    layout->addWidget(m_client, 1);
    setCentralWidget(central);
    connect(m_tabs, &CDocTabCtrl::WindowChosen, this,
            [this](QWidget* window) { ActivateChildFrame(qobject_cast<CChildFrame*>(window)); });
    connect(m_client, &QStackedWidget::currentChanged, this, &CMainFrame::OnChildActivated);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    // The idle text stands whenever no command prompt is shown.
    connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& text) {
        if (text.isEmpty()) bar->showMessage(tr("Ready"));
    });
    bar->showMessage(tr("Ready"));
    // The active view's filter and what it shows stay in a corner of their own, beside passing messages.
    m_filterStatus = new QLabel(bar);
    m_filterStatus->setObjectName("FilterStatus");
    bar->addPermanentWidget(m_filterStatus);
}

void CMainFrame::CreateTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    m_tray = new QSystemTrayIcon(AppIcons::Program(), this);
    m_tray->setToolTip(kProgramName);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) RestoreAndRaise();
    });
    m_tray->show();
}

void CMainFrame::AddChildFrame(CChildFrame* child) {
    m_client->addWidget(child);
    // A title or modified mark can change in the middle of a command, while the view's rows are not yet
    // rebuilt: only the caption and the tabs follow here; command states follow the view's own report.
    connect(child, &QWidget::windowTitleChanged, this, &CMainFrame::UpdateCaption);
    connect(&child->GetDocument(), &CTarvoDoc::ModifiedChanged, this, &CMainFrame::UpdateCaption);
    // Queued: closing deletes the view that asks for it.
    connect(
        child->GetView(), &CTarvoView::CloseRequested, this,
        [this, child] { m_app.CloseDocument(&child->GetDocument()); }, Qt::QueuedConnection);
    // The Preferences sheet of one window may change the note placement of any open document.
    connect(child->GetView(), &CTarvoView::PreferencesApplied, this, [this] {
        for (CChildFrame* frame : ChildFrames())
            frame->GetDocumentWindow()->ApplyNotePlacement();
    });
    ActivateChildFrame(child);
}

void CMainFrame::RemoveChildFrame(CChildFrame* child) {
    m_client->removeWidget(child);
    OnUpdateFrameTitle();
}

void CMainFrame::ActivateChildFrame(CChildFrame* child) {
    if (!child || m_client->indexOf(child) < 0) return;
    if (m_client->currentWidget() != child)
        m_client->setCurrentWidget(child);
    else
        OnChildActivated();
    // The outline takes the keys of the document that comes forward; its control exists once the view has
    // drawn, so the focus follows from the event loop.
    QTimer::singleShot(0, this, &CMainFrame::FocusActiveOutline);
}

void CMainFrame::FocusActiveOutline() {
    const CChildFrame* child = ActiveChildFrame();
    if (COutlineCtrl* ctrl = child ? child->GetDocument().GetOutlineCtrl() : nullptr; ctrl && ctrl->isVisible())
        ctrl->setFocus(Qt::OtherFocusReason);
}

CChildFrame* CMainFrame::ActiveChildFrame() const {
    return qobject_cast<CChildFrame*>(m_client->currentWidget());
}

CTarvoView* CMainFrame::ActiveView() const {
    const CChildFrame* child = ActiveChildFrame();
    return child ? child->GetView() : nullptr;
}

std::vector<CChildFrame*> CMainFrame::ChildFrames() const {
    std::vector<CChildFrame*> frames;
    for (CTarvoDoc* doc : m_app.Documents())
        if (CChildFrame* frame = m_app.FrameOf(doc); frame && m_client->indexOf(frame) >= 0) frames.push_back(frame);
    return frames;
}

void CMainFrame::OnUpdateFrameTitle() {
    UpdateCaption();
    UpdateMenus();
    UpdateCommandStates();
}

void CMainFrame::UpdateCaption() {
    const CChildFrame* active = ActiveChildFrame();
    if (active) {
        // "[*]" marks a modified document as Qt shows it.
        setWindowTitle(active->windowTitle() + QStringLiteral("[*] - ") + kProgramName);
        setWindowModified(active->GetDocument().IsModified());
    } else {
        setWindowTitle(kProgramName);
        setWindowModified(false);
    }
    const std::vector<CChildFrame*> frames = ChildFrames();
    m_tabs->UpdateTabs(std::vector<QWidget*>(frames.begin(), frames.end()), m_client->currentWidget());
}

void CMainFrame::RestoreAndRaise() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CMainFrame::PlaceAtStoredRect() {
    const CPropTarvo* app = m_configuration.GetAppSettings();
    std::optional<QRect> stored;
    if (app->HasWindowRect()) {
        const WindowRect rect = app->GetWindowRect();
        stored = QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    }
    QList<QRect> available;
    for (const QScreen* screen : QGuiApplication::screens())
        available.append(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect placed = PlaceMainWindow(stored, available, primary ? primary->availableGeometry() : QRect(),
                                         QSize(kMinimumWidth, kMinimumHeight));
    // Placed by the frame, so that the title bar is on the screen; the size is the client's.
    resize(placed.size());
    move(placed.topLeft());
}

void CMainFrame::StoreWindowRect() {
    // Minimised or hidden, the normal geometry is still the one to come back to. The frame's corner and the
    // client's size, as the window is placed again.
    const QPoint corner = pos();
    const WindowRect stored{corner.x(), corner.y(), corner.x() + width(), corner.y() + height()};
    CPropTarvo* app = m_configuration.GetAppSettings();
    if (app->GetWindowRect() == stored) return;
    app->SetWindowRect(stored);
    m_configuration.NoteChanged(SettingsFile::kConfiguration, SettingsWrite::kSoon);
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    StoreWindowRect();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    StoreWindowRect();
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !focusWidget()) FocusActiveOutline();
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    StoreWindowRect();
    // Only a tray icon can bring a hidden window back.
    if (m_tray && m_tray->isVisible()) QTimer::singleShot(0, this, &QWidget::hide);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_app.CloseAllDocuments()) {
        event->ignore();
        return;
    }
    if (m_tray) m_tray->hide();
    event->accept();
    emit Closed();
}
