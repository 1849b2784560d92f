/*
 * Builds a notice bar with a selectable message and a retry button, and leaves the writing of
 * copies to others. ShowFailure fills in and shows the bar, while a click just goes out as
 * RetryRequested.
 */
#include "app/recoveryfailedbar.h"

#include "app/noticeaccessible.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RecoveryFailedBar::RecoveryFailedBar(QWidget* parent)
    : QFrame(parent), m_text(new QLabel(this)), m_retry(new QPushButton(tr("&Try again"), this)) {
    MarkAsNotice(this);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    m_text->setForegroundRole(QPalette::ToolTipText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_retry);
    connect(m_retry, &QPushButton::clicked, this, &RecoveryFailedBar::RetryRequested);
    // Hidden explicitly, so showing the parent does not bring up an empty bar; ShowFailure does
    // that.
    hide();
}

void RecoveryFailedBar::ShowFailure(const QString& folder, const QString& reason) {
    // Both texts go in with a single arg call, so a "%2" inside the folder's name is not taken for
    // the reason's place.
    m_text->setText(tr("Unsaved changes are not protected against a crash: no recovery copy can be written in %1 "
                       "(%2). Tarvo keeps trying; saving the document keeps the changes.")
                        .arg(folder, reason));
    SetNoticeMessage(this, m_text->text());
    show(); // without taking the focus, like the file-changed bar
}

QString RecoveryFailedBar::Text() const {
    return m_text->text();
}
