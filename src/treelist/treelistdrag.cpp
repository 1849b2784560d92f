// Dragging a row with its subtree onto another row, which becomes its new parent.
#include "treelist/imagestrip.h"
#include "treelist/treelistctrl.h"

#include "data/treewalk.h"
#include "data/xmlitem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <utility>

QPixmap CTreeListCtrl::CreateDragImage(int rowIndex) {
    CTreeListNode* node = GetNode(rowIndex);
    const int width = GetColumnWidth(0);
    if (!node || width <= 0 || m_rowHeight <= 0) return {};
    PrepareRow(node);
    QPixmap pixmap(width * devicePixelRatio(), m_rowHeight * devicePixelRatio());
    pixmap.setDevicePixelRatio(devicePixelRatio());
    pixmap.fill(palette().color(QPalette::Base));
    QPainter p(&pixmap);
    if (m_images) m_images->Draw(p, node->listImage, 0, (m_rowHeight - m_imageHeight) / 2, 0, false, QColor());
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(m_indentWidth + 4, 0, width - m_indentWidth - 4, m_rowHeight),
               Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(node->row->label));
    return pixmap;
}

void CTreeListCtrl::BeginDrag(int rowIndex, QPoint pt) {
    if (rowIndex < 0) return;
    QPixmap image = CreateDragImage(rowIndex);
    if (image.isNull()) return;
    m_drag.Start(rowIndex, GetNode(rowIndex), std::move(image), pt);
    viewport()->grabMouse();
    viewport()->update();
}

void CTreeListCtrl::SetDropHilite(CTreeListNode* node) {
    if (m_drag.Hilite() == node) return;
    if (CTreeListNode* before = m_drag.SetHilite(node)) RedrawRow(before->rowIndex);
    if (node) RedrawRow(node->rowIndex);
}

void CTreeListCtrl::DragMove(QMouseEvent* e) {
    m_dragTimer->stop();
    const Qt::MouseButtons buttons = e->buttons();
    if (QWidget::mouseGrabber() != viewport() || buttons == Qt::RightButton || buttons == Qt::MiddleButton) {
        CancelDrag();
        return;
    }
    const QPoint pt = e->position().toPoint();
    const QSize imageSize = m_drag.Image().deviceIndependentSize().toSize();
    viewport()->update(QRect(m_drag.Pos(), imageSize));
    m_drag.SetPos(pt);
    viewport()->update(QRect(pt, imageSize));
    m_drag.SetTarget(HitTest(pt).row);
    CTreeListNode* target = GetNode(m_drag.Target());
    SetDropHilite(target);
    if (target) {
        const int vh = viewport()->height();
        const bool topZone = pt.y() >= 0 && pt.y() <= m_imageHeight;
        const bool bottomZone = pt.y() >= vh - m_imageHeight && pt.y() <= vh;
        if (topZone || bottomZone || (target->HasChildren() && target->collapsed)) m_dragTimer->start();
    }
}

void CTreeListCtrl::OnDragTimer() {
    if (!m_drag.Active()) return;
    if (QWidget::mouseGrabber() != viewport()) {
        CancelDrag();
        return;
    }
    m_dragTimer->start();
    // The cursor rests where the last move left it.
    const QPoint pt = m_drag.Pos();
    const int vh = viewport()->height();
    const auto scrollLine = [this](QAbstractSlider::SliderAction action) {
        const int before = GetTopIndex();
        m_drag.ShowImage(false);
        verticalScrollBar()->triggerAction(action);
        m_drag.ShowImage(true);
        viewport()->update();
        return GetTopIndex() != before;
    };
    if (pt.y() >= 0 && pt.y() <= m_imageHeight) {
        if (scrollLine(QAbstractSlider::SliderSingleStepSub)) return;
        m_dragTimer->stop();
    } else if (pt.y() >= vh - m_imageHeight && pt.y() <= vh) {
        if (scrollLine(QAbstractSlider::SliderSingleStepAdd)) return;
        m_dragTimer->stop();
    }
    const int targetRow = HitTest(pt).row;
    m_drag.SetTarget(targetRow);
    CTreeListNode* node = GetNode(targetRow);
    if (node && node->HasChildren() && node->collapsed && m_drag.Source() != -1) {
        m_drag.ShowImage(false);
        if (OnExpanding(node, targetRow)) {
            const int last = ExpandNode(node, targetRow, /*force=*/false);
            OnExpanded(node, targetRow);
            EnsureVisible(last, /*partialOK=*/true);
        }
        m_drag.SetSource(FindRowIndex(m_drag.Node()));
        m_drag.ShowImage(true);
        viewport()->update();
    }
    m_dragTimer->stop();
}

void CTreeListCtrl::CancelDrag() {
    if (!m_drag.Active()) return;
    m_dragTimer->stop();
    SetDropHilite(nullptr);
    m_drag.Reset();
    if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
    viewport()->update();
}

void CTreeListCtrl::EndDrag(bool drop) {
    CTreeListNode* dragged = m_drag.Node();
    const int source = m_drag.Source();
    const int targetRow = m_drag.Target();
    m_dragTimer->stop();
    SetDropHilite(nullptr);
    m_drag.Reset();
    if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
    viewport()->update();
    CTreeListNode* target = GetNode(targetRow);
    if (!drop || !target || !dragged || targetRow == source || source == -1) return;
    if (!dragged->parent || dragged->parent == target || IsInSubtree(dragged, target)) return;
    // Rows need not nest like the items (a flat list): an item never goes under its own descendant.
    if (xml_item* item = dragged->row->item) {
        for (const xml_item* a = target->row->item; a; a = a->GetParent())
            if (a == item) return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EndEditing();
    if (CopySubtree(target, dragged, kAppend)) {
        SelectRow(target->rowIndex);
        RemoveNode(dragged, /*destroy=*/true);
        RenumberRows();
        viewport()->update();
    }
    QApplication::restoreOverrideCursor();
}

bool CTreeListCtrl::CopySubtree(CTreeListNode* parent, CTreeListNode* source, int where) {
    if (!parent || !source) return false;
    // Moves item under newParent at where (next to reference), unless it is there already.
    const auto moveItem = [](xml_item* item, xml_item* newParent, int at, const xml_item* reference) {
        if (!item || !newParent) return;
        if (item->GetParent() == newParent && at == xml_item::kAppend && newParent->Children().back().get() == item)
            return;
        if (xml_item::Ptr owned = item->Detach()) newParent->InsertChild(std::move(owned), at, reference);
    };

    PrepareRow(source);
    auto copy = CloneRow(*source->row);
    xml_item* item = copy->item;
    if (item) {
        item->SetPositionDirty();
        item->SetDirty(1);
    }
    const bool sibling = where == kInsertBefore || where == kInsertAfter;
    CTreeListNode* top = InsertNode(parent, std::move(copy), /*show=*/parent->collapsed == 0, where);
    if (!top) return false;
    xml_item* parentItem = parent->row->item;
    if (sibling)
        moveItem(item, parentItem ? parentItem->GetParent() : nullptr, where, parentItem);
    else
        moveItem(item, parentItem, xml_item::kAppend, nullptr);

    // The descendants follow without rows, each below the copy of its source's parent.
    std::vector<CTreeListNode*> copies{top}; // the copies of the source nodes the walk is inside, by depth
    if (source->childrenPending) {
        top->SetChildrenPending(source->pendingHasChildren);
        top->collapsed = 1;
    }
    WalkPreOrder(*source, [&](CTreeListNode& child, std::size_t depth) {
        // Pending children are no nodes yet: their items go with their parent's.
        if (depth == 0) return source->childrenPending ? WalkStep::kSkipChildren : WalkStep::kContinue;
        CTreeListNode* copyNode = copies[depth - 1];
        PrepareRow(&child);
        auto row = CloneRow(*child.row);
        xml_item* childItem = row->item;
        CTreeListNode* made = InsertNode(copyNode, std::move(row), /*show=*/false, kAppend);
        // A child item that already hangs under the moved item stays where it is among its siblings, so
        // items without rows (hidden ones) keep their order too.
        if (childItem && childItem->GetParent() != copyNode->row->item)
            moveItem(childItem, copyNode->row->item, xml_item::kAppend, nullptr);
        copies.resize(depth);
        copies.push_back(made);
        if (child.childrenPending) {
            made->SetChildrenPending(child.pendingHasChildren);
            made->collapsed = 1;
        }
        return child.childrenPending ? WalkStep::kSkipChildren : WalkStep::kContinue;
    });
    return true;
}
