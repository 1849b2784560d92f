// The find bar of a document window: Ctrl+F opens it, its requests run in the outline view.
#include "outline/commandtable.h"
#include "outline/documentwindow.h"
#include "outline/findbar.h"
#include "outline/findrun.h"
#include "outline/foldedtexts.h"
#include "outline/tarvoview.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace {
constexpr int kStatusMessageMs = 4000;
} // namespace

void CDocumentWindow::SetupFind() {
    m_findBar = new CFindBar(this);
    layout()->addWidget(m_findBar);
    // The view's Find, from its command table, also reaches the note pane and the find bar itself: one action
    // for the whole window, so its key is never claimed twice.
    if (QAction* find = m_view->GetAction(cmdid::kFind)) {
        m_noteView->addAction(find);
        m_findBar->addAction(find);
    }
    connect(m_view, &CTarvoView::FindRequested, this, &CDocumentWindow::OpenFind);

    m_foldedTexts = std::make_unique<CFoldedTexts>();
    connect(m_findBar, &CFindBar::FindRequested, this, &CDocumentWindow::StartFind);
    // Closing hands the keyboard back to the outline.
    connect(m_findBar, &CFindBar::Closed, this, [this] { m_view->setFocus(Qt::OtherFocusReason); });
}

void CDocumentWindow::StartFind(const QString& text, quickfind::Direction direction, bool typing) {
    // A new query: whatever the last search was still doing is of no use any more.
    m_findRun.reset();
    CFindRun::Scope scope = m_view->FindScope();
    if (!scope.top) {
        m_findBar->ShowResult({});
        return;
    }
    m_findRun = std::make_unique<CFindRun>(std::move(scope), text, direction, typing, m_foldedTexts.get());
    connect(m_findRun.get(), &CFindRun::Found, this, [this, direction](const quickfind::Match& match) {
        m_view->ShowFound(match.item);
        if (match.wrapped) ReportWrap(direction);
    });
    connect(m_findRun.get(), &CFindRun::Counted, m_findBar, &CFindBar::ShowResult);
    // The outline changed under the search: it looks again from the row shown now, keeping a match there.
    connect(m_findRun.get(), &CFindRun::Interrupted, this, [this, text, direction] {
        QTimer::singleShot(0, this, [this, text, direction] {
            if (m_findBar->Text() == text) StartFind(text, direction, /*typing=*/true);
        });
    });
    m_findBar->ShowSearching();
    m_findRun->Start();
}

void CDocumentWindow::ReportWrap(quickfind::Direction direction) {
    const QString message = direction == quickfind::Direction::Forward
                                ? tr("Passed the end of the outline, continued from the top")
                                : tr("Passed the top of the outline, continued from the end");
    emit StatusMessage(message);
    if (auto* frame = qobject_cast<QMainWindow*>(window())) frame->statusBar()->showMessage(message, kStatusMessageMs);
}

void CDocumentWindow::OpenFind() {
    m_findBar->Open();
}
