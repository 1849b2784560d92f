/*
 * Draws and operates a scrolling list whose rows come from a shared model, with the scroll bar
 * counting rows instead of pixels. Mouse and keyboard input becomes either a selection change
 * through SetCurSel or an edit of the model. After an edit, RowsChanged has to run before anything
 * else uses row numbers, because it raises the generation and brings the scroll range and
 * selection back within the new row count. Changes are then announced to assistive technology if
 * it is active. Painting, hit testing and accessibility share the same row geometry.
 */
#include "dialogs/taglistbox.h"

#include "dialogs/taglistaccessible.h"

#include <QAccessible>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

CTagListBox::CTagListBox(CTagListModel& model, QWidget* parent) : QAbstractScrollArea(parent), m_model(model) {
    setObjectName(QStringLiteral("CTagListBox"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBar();
    InstallTagListAccessibility();
}

int CTagListBox::RowHeight() const {
    // A row has four pixels more than the font's height but is at least 16 high: a font height of
    // 13 gives 17, one of 10 gives 16.
    return std::max(16, fontMetrics().height() + 4);
}

QRect CTagListBox::RowRect(int row) const {
    // With the scroll bar at 5 and rows 17 high, row 7 starts at y = 34. Rows above the first
    // visible one get a negative top.
    const int top = (row - verticalScrollBar()->value()) * RowHeight();
    return {0, top, viewport()->width(), RowHeight()};
}

QRect CTagListBox::BoxRect(int row) const {
    const QRect r = RowRect(row);
    // Both corners are inclusive, which makes the box a square three pixels smaller than the row
    // height. In a 17-pixel row at the top it spans x 3 to 16 and y 1 to 14.
    return QRect(QPoint(r.left() + 3, r.top() + 1), QPoint(r.left() + r.height() - 1, r.bottom() - 2));
}

int CTagListBox::RowAt(QPoint pt) const {
    // Integer division rounds toward zero, so without this test a point slightly above the
    // viewport would hit the first visible row.
    if (pt.y() < 0) return -1;
    const int row = verticalScrollBar()->value() + pt.y() / RowHeight();
    return row < RowCount() ? row : -1;
}

void CTagListBox::SetCurSel(int row) {
    const int before = m_selected;
    // A row past the end selects the last one, while a negative row or an empty list leaves
    // nothing selected.
    m_selected = RowCount() == 0 || row < 0 ? -1 : std::min(row, RowCount() - 1);
    if (m_selected >= 0) {
        QScrollBar* bar = verticalScrollBar();
        // Counts only rows that fit completely, and at least one, so that a very low viewport
        // still scrolls to the selection.
        const int visible = std::max(1, viewport()->height() / RowHeight());
        if (m_selected < bar->value()) bar->setValue(m_selected);
        // Scrolls just far enough to make the row the last full one: with 10 visible rows,
        // selecting row 12 from the top sets the bar to 3 and shows rows 3 to 12.
        if (m_selected >= bar->value() + visible) bar->setValue(m_selected - visible + 1);
    }
    viewport()->update();
    if (m_selected != before) AnnounceSelection();
}

void CTagListBox::RowsChanged() {
    // Raised before the reorder event goes out, so a reader that responds at once already finds
    // its old row interfaces outdated.
    ++m_rowsGeneration;
    UpdateScrollBar();
    // The selection is kept by number, not by content, so after an insertion or removal above it
    // the same number may stand for another row. An emptied list gives -1.
    if (m_selected >= RowCount()) m_selected = RowCount() - 1;
    viewport()->update();
    if (!QAccessible::isActive()) return;
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

void CTagListBox::AnnounceSelection() {
    if (m_selected < 0 || !QAccessible::isActive()) return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(m_selected);
    QAccessible::updateAccessibility(&selection);
    // Selection is reported even without keyboard focus, but a focus event then would draw the
    // reader away from the control that has it.
    if (!hasFocus()) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(m_selected);
    QAccessible::updateAccessibility(&focus);
}

void CTagListBox::AnnounceRowState(int row) {
    if (row < 0 || row >= RowCount() || !QAccessible::isActive()) return;
    // These flags say which states may have changed, not their new values; the reader asks the row
    // interface for those. One set serves both headers and tags.
    QAccessible::State changed;
    changed.checked = true;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent e(this, changed);
    e.setChild(row);
    QAccessible::updateAccessibility(&e);
}

void CTagListBox::UpdateScrollBar() {
    const int visible = std::max(1, viewport()->height() / RowHeight());
    // The maximum is the first row of the last full page: 30 rows with 10 visible give 0 to 20. If
    // everything fits, it is 0.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - visible));
    verticalScrollBar()->setPageStep(visible);
}

void CTagListBox::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBar();
}

void CTagListBox::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void CTagListBox::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void CTagListBox::ClickBox(int row) {
    m_model.ClickBox(row);
    // Toggling a group adds or removes rows, so the list catches up before the state change is
    // announced by row number.
    RowsChanged();
    AnnounceRowState(row);
}

void CTagListBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    const int row = RowAt(e->position().toPoint());
    if (row < 0) return;
    // Selects before toggling, so a click in the box also moves the selection to that row.
    SetCurSel(row);
    if (BoxRect(row).contains(e->position().toPoint())) ClickBox(row);
}

void CTagListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
    const int row = RowAt(e->position().toPoint());
    if (row < 0) return;
    SetCurSel(row);
    // A double-click in the box is already two presses there; elsewhere on a header it toggles the group.
    if (!BoxRect(row).contains(e->position().toPoint())) {
        m_model.DoubleClick(row);
        RowsChanged();
        AnnounceRowState(row);
    }
}

void CTagListBox::keyPressEvent(QKeyEvent* e) {
    const int visible = std::max(1, viewport()->height() / RowHeight());
    switch (e->key()) {
    case Qt::Key_Space:
        if (m_selected >= 0) ClickBox(m_selected);
        break;
    case Qt::Key_Up:
        // With nothing selected, both Up and Down lead to row 0. Only the upper end needs a limit
        // here, since SetCurSel reads a negative row as no selection but clamps one that is too
        // large.
        SetCurSel(std::max(0, m_selected - 1));
        break;
    case Qt::Key_Down:
        SetCurSel(m_selected + 1);
        break;
    case Qt::Key_PageUp:
        SetCurSel(std::max(0, m_selected - visible));
        break;
    case Qt::Key_PageDown:
        SetCurSel(m_selected + visible);
        break;
    case Qt::Key_Home:
        SetCurSel(0);
        break;
    case Qt::Key_End:
        SetCurSel(RowCount() - 1);
        break;
    default:
        // Enter and Escape go on to the dialog.
        e->ignore();
        return;
    }
    e->accept();
}

void CTagListBox::paintEvent(QPaintEvent* /*e*/) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int first = verticalScrollBar()->value();
    // The extra row covers a partly visible one at the bottom: 100 pixels with 17-pixel rows give
    // five full rows and a sixth that is cut off.
    const int last = std::min(RowCount(), first + viewport()->height() / RowHeight() + 1);
    for (int row = first; row < last; ++row)
        DrawRow(painter, row);
}

void CTagListBox::DrawHeaderBox(QPainter& painter, const QRect& box, bool expanded) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = box;
    button.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
    // Some styles draw the bevel flat; the outline keeps the box visible as a button.
    painter.setPen(palette().color(QPalette::Mid));
    // drawRect puts its right and bottom lines one pixel beyond the rectangle's size, so the
    // outline is shrunk to stay within the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    const QPoint mid = box.center();
    painter.drawLine(box.left() + 3, mid.y(), box.right() - 3, mid.y());
    // The vertical stroke turns the minus into a plus, the sign that the group can be expanded.
    if (!expanded) painter.drawLine(mid.x(), box.top() + 3, mid.x(), box.bottom() - 3);
}

void CTagListBox::DrawRow(QPainter& painter, int row) {
    const CTagListModel::Row& info = m_model.Rows()[static_cast<std::size_t>(row)];
    const QRect rect = RowRect(row);
    const bool selected = row == m_selected && isEnabled();
    const bool header = info.entry < 0;
    painter.fillRect(rect, palette().color(selected ? QPalette::Highlight : QPalette::Base));
    // The header shade stops one pixel short of the bottom, leaving a line of base colour between
    // neighbouring headers.
    if (header && !selected) painter.fillRect(rect.adjusted(0, 0, 0, -1), palette().color(QPalette::Button));
    const QRect box = BoxRect(row);
    int textLeft = rect.left() + 3;
    if (header) {
        DrawHeaderBox(painter, box, m_model.IsExpanded(info.group));
        textLeft = box.right() + 4;
    } else if (m_model.CheckBoxesShown()) {
        const int check = m_model.GetEntryCheck(info.group, info.entry);
        // For a value other than 0 or 1 no box is drawn, but the text is still indented so that it
        // lines up with the other tags.
        if (check == 0 || check == 1) {
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = box;
            option.state |= check == 1 ? QStyle::State_On : QStyle::State_Off;
            option.state |= QStyle::State_Enabled;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        }
        textLeft = box.right() + 4;
    }
    const QPalette::ColorRole textRole = !isEnabled() ? QPalette::PlaceholderText
                                         : selected   ? QPalette::HighlightedText
                                                      : (header ? QPalette::ButtonText : QPalette::Text);
    painter.setPen(palette().color(textRole));
    const std::string text = header ? info.group : m_model.GetEntryText(info.group, info.entry).value_or("");
    const QRect textRect(textLeft, rect.top() + 1, rect.right() - textLeft, rect.height() - 1);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(text));
    // Drawn last, so that neither the background nor the text covers the focus frame.
    if (selected && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect.adjusted(0, 0, -1, -1);
        focus.backgroundColor = palette().color(QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
