// Dragging rows with their subtrees onto another row, which becomes their new parent, or between two rows, as a
// real drag and drop that other windows and programs take part in.
#include "treelist/imagestrip.h"
#include "treelist/treelistctrl.h"

#include "data/treewalk.h"
#include "data/xmlitem.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>

#include <algorithm>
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

namespace {

// The control whose drag runs in this program: the drop events name it only while Qt's own drag loop runs.
QPointer<CTreeListCtrl>& RunningDragSource() {
    static QPointer<CTreeListCtrl> source;
    return source;
}

} // namespace

CTreeListCtrl* CTreeListCtrl::DragSource(const QDropEvent& e) {
    if (auto* source = qobject_cast<CTreeListCtrl*>(e.source())) return source;
    return RunningDragSource();
}

std::vector<CTreeListNode*> CTreeListCtrl::DraggedNodes() const {
    std::vector<CTreeListNode*> nodes = SelectedTopNodes();
    // The top row stands for the document itself and never moves.
    if (std::any_of(nodes.begin(), nodes.end(), [](const CTreeListNode* node) { return !node->parent; })) return {};
    return nodes;
}

std::unique_ptr<QMimeData> CTreeListCtrl::MakeDragData(const std::vector<CTreeListNode*>& nodes) {
    QStringList labels;
    for (CTreeListNode* node : nodes) {
        PrepareRow(node);
        labels << QString::fromStdString(node->row->label);
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(labels.join(QLatin1Char('\n')));
    return data;
}

void CTreeListCtrl::BeginDrag(int rowIndex, QPoint pt) {
    if (rowIndex < 0) return;
    EndEditing();
    std::vector<CTreeListNode*> nodes = DraggedNodes();
    if (nodes.empty()) return;
    QPixmap image = CreateDragImage(rowIndex);
    std::unique_ptr<QMimeData> data = MakeDragData(nodes);
    if (!data) return;
    const QPoint hotSpot = pt - RowRect(rowIndex).topLeft();
    m_drag.Start(rowIndex, std::move(nodes), image, pt);
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    if (!image.isNull()) {
        drag->setPixmap(image);
        drag->setHotSpot(hotSpot);
    }
    const QPointer<CTreeListCtrl> alive(this);
    RunningDragSource() = this;
    Qt::DropAction action = Qt::IgnoreAction;
    if (m_dragRunner) {
        action = m_dragRunner(*drag);
        drag->deleteLater();
    } else {
        // Copy unless the drop says otherwise: a drop in this document moves, and another program moves only when
        // Shift asks for it. Qt owns the drag from here: another program may still be reading its data.
        action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    if (!alive) return;
    RunningDragSource() = nullptr;
    const bool handled = m_drag.Handled();
    const bool cancelled = m_drag.Cancelled();
    m_dragTimer->stop();
    SetDropHilite(nullptr);
    m_drag.Reset();
    viewport()->update();
    if (!cancelled) OnDragFinished(action, handled);
}

void CTreeListCtrl::OnDragFinished(Qt::DropAction /*action*/, bool /*handledHere*/) {}

void CTreeListCtrl::SetDropHilite(CTreeListNode* node) {
    if (m_drag.Hilite() == node) return;
    if (CTreeListNode* before = m_drag.SetHilite(node)) RedrawRow(before->rowIndex);
    if (node) RedrawRow(node->rowIndex);
}

bool CTreeListCtrl::IsOwnDrag(const QDropEvent& e) const {
    return DragSource(e) == this && m_drag.Active();
}

TreeListDropPlace CTreeListCtrl::DropPlaceAt(const QDropEvent& e) {
    if (IsOwnDrag(e) && m_drag.Cancelled()) return {};
    const QPoint pt = e.position().toPoint();
    const int row = HitTest(pt).row;
    TreeListDropPlace place;
    if (row >= 0)
        place = NormaliseDropPlace(GetNode(row), DropSpotAt(pt.y() - RowRect(row).top(), m_rowHeight));
    else if (pt.y() >= 0 && GetItemCount() > 0 && GetRoots().size() == 1 &&
             pt.y() >= RowRect(GetItemCount() - 1).bottom())
        // The room below the last row: the end of the outline.
        place = {GetNode(0), DropSpot::kOnto};
    if (!place.IsValid() || !CanDropAt(e, place)) return {};
    return place;
}

bool CTreeListCtrl::CanDropAt(const QDropEvent& e, const TreeListDropPlace& place) {
    if (!IsOwnDrag(e)) return false;
    if (IsRefusedNodeDrop(place, m_drag.Nodes())) return false;
    // Rows need not nest like the items (a flat list): an item never goes under its own descendant.
    std::vector<const xml_item*> items;
    for (const CTreeListNode* node : m_drag.Nodes())
        if (node->row->item) items.push_back(node->row->item);
    const xml_item* target = place.node->row->item;
    return items.empty() || !target || !IsRefusedItemDrop(target, place.spot, items);
}

Qt::DropAction CTreeListCtrl::DropActionOf(const QDropEvent& e) {
    if (IsOwnDrag(e)) return Qt::MoveAction;
    const Qt::DropAction wanted = (e.modifiers() & Qt::ShiftModifier) ? Qt::MoveAction : Qt::CopyAction;
    return (e.possibleActions() & wanted) ? wanted : e.proposedAction();
}

QRect CTreeListCtrl::DropLineRect(const TreeListDropPlace& place) const {
    if (!place.IsValid() || place.spot == DropSpot::kOnto || place.node->rowIndex < 0) return {};
    const QRect row = RowRect(place.node->rowIndex);
    const int y = place.spot == DropSpot::kBefore ? row.top() : row.bottom() + 1;
    const int left = row.left() + place.node->level * m_indentWidth;
    return {left, y - 1, std::max(row.right() - left, m_indentWidth), 3};
}

void CTreeListCtrl::ShowDropPlace(const TreeListDropPlace& place, QPoint pt) {
    if (!(m_drag.Place() == place)) {
        viewport()->update(DropLineRect(m_drag.Place()).adjusted(-2, -2, 2, 2));
        m_drag.SetPlace(place);
        viewport()->update(DropLineRect(place).adjusted(-2, -2, 2, 2));
    }
    m_drag.SetPos(pt);
    m_drag.SetTarget(place.IsValid() ? HitTest(pt).row : -1);
    SetDropHilite(place.spot == DropSpot::kOnto ? place.node : nullptr);
    m_dragTimer->stop();
    if (!place.IsValid()) return;
    const int vh = viewport()->height();
    const bool topZone = pt.y() >= 0 && pt.y() <= m_imageHeight;
    const bool bottomZone = pt.y() >= vh - m_imageHeight && pt.y() <= vh;
    CTreeListNode* under = GetNode(HitTest(pt).row);
    if (topZone || bottomZone || (under && under->HasChildren() && under->collapsed)) m_dragTimer->start();
}

bool CTreeListCtrl::WelcomesDrag(const QDropEvent& e) {
    return IsOwnDrag(e);
}

void CTreeListCtrl::dragEnterEvent(QDragEnterEvent* e) {
    dragMoveEvent(e);
    // The drag stays welcome over rows where it cannot land, so that its moves keep coming.
    if (WelcomesDrag(*e)) e->accept();
}

void CTreeListCtrl::dragMoveEvent(QDragMoveEvent* e) {
    const TreeListDropPlace place = DropPlaceAt(*e);
    ShowDropPlace(place, e->position().toPoint());
    if (!place.IsValid()) {
        e->ignore();
        return;
    }
    e->setDropAction(DropActionOf(*e));
    e->accept();
}

void CTreeListCtrl::dragLeaveEvent(QDragLeaveEvent* /*e*/) {
    ShowDropPlace({}, m_drag.Pos());
}

void CTreeListCtrl::dropEvent(QDropEvent* e) {
    const TreeListDropPlace place = DropPlaceAt(*e);
    ShowDropPlace({}, e->position().toPoint());
    const Qt::DropAction action = place.IsValid() ? DropData(*e, place) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        e->ignore();
        return;
    }
    e->setDropAction(action);
    e->accept();
}

Qt::DropAction CTreeListCtrl::DropData(const QDropEvent& e, const TreeListDropPlace& place) {
    if (!IsOwnDrag(e)) return Qt::IgnoreAction;
    // Marked first: the nodes that go with the move would otherwise cancel the drag.
    const std::vector<CTreeListNode*> nodes = m_drag.Nodes();
    m_drag.SetHandled();
    return MoveDraggedNodes(nodes, place) ? Qt::MoveAction : Qt::IgnoreAction;
}

void CTreeListCtrl::OnDragTimer() {
    if (!m_drag.Place().IsValid()) return;
    // The cursor rests where the last move left it.
    const QPoint pt = m_drag.Pos();
    const int vh = viewport()->height();
    const auto scrollLine = [this](QAbstractSlider::SliderAction action) {
        const int before = GetTopIndex();
        verticalScrollBar()->triggerAction(action);
        viewport()->update();
        return GetTopIndex() != before;
    };
    if (pt.y() >= 0 && pt.y() <= m_imageHeight) {
        if (scrollLine(QAbstractSlider::SliderSingleStepSub)) m_dragTimer->start();
        return;
    }
    if (pt.y() >= vh - m_imageHeight && pt.y() <= vh) {
        if (scrollLine(QAbstractSlider::SliderSingleStepAdd)) m_dragTimer->start();
        return;
    }
    const int targetRow = HitTest(pt).row;
    CTreeListNode* node = GetNode(targetRow);
    if (node && node->HasChildren() && node->collapsed) {
        if (OnExpanding(node, targetRow)) {
            const int last = ExpandNode(node, targetRow, /*force=*/false);
            OnExpanded(node, targetRow);
            EnsureVisible(last, /*partialOK=*/true);
        }
        if (m_drag.Active()) m_drag.SetSource(FindRowIndex(m_drag.Node()));
        viewport()->update();
    }
}

void CTreeListCtrl::CancelDrag() {
    m_dragTimer->stop();
    SetDropHilite(nullptr);
    m_drag.SetPlace({});
    viewport()->update();
    // A drag whose drop is being taken here is over already.
    if (!m_drag.Active() || m_drag.Cancelled() || m_drag.Handled()) return;
    m_drag.SetCancelled();
    QDrag::cancel();
}

bool CTreeListCtrl::MoveDraggedNodes(const std::vector<CTreeListNode*>& nodes, const TreeListDropPlace& place) {
    CTreeListNode* target = place.node;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EndEditing();
    // Each one goes after the one before it, so that they keep their order.
    CTreeListNode* reference = target;
    int where = place.spot == DropSpot::kBefore  ? kInsertBefore
                : place.spot == DropSpot::kAfter ? kInsertAfter
                                                 : kAppend;
    CTreeListNode* first = nullptr;
    for (CTreeListNode* dragged : nodes) {
        CTreeListNode* copy = CopySubtree(reference, dragged, where);
        if (!copy) break;
        if (!first) first = copy;
        if (where != kAppend) {
            reference = copy;
            where = kInsertAfter;
        }
        RemoveNode(dragged, /*destroy=*/true);
    }
    RenumberRows();
    if (first) SelectRow(place.spot == DropSpot::kOnto && target->collapsed ? target->rowIndex : first->rowIndex);
    viewport()->update();
    QApplication::restoreOverrideCursor();
    return first != nullptr;
}

CTreeListNode* CTreeListCtrl::CopySubtree(CTreeListNode* parent, CTreeListNode* source, int where) {
    if (!parent || !source) return nullptr;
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
    // Beside a row the copy shows as that row does; under one as its children do.
    const bool show = sibling ? parent->rowIndex >= 0 : parent->collapsed == 0;
    CTreeListNode* top = InsertNode(parent, std::move(copy), show, where);
    if (!top) return nullptr;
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
    return top;
}
