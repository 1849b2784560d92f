#include "treelist/cellcombo.h"

#include "treelist/editorkeys.h"

#include "data/xmlitem.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

CCellCombo::CCellCombo(CTreeListCtrl* ctrl, int row, int column, const std::vector<std::string>* choices)
    : QComboBox(ctrl->viewport()), m_ctrl(ctrl), m_node(ctrl->GetNode(row)), m_row(row), m_column(column) {
    setObjectName(QStringLiteral("CCellCombo"));
    if (choices) m_choices = *choices;
    setFont(ctrl->font());
    setEditable(false);
    setMaxVisibleItems(10);
    const QFontMetrics fm(ctrl->font());
    // Entries a little taller than the text, easier to hit.
    const int entryHeight = static_cast<int>(fm.height() * 1.3);
    for (const std::string& entry : Entries()) {
        addItem(QString::fromStdString(entry));
        setItemData(count() - 1, QSize(0, entryHeight), Qt::SizeHintRole);
    }
    setCurrentIndex(-1);
    // Opening the list counts as a change of the row's item, even when the edit is cancelled.
    if (m_node && m_node->row->item) m_node->row->item->SetDirty(1);
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
}

CCellCombo::~CCellCombo() = default;

int CCellCombo::GetRow() const {
    return m_node ? m_node->rowIndex : m_row;
}

std::vector<std::string> CCellCombo::Entries() const {
    if (!m_node || !m_node->row->item || !m_ctrl) return {};
    return m_ctrl->GetComboEntries(*m_node, m_column, m_choices);
}

void CCellCombo::SelectString(const QString& text) {
    setCurrentIndex(findText(text, Qt::MatchExactly));
}

bool CCellCombo::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
    }
    return QComboBox::event(e);
}

bool CCellCombo::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) m_cancelled = true;
    if (watched == view()->window() && e->type() == QEvent::Hide)
        // The list reports its choice after it has closed; end the edit once that is done.
        QTimer::singleShot(0, this, [this] { OnCloseUp(); });
    return QComboBox::eventFilter(watched, e);
}

void CCellCombo::keyPressEvent(QKeyEvent* e) {
    if (TakeEndingKey(e, m_ctrl, /*tabEnds=*/false, m_cancelled))
        EndEdit();
    else
        QComboBox::keyPressEvent(e);
}

void CCellCombo::OnCloseUp() {
    if (m_ended) return;
    // The control takes the keyboard back, also when the popup left no window active.
    if (m_ctrl) m_ctrl->setFocus(Qt::OtherFocusReason);
    EndEdit();
}

void CCellCombo::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // The dropped list takes the focus while it is open; only a real loss ends the edit.
    if (e->reason() != Qt::PopupFocusReason && !view()->isVisible()) EndEdit();
}

std::string CCellCombo::ApplyChoice(std::string text) {
    if (!m_node->row->item || !m_ctrl) return text;
    return m_ctrl->ApplyComboChoice(*m_node, m_column, std::move(text));
}

void CCellCombo::EndEdit() {
    if (m_ended) return;
    m_ended = true;
    const int selected = currentIndex();
    std::string text = currentText().toStdString();
    TreeListEditResult result;
    result.editorId = static_cast<int>(TreeListEditorId::Combo);
    result.row = GetRow();
    result.column = m_column;
    result.param = selected >= 0 ? itemData(selected).toInt() : 0;
    hide();
    if (m_ctrl && m_ctrl->m_editor == this) m_ctrl->m_editor = nullptr;
    if (selected >= 0 && m_node) {
        // Escape changes nothing, neither the tags nor the other cells of a filter row.
        if (!m_cancelled) {
            result.text = ApplyChoice(std::move(text));
            if (m_ctrl) m_ctrl->viewport()->update();
        }
        if (m_ctrl) m_ctrl->OnEndLabelEdit(result);
    }
    deleteLater();
}
