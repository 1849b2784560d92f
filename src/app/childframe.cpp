/*
 * Wraps one document window in a page that a tab bar can show. The document's signals keep the
 * page's window title, path and modified mark current, and those properties are what other widgets
 * read. The note pane gets its width on the first show.
 */
#include "app/childframe.h"

#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/tarvoview.h"
#include "settings/propdocument.h"

#include <QAction>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

CChildFrame::CChildFrame(CTarvoDoc& doc, CConfiguration& configuration, CTreeBuffer& treeBuffer, QWidget* parent)
    : QWidget(parent), m_window(new CDocumentWindow(doc, configuration, treeBuffer, this)) {
    setObjectName("ChildFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_window);
    // Focus given to the page goes on to the document window.
    setFocusProxy(m_window);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));

    for (const QKeySequence& key : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
        auto* pane = new QAction(this);
        pane->setShortcut(key);
        // Limits the key to focus inside this page, so the pages of several open documents do not
        // compete for F6.
        pane->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(pane, &QAction::triggered, this, &CChildFrame::ActivateNextPane);
        addAction(pane);
    }
    connect(&doc, &CTarvoDoc::TitleChanged, this, &CChildFrame::UpdateTitle);
    connect(&doc, &CTarvoDoc::ModifiedChanged, this, &CChildFrame::UpdateTitle);
    connect(&doc, &CTarvoDoc::PathChanged, this, &CChildFrame::UpdateTitle);
    // The signals report later changes only, so the first title is set by hand.
    UpdateTitle();
}

CChildFrame::~CChildFrame() = default;

CTarvoDoc& CChildFrame::GetDocument() const {
    return m_window->GetDocument();
}
CTarvoView* CChildFrame::GetView() const {
    return m_window->GetView();
}
CTarvoNoteView* CChildFrame::GetNoteView() const {
    return m_window->GetNoteView();
}

void CChildFrame::ShowAboveDocument(QWidget* bar) {
    // The constructor installs a QVBoxLayout, which makes the cast valid. Inserting makes the bar
    // a child of this frame; a newer bar goes above an older one.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
}

void CChildFrame::ActivateNextPane() {
    m_window->ToggleFocus();
}

void CChildFrame::UpdateTitle() {
    const CTarvoDoc& doc = GetDocument();
    setWindowTitle(doc.GetTitle());
    setWindowFilePath(doc.GetPathName());
    setWindowModified(doc.IsModified());
}

void CChildFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as a return to this tab, leave the widths as the user has set them.
    if (!m_sized) {
        m_sized = true;
        GiveSideNotePaneAWidth();
    }
}

// A note pane left or right of the outline takes its stored width, or a third of the window when none is stored,
// so that it never starts squeezed to nothing.
void CChildFrame::GiveSideNotePaneAWidth() {
    const COutlineCtrl* ctrl = GetDocument().GetOutlineCtrl();
    const CPropDocument* settings = ctrl ? ctrl->GetDocumentSettings() : nullptr;
    QSplitter* splitter = m_window->GetSplitter();
    // Panes one above the other keep the splitter's own sizes, as does a document without an
    // outline or settings.
    if (!settings || splitter->orientation() != Qt::Horizontal || splitter->count() != 2) return;
    const int total = splitter->width();
    int note = settings->GetNoteViewWidth();
    // With a total of 900, a stored 250 is kept, while 0 or 900 becomes 300.
    if (note <= 0 || note >= total) note = total / 3;
    const int noteIndex = splitter->indexOf(GetNoteView());
    QList<int> sizes{total - note, total - note};
    // The note pane may be on either side: at index 1, a note of 250 in 900 gives {650, 250}.
    sizes[noteIndex] = note;
    sizes[1 - noteIndex] = total - note;
    splitter->setSizes(sizes);
}
