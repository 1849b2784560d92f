// Mouse, keyboard and header handling of the tree-list control.
#include "treelist/treelistctrl.h"

#include "data/xmlitem.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

// While a press or a key is processed, work that would rebuild the rows waits for its end.
struct CTreeListCtrl::InputScope {
    explicit InputScope(CTreeListCtrl* ctrl) : m_ctrl(ctrl) { ++m_ctrl->m_inputDepth; }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
    ~InputScope() {
        if (--m_ctrl->m_inputDepth > 0) return;
        while (!m_ctrl->m_afterInput.empty()) {
            auto pending = std::move(m_ctrl->m_afterInput);
            m_ctrl->m_afterInput.clear();
            for (auto& fn : pending)
                fn();
        }
    }
    CTreeListCtrl* m_ctrl;
};

void CTreeListCtrl::RunAfterInput(std::function<void()> fn) {
    if (m_inputDepth > 0)
        m_afterInput.push_back(std::move(fn));
    else
        fn();
}

// Mouse -----------------------------------------------------------------------------------------------------------

void CTreeListCtrl::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (m_drag.Active()) {
        if (e->button() != Qt::LeftButton) CancelDrag();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        // The list selects the row under a right or middle press and does nothing else with it; a row of a larger
        // selection keeps the others, as a left press does.
        const TreeListHit hit = HitTest(pt);
        if (hit.row != -1 && SelectedCount() > 1 && IsRowSelected(hit.row))
            FocusSelectedRow(hit.row);
        else if (hit.row != -1)
            SelectRow(hit.row);
        return;
    }
    InputScope scope(this);
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const TreeListHit hit = HitTest(pt);
    const std::uint64_t generation = m_generation;
    m_lastPressOnBox = false;
    m_pressRow = -1;
    if (OnPreClick(hit) && m_generation == generation && ClickSteps(pt, hit, generation) && hit.row != -1 &&
        m_generation == generation) {
        m_focusColumn = ColumnPosition(hit.column);
        ScrollColumnIntoView(ColumnAtPosition(m_focusColumn));
        const bool extends = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        m_selectPressedAloneOnRelease = !extends && SelectedCount() > 1 && IsRowSelected(hit.row);
        if (m_selectPressedAloneOnRelease)
            FocusSelectedRow(hit.row);
        else
            SelectByClick(hit.row, e->modifiers());
        m_pressRow = hit.row;
        m_pressPos = pt;
        // A press that adds to the selection, or may start a drag of it, opens no editor.
        if (!extends && !m_selectPressedAloneOnRelease) OnCellClicked(e->modifiers(), pt, hit);
        if (m_generation == generation) RedrawRow(hit.row);
    }
    m_lastClick = pt;
}

bool CTreeListCtrl::ClickSteps(QPoint pt, const TreeListHit& /*hit*/, std::uint64_t generation) {
    const TreeListHit again = HitTest(pt);
    if (again.row == -1) return true;
    bool checkClick = false;
    if (m_checkBoxes) {
        if (again.flags == TreeListHit::kOnItem) {
            // Where the painter puts the check box: between the icon's and the label's left edges.
            checkClick = pt.x() > IconRect(again.row).left() && pt.x() < LabelRect(again.row).left() &&
                         pt.x() < RowRect(again.row).left() + GetColumnWidth(0);
        } else {
            checkClick = (again.flags & TreeListHit::kOnItemStateIcon) != 0;
        }
    }
    CTreeListNode* node = GetNode(again.row);
    if (!node) return true;
    OnRowClicked(node);
    // A hook that rebuilt the rows leaves nothing of this press to act on.
    if (m_generation != generation) return false;
    if (checkClick) {
        node->ToggleListCheck();
        if (CanEditRow(node)) {
            OnCheckChanged(node);
            if (m_generation != generation) return false;
        } else {
            node->ToggleListCheck();
        }
        RedrawRow(node->rowIndex);
        AnnounceCheck(node);
    }
    const QRect bounds = RowRect(node->rowIndex);
    if (node->HasChildren() && ExpandBox(node->level, bounds).contains(pt)) {
        const int row = node->rowIndex;
        int r = row;
        bool changed = false;
        if (node->collapsed) {
            if (OnExpanding(node, row)) {
                r = ExpandNode(node, row, /*force=*/false);
                OnExpanded(node, row);
                changed = true;
            }
        } else if (OnCollapsing(node)) {
            CollapseNode(node);
            OnCollapsed(node);
            changed = true;
        }
        if (changed) {
            RedrawRow(row);
            EnsureVisible(r, /*partialOK=*/true);
            viewport()->update();
            m_lastPressOnBox = true;
            return false;
        }
    }
    return true;
}

void CTreeListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_drag.Active()) return;
    InputScope scope(this);
    // A quick second press on an expand box is not an edit.
    if (m_lastPressOnBox) return;
    OnDblClick();
}

void CTreeListCtrl::OnDblClick() {
    const int sel = GetSelectedIndex();
    if (sel <= 0 || !CanEditRow(m_selected)) return;
    if (xml_item* item = m_selected->row->item) item->SetDirty(1);
    if (m_focusColumn == -1) return;
    const int c = ColumnAtPosition(m_focusColumn);
    if (c == 0) {
        const TreeListHit hit = HitTest(m_lastClick);
        const QRect label = LabelRect(hit.row);
        if (hit.row != -1 && label.left() < m_lastClick.x() && m_lastClick.x() < label.left() + label.width())
            OpenLabelEditor(sel, 0);
        return;
    }
    OpenEditorOfColumn(sel, c, /*editAfterDialog=*/false);
}

void CTreeListCtrl::OpenEditorOfColumn(int rowIndex, int column, bool editAfterDialog) {
    switch (GetColumnEditKind(column)) {
    case kEditWithDateDialog:
        OpenDateDialog(rowIndex, column);
        if (editAfterDialog) OpenCellEditor(rowIndex, column);
        break;
    case kEditNever:
        break;
    default:
        OpenCellEditor(rowIndex, column);
        break;
    }
}

void CTreeListCtrl::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (m_pressRow >= 0 && (e->buttons() & Qt::LeftButton) &&
        (pt - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressRow;
        m_pressRow = -1;
        m_selectPressedAloneOnRelease = false;
        BeginDrag(row, m_pressPos);
    }
}

void CTreeListCtrl::mouseReleaseEvent(QMouseEvent* /*e*/) {
    if (m_selectPressedAloneOnRelease && m_pressRow >= 0) SelectRow(m_pressRow);
    m_selectPressedAloneOnRelease = false;
    m_pressRow = -1;
}

// Keyboard --------------------------------------------------------------------------------------------------------

bool CTreeListCtrl::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // The control sees cell moves before the window's shortcuts, so Ctrl+Left both moves the focused cell
        // and reaches the collapse command.
        auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            PreTranslateKey(k);
            m_preTranslatedKey = key;
            m_preTranslatedTime = k->timestamp();
        }
        return QAbstractScrollArea::event(e);
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        // Tab moves between the cells, so Ctrl+Tab and Ctrl+Shift+Tab are the keyboard's way on to the next
        // control and back.
        if (tab && (k->modifiers() & Qt::ControlModifier) && !(k->modifiers() & Qt::AltModifier)) {
            focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            k->ignore();
            keyPressEvent(k);
            if (k->isAccepted()) return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CTreeListCtrl::MoveFocusColumn(int delta) {
    m_focusColumn += delta;
    if (m_focusColumn >= GetColumnCount()) {
        m_focusColumn = GetColumnCount() - 1;
        return;
    }
    if (m_focusColumn < 0) {
        m_focusColumn = 0;
        return;
    }
    ScrollColumnIntoView(ColumnAtPosition(m_focusColumn));
    if (m_selected) RedrawRow(GetSelectedIndex());
    AnnounceSelection();
}

bool CTreeListCtrl::PreTranslateKey(QKeyEvent* e) {
    if (!hasFocus() || GetSelectedIndex() == 0) return false;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Right:
        MoveFocusColumn(+1);
        return true;
    case Qt::Key_Tab:
        MoveFocusColumn(shift ? -1 : +1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        MoveFocusColumn(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !shift && m_selected && EditCell(GetSelectedIndex(), m_focusColumn);
    default:
        return false;
    }
}

bool CTreeListCtrl::EditCell(int rowIndex, int position) {
    CTreeListNode* node = GetNode(rowIndex);
    if (rowIndex <= 0 || !node || !CanEditRow(node)) return false;
    if (node != m_selected) SelectRow(rowIndex);
    m_focusColumn = position;
    if (OpenFocusedCellCombo()) return true;
    if (position == -1) return false;
    const int column = ColumnAtPosition(position);
    if (column == 0) {
        OpenLabelEditor(rowIndex, 0);
        return true;
    }
    // From the keyboard a picked date can still be typed over.
    OpenEditorOfColumn(rowIndex, column, /*editAfterDialog=*/true);
    return true;
}

void CTreeListCtrl::keyPressEvent(QKeyEvent* e) {
    InputScope scope(this);
    if (m_drag.Active()) {
        if (e->key() == Qt::Key_Escape) CancelDrag();
        e->accept();
        return;
    }
    const int key = e->key();
    bool handled = false;
    const bool seen = m_preTranslatedKey == key && m_preTranslatedTime == e->timestamp();
    m_preTranslatedKey = 0;
    if (!seen)
        handled = PreTranslateKey(e);
    else
        handled = true;
    const bool listGoesOn = OnListKeyDown(key);
    switch (listGoesOn ? key : 0) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
    case Qt::Key_Delete:
        ListDefaultKey(e);
        handled = true;
        break;
    default:
        break;
    }
    if (handled)
        e->accept();
    else
        e->ignore();
}

bool CTreeListCtrl::OnListKeyDown(int key) {
    CTreeListNode* node = m_selected;
    if (!node) return true;
    const int row = node->rowIndex;
    const std::uint64_t generation = m_generation;
    switch (key) {
    case Qt::Key_Space:
        // The row's check state is settled from its record before the hook changes the record: the list's own
        // toggle that follows must flip the state the row showed, not the hook's new one.
        (void)node->IsListChecked();
        if (!CanEditRow(node)) {
            // The list's own toggle that follows puts the state back.
            if (m_checkBoxes) node->ToggleListCheck();
        } else if (m_checkBoxes) {
            OnCheckChanged(node);
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        OnUpDownKey(row, key);
        break;
    case Qt::Key_Delete:
        if (row != 0 && OnDeleteKey(node, row) && m_generation == generation) RemoveNodeAndRows(node, row);
        break;
    default:
        break;
    }
    // Rows rebuilt by a hook are not the ones the key was meant for.
    return m_generation == generation;
}

void CTreeListCtrl::ListDefaultKey(QKeyEvent* e) {
    const int count = GetItemCount();
    if (count == 0) return;
    const int sel = GetSelectedIndex();
    int target = sel;
    switch (e->key()) {
    case Qt::Key_Up:
        target = sel < 0 ? 0 : std::max(0, sel - 1);
        break;
    case Qt::Key_Down:
        target = sel < 0 ? 0 : std::min(count - 1, sel + 1);
        break;
    case Qt::Key_PageUp:
        target = std::max(0, (sel < 0 ? 0 : sel) - std::max(1, GetCountPerPage() - 1));
        break;
    case Qt::Key_PageDown:
        target = std::min(count - 1, (sel < 0 ? 0 : sel) + std::max(1, GetCountPerPage() - 1));
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Space:
        if (m_checkBoxes && m_selected) {
            m_selected->ToggleListCheck();
            RedrawRow(sel);
            AnnounceCheck(m_selected);
        }
        return;
    default:
        return;
    }
    if (target != sel) SelectRow(target);
    EnsureVisible(target, /*partialOK=*/false);
}

void CTreeListCtrl::ScrollColumnIntoView(int column) {
    if (column < 0 || column >= GetColumnCount()) return;
    const int x = m_header->sectionPosition(column);
    const int cw = GetColumnWidth(column);
    const int left = -horizontalScrollBar()->value();
    if (left + x < 0 || left + x + cw > viewport()->width()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left + x);
        viewport()->update();
    }
}

// Header ----------------------------------------------------------------------------------------------------------

bool CTreeListCtrl::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_header->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            m_headerResizing = true;
            m_headerResized = false;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            const bool resized = m_headerResized;
            // Let the header finish the drag before the hooks look at it.
            QTimer::singleShot(0, this, [this, resized] {
                m_headerResizing = false;
                m_headerResized = false;
                if (resized) OnColumnResized();
            });
        }
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

void CTreeListCtrl::OnHeaderSectionMoved() {
    viewport()->update();
    // Cells are told by their place in the header, which changed.
    AnnounceRowsReset();
    // Only a drag by the user is a new order; the cells already follow their headers as they are painted.
    if (m_headerResizing) OnColumnsReordered();
}
