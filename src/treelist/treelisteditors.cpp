// Opening the in-place editors of the tree-list control and storing what they report.
#include "treelist/cellcombo.h"
#include "treelist/celledit.h"
#include "treelist/datereminderowner.h"
#include "treelist/duedatedlg.h"
#include "treelist/treelistctrl.h"

#include "data/dates.h"
#include "data/xmlitem.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>

namespace {

QString CellText(const CTreeListNode* node, int column) {
    return QString::fromStdString(column == 0 ? node->row->label : node->row->GetText(column));
}

// The day the calendar opens on: the cell's own date when it shows one, else today. A text that does not read back
// as itself ("-", a slip) names no day, since the date reader would turn it into some other one.
QDateTime CalendarStart(const std::string& cellText, const std::string& dateFormat) {
    const std::optional<std::time_t> parsed = ParseDisplayDate(cellText, dateFormat);
    if (parsed && FormatCalendarDate(*parsed, dateFormat) == cellText)
        return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(*parsed));
    return QDateTime::currentDateTime();
}

} // namespace

// The cell's rectangle with the cell scrolled into view when its left edge is outside the client area.
static QRect EditorRect(CTreeListCtrl& ctrl, int row, int column) {
    QRect cell = ctrl.SubItemRect(row, column);
    const QRect client = ctrl.viewport()->rect();
    if (cell.left() < 0 || cell.left() > client.right()) {
        QScrollBar* bar = ctrl.horizontalScrollBar();
        bar->setValue(bar->value() + cell.left());
        cell = ctrl.SubItemRect(row, column);
    }
    cell.setRight(std::min(cell.left() + ctrl.GetColumnWidth(column) - 1, client.right()));
    return cell;
}

CCellEdit* CTreeListCtrl::OpenCellEditor(int rowIndex, int column) {
    if (!EnsureVisible(rowIndex, /*partialOK=*/true)) return nullptr;
    EndEditing();
    CTreeListNode* node = GetNode(rowIndex);
    PrepareRow(node);
    const QRect rect = EditorRect(*this, rowIndex, column);
    auto* edit = new CCellEdit(this, rowIndex, column, CellText(node, column), TreeListEditorId::Cell,
                               AlignmentOf(GetColumnFormat(column)));
    edit->setGeometry(rect);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    m_editor = edit;
    return edit;
}

CCellEdit* CTreeListCtrl::OpenLabelEditor(int rowIndex, int column) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node) return nullptr;
    PrepareRow(node);
    EndEditing();
    EnsureVisible(rowIndex, /*partialOK=*/true);
    auto* edit = new CCellEdit(this, rowIndex, column, CellText(node, column), TreeListEditorId::Label, Qt::AlignLeft);
    edit->setGeometry(LabelRect(rowIndex));
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    m_editor = edit;
    return edit;
}

CCellCombo* CTreeListCtrl::OpenCellCombo(int rowIndex, int column, const std::vector<std::string>* choices) {
    if (!EnsureVisible(rowIndex, /*partialOK=*/true)) return nullptr;
    EndEditing();
    CTreeListNode* node = GetNode(rowIndex);
    PrepareRow(node);
    const QRect rect = EditorRect(*this, rowIndex, column);
    auto* combo = new CCellCombo(this, rowIndex, column, choices);
    combo->setGeometry(rect);
    int widest = 0;
    const QFontMetrics fm(font());
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)) + 6);
    combo->view()->setMinimumWidth(
        std::max(rect.width(), widest + combo->view()->verticalScrollBar()->sizeHint().width()));
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    m_editor = combo;
    combo->SelectString(CellText(node, column));
    combo->showPopup();
    return combo;
}

void CTreeListCtrl::OpenDateDialog(int rowIndex, int column) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node) return;
    EndEditing();
    CDueDateDlg dialog(this);
    PrepareRow(node);
    dialog.SetDate(CalendarStart(node->row->GetText(column), GetDateFormat()));
    const std::optional<int> reminder =
        m_dateReminderOwner ? m_dateReminderOwner->GetReminderMinutes(*node, column) : std::nullopt;
    if (reminder) dialog.SetReminderMinutes(*reminder);
    dialog.exec();
    // The dialog may have outlived the row (a rebuild while it ran); only a row that still exists is written.
    if (GetNode(rowIndex) != node) return;
    std::string text;
    switch (dialog.GetOutcome()) {
    case CDueDateDlg::Outcome::NoDate:
        text = kNoDateText;
        break;
    case CDueDateDlg::Outcome::Date:
        text = FormatCalendarDate(static_cast<std::time_t>(dialog.GetDate().toSecsSinceEpoch()), GetDateFormat());
        break;
    case CDueDateDlg::Outcome::Cancelled:
        // Escape keeps the date the cell had.
        viewport()->update();
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // Reported as an edit of the cell, so that the control's hook sees the new date as it sees typed text.
    TreeListEditResult result;
    result.row = rowIndex;
    result.column = column;
    result.text = text;
    if (reminder && m_dateReminderOwner)
        m_dateReminderOwner->StoreDateAndReminder(*node, result, dialog.GetReminderMinutes().value_or(*reminder));
    else
        OnCellEdited(node, result);
    if (xml_item* item = node->row->item) item->SetDirty(1);
    viewport()->update();
    setFocus(Qt::OtherFocusReason);
}

bool CTreeListCtrl::OpenFocusedCellCombo() {
    if (!m_selected || m_focusColumn == -1) return false;
    PrepareRow(m_selected);
    const int c = ColumnAtPosition(m_focusColumn);
    if (!m_selected->row->IsDropDownCell(c)) return false;
    OpenCellCombo(GetSelectedIndex(), c, m_selected->row->FindChoices(c));
    return true;
}

void CTreeListCtrl::OnCellClicked(Qt::KeyboardModifiers /*modifiers*/, QPoint /*pt*/, const TreeListHit& hit) {
    CTreeListNode* node = GetNode(hit.row);
    if (node) PrepareRow(node);
    if (node && node->row->IsDropDownCell(hit.column) && CanEditRow(node))
        OpenCellCombo(hit.row, hit.column, node->row->FindChoices(hit.column));
}

void CTreeListCtrl::EndEditing() {
    QWidget* editor = m_editor;
    m_editor = nullptr;
    if (auto* edit = qobject_cast<CCellEdit*>(editor))
        edit->EndEdit();
    else if (auto* combo = qobject_cast<CCellCombo*>(editor))
        combo->EndEdit();
}

void CTreeListCtrl::OnEndLabelEdit(const TreeListEditResult& result) {
    if (!result.text || result.row == -1) return;
    if (CTreeListNode* node = GetNode(result.row)) OnCellEdited(node, result);
}
