#include "treelist/celledit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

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
        // Keys of the edit never reach the window's shortcuts: Enter, Escape, Delete and anything with Control.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape ||
            k->key() == Qt::Key_Delete || (k->modifiers() & Qt::ControlModifier)) {
            e->accept();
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
