#include "treelist/celledit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

namespace {

// The keys with Control that act on the typed text: the clipboard, select all, undo and redo, and the word moves
// and word deletes.
bool IsTextEditingKey(const QKeyEvent* k) {
    if (!(k->modifiers() & Qt::ControlModifier)) return false;
    for (QKeySequence::StandardKey standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                               QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (k->matches(standard)) return true;
    switch (k->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

CCellEdit::CCellEdit(CTreeListCtrl* ctrl, int row, int column, const QString& initialText, TreeListEditorId id,
                     Qt::Alignment alignment)
    : QLineEdit(ctrl->viewport()), m_ctrl(ctrl), m_node(ctrl->GetNode(row)), m_row(row), m_column(column),
      m_initialText(initialText), m_id(id) {
    setObjectName(QStringLiteral("CCellEdit%1").arg(static_cast<int>(id)));
    setFont(ctrl->font());
    setAlignment(alignment | Qt::AlignVCenter);
    setText(initialText);
    setCursorPosition(0);
    connect(this, &QLineEdit::textEdited, this, [this] { Grow(); });
}

CCellEdit::~CCellEdit() = default;

int CCellEdit::GetRow() const {
    return m_node ? m_node->rowIndex : m_row;
}

bool CCellEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape ||
            k->key() == Qt::Key_Delete || IsTextEditingKey(k)) {
            e->accept();
            return true;
        }
        // Every other key with Control belongs to the outline's commands (Ctrl+B, Ctrl+D, Ctrl+Q, ...), even
        // where the line edit has a binding of its own for it.
        if (k->modifiers() & Qt::ControlModifier) {
            e->ignore();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CCellEdit::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        m_cancelled = true;
        [[fallthrough]];
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        if (m_ctrl) m_ctrl->setFocus(Qt::OtherFocusReason);
        // Without a focus change (a window that is not active) the edit still ends.
        EndEdit();
        return;
    default:
        QLineEdit::keyPressEvent(e);
        return;
    }
}

void CCellEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // The box's own context menu takes the focus for a moment; that does not end the edit.
    if (e->reason() != Qt::PopupFocusReason) EndEdit();
}

void CCellEdit::EndEdit() {
    if (m_ended) return;
    m_ended = true;
    TreeListEditResult result;
    result.editorId = static_cast<int>(m_id);
    result.row = GetRow();
    result.column = m_column;
    if (!m_cancelled) result.text = text().toStdString();
    hide();
    if (m_ctrl && m_ctrl->m_editor == this) m_ctrl->m_editor = nullptr;
    if (m_ctrl) m_ctrl->OnEndLabelEdit(result);
    deleteLater();
}

void CCellEdit::Grow() {
    const QFontMetrics fm(m_ctrl ? m_ctrl->font() : font());
    // Room for the frame and the text margins of the box on top of the text itself.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 4;
    const int needed = fm.horizontalAdvance(text()) + 5 + frame;
    if (width() >= needed) return;
    const int limit = parentWidget() ? parentWidget()->width() - x() : needed;
    const int newWidth = std::min(needed, limit);
    if (newWidth > width()) resize(newWidth, height());
}
