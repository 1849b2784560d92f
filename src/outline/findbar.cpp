#include "outline/findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton* MakeButton(QWidget* parent, const QString& text, const QString& tip, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    // The focus stays in the text while the buttons are clicked.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CFindBar::CFindBar(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)),
      m_next(MakeButton(this, tr("Next"), tr("Find Next (F3)"), QStyle::SP_ArrowDown)),
      m_previous(MakeButton(this, tr("Previous"), tr("Find Previous (Shift+F3)"), QStyle::SP_ArrowUp)),
      m_close(MakeButton(this, tr("Close"), tr("Close the Find Bar (Esc)"), QStyle::SP_DialogCloseButton)),
      m_result(new QLabel(this)) {
    m_edit->setPlaceholderText(tr("Find in titles and notes"));
    m_edit->setClearButtonEnabled(true);
    m_edit->installEventFilter(this);
    // The label names the text for readers; it takes no key, which the menus and the outline own.
    auto* label = new QLabel(tr("Find:"), this);
    label->setBuddy(m_edit);
    m_result->setObjectName(QStringLiteral("FindResult"));
    m_result->setAccessibleDescription(tr("Matches"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_result);
    layout->addWidget(m_close);
    connect(m_edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit FindRequested(text, quickfind::Direction::Forward, /*typing=*/true); });
    connect(m_next, &QToolButton::clicked, this, [this] { Request(quickfind::Direction::Forward); });
    connect(m_previous, &QToolButton::clicked, this, [this] { Request(quickfind::Direction::Backward); });
    connect(m_close, &QToolButton::clicked, this, &CFindBar::Close);
    hide();
}

void CFindBar::Open() {
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

QString CFindBar::Text() const {
    return m_edit->text();
}

void CFindBar::ShowSearching() {
    m_searching = true;
    m_result->setText(m_edit->text().isEmpty() ? QString() : QStringLiteral("\u2026"));
}

void CFindBar::ShowResult(const quickfind::Match& match) {
    m_searching = false;
    if (m_edit->text().isEmpty()) {
        m_result->clear();
    } else if (match.count == 0) {
        m_result->setText(tr("No matches"));
    } else {
        m_result->setText(tr("%1 of %2").arg(match.position).arg(match.count));
    }
    // The focus stays in the text while the count changes beside it: the text's description carries the count, so
    // that a reader speaks the change of the focused field (the label tells its own change as a new name).
    m_edit->setAccessibleDescription(m_result->text());
}

QString CFindBar::ResultText() const {
    return m_result->text();
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool backward = key->modifiers() & Qt::ShiftModifier;
    const bool ours = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F3 ||
                      key->key() == Qt::Key_Escape;
    if (!ours) return QWidget::eventFilter(watched, event);
    // Claimed before the window's shortcuts see them: F3 opens the colour popup elsewhere.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        Close();
    } else {
        Request(backward ? quickfind::Direction::Backward : quickfind::Direction::Forward);
    }
    return true;
}

void CFindBar::Request(quickfind::Direction direction) {
    emit FindRequested(m_edit->text(), direction, /*typing=*/false);
}

void CFindBar::Close() {
    hide();
    emit Closed();
}
