/*
 * Shows one document as two panes in a splitter, the outline view and the note view, and keeps
 * their order, direction and sizes in line with the document's settings. PlacePanes does the
 * arranging, first from the constructor and later from ApplyNotePlacement when the location
 * setting differs from the one last placed. Dragging the splitter bar makes both panes store their
 * sizes, and F7 moves the focus between them.
 */
#include "outline/documentwindow.h"

#include "outline/findrun.h"
#include "outline/foldedtexts.h"

#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/tarvoview.h"

#include "settings/propdocument.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

CDocumentWindow::CDocumentWindow(CTarvoDoc& doc, CConfiguration& config, CTreeBuffer& treeBuffer, QWidget* parent)
    : QWidget(parent), m_doc(doc) {
    setObjectName(QStringLiteral("CDocumentWindow"));
    m_splitter = new QSplitter(this);
    m_splitter->setChildrenCollapsible(false);
    m_view = new CTarvoView(doc, config, treeBuffer);
    m_noteView = new CTarvoNoteView(doc);
    m_view->SetNoteView(m_noteView);
    PlacePanes();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    SetupFind();
    // Focus given to the window itself goes on to the outline.
    setFocusProxy(m_view);

    // Moving the bar stores both panes' sizes.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        m_view->StorePaneSize();
        m_noteView->StorePaneSize();
    });
    auto* toggle = new QAction(this);
    toggle->setShortcut(QKeySequence(Qt::Key_F7));
    // The shortcut works only while the focus is inside this window, so each document window can
    // have its own F7.
    toggle->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(toggle, &QAction::triggered, this, &CDocumentWindow::ToggleFocus);
    addAction(toggle);
    setWindowTitle(doc.GetTitle());
    connect(&doc, &CTarvoDoc::TitleChanged, this, &QWidget::setWindowTitle);
}

CDocumentWindow::~CDocumentWindow() = default;

// Without an outline control or settings the location counts as 0.
int CDocumentWindow::NoteLocationSetting() const {
    const COutlineCtrl* ctrl = m_doc.GetOutlineCtrl();
    const CPropDocument* settings = ctrl ? ctrl->GetDocumentSettings() : nullptr;
    return settings ? settings->GetNoteViewLocation() : 0;
}

void CDocumentWindow::ApplyNotePlacement() {
    if (NoteLocationSetting() == m_placedLocation) return;
    // The focus stays in the pane that had it while the panes change places.
    QPointer<QWidget> focus = QApplication::focusWidget();
    PlacePanes();
    // A focus widget outside this window is left alone, and the QPointer covers one that was
    // deleted meanwhile.
    if (focus && isAncestorOf(focus)) focus->setFocus(Qt::OtherFocusReason);
}

void CDocumentWindow::PlacePanes() {
    const COutlineCtrl* ctrl = m_doc.GetOutlineCtrl();
    const CPropDocument* settings = ctrl ? ctrl->GetDocumentSettings() : nullptr;
    m_placedLocation = NoteLocationSetting();
    const auto location = static_cast<NoteLocation>(m_placedLocation);
    const bool sideBySide = location == NoteLocation::kRight || location == NoteLocation::kLeft;
    const bool noteFirst = location == NoteLocation::kTop || location == NoteLocation::kLeft;
    m_splitter->setOrientation(sideBySide ? Qt::Horizontal : Qt::Vertical);
    // Adding a widget the splitter already holds moves it to the end, so these two calls set the
    // order on the first placement and on later ones alike.
    m_splitter->addWidget(noteFirst ? static_cast<QWidget*>(m_noteView) : m_view);
    m_splitter->addWidget(noteFirst ? static_cast<QWidget*>(m_view) : m_noteView);
    if (!settings) return;
    const int listSize = sideBySide ? settings->GetListViewWidth() : settings->GetListViewHeight();
    const int noteSize = sideBySide ? settings->GetNoteViewWidth() : settings->GetNoteViewHeight();
    // The sizes go in pane order: list 300 and note 200 with the note on the left give {200, 300}.
    // If either is not positive, neither stored size is used.
    if (listSize > 0 && noteSize > 0)
        m_splitter->setSizes(noteFirst ? QList<int>{noteSize, listSize} : QList<int>{listSize, noteSize});
    // The outline's index depends on the order chosen above, so it is looked up.
    m_splitter->setStretchFactor(m_splitter->indexOf(m_view), 1);
}

void CDocumentWindow::ToggleFocus() {
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, hence both tests. With no focus widget at all,
    // the note gets the focus command.
    if (focus && (focus == m_noteView || m_noteView->isAncestorOf(focus)))
        m_noteView->OnFocusOutline();
    else
        m_view->RunCommand(cmdid::kFocusNote);
}
