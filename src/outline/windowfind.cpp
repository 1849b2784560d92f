// The find bar of a document window: Ctrl+F opens it, its requests run in the outline view.
#include "outline/commandtable.h"
#include "outline/documentwindow.h"
#include "outline/findbar.h"
#include "outline/tarvoview.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>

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

    connect(m_findBar, &CFindBar::FindRequested, this,
            [this](const QString& text, quickfind::Direction direction, bool typing) {
                const quickfind::Match match = m_view->FindText(text, direction, typing);
                m_findBar->ShowResult(match);
                if (!match.wrapped) return;
                const QString message = direction == quickfind::Direction::Forward
                                            ? tr("Passed the end of the outline, continued from the top")
                                            : tr("Passed the top of the outline, continued from the end");
                emit StatusMessage(message);
                if (auto* frame = qobject_cast<QMainWindow*>(window()))
                    frame->statusBar()->showMessage(message, kStatusMessageMs);
            });
    // Closing hands the keyboard back to the outline.
    connect(m_findBar, &CFindBar::Closed, this, [this] { m_view->setFocus(Qt::OtherFocusReason); });
}

void CDocumentWindow::OpenFind() {
    m_findBar->Open();
}
