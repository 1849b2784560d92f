// Dragging items out of the outline and dropping items into it. Within one document a drag moves the items; from
// another document or program a drop inserts what the drag carries: a copy, or with Shift held a move, which the
// source finishes by removing its items as a step of its own once the drop has taken them.
#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/outlinemimedata.h"

#include "calendar/itemidentity.h"
#include "data/outlineitem.h"
#include "settings/configuration.h"

#include <QDropEvent>
#include <QMimeData>

#include <exception>
#include <new>
#include <utility>

namespace {

std::vector<const xml_item*> AsItems(const std::vector<COutlineItem*>& items) {
    return {items.begin(), items.end()};
}

const COutlineItem* RootOf(const COutlineItem& item) {
    const COutlineItem* at = &item;
    while (at->ParentItem())
        at = at->ParentItem();
    return at;
}

} // namespace

std::unique_ptr<QMimeData> COutlineCtrl::MakeDragData(const std::vector<CTreeListNode*>& nodes) {
    // A note typed so far goes with its item.
    StoreNote();
    m_draggedItems.clear();
    for (const CTreeListNode* node : nodes)
        if (COutlineItem* item = ItemOf(node)) m_draggedItems.push_back(item);
    if (m_draggedItems.empty()) return nullptr;
    m_dragRevision = m_history ? m_history->Revision() : 0;
    const std::vector<const COutlineItem*> items(m_draggedItems.begin(), m_draggedItems.end());
    std::optional<std::string> text;
    try {
        text = outlinemime::BoundedOutlineText(items, /*withNotes=*/false);
        if (text) return outlinemime::MakeMimeData(items, *text, /*withNotes=*/false, m_config);
    } catch (const std::bad_alloc&) {
    }
    m_draggedItems.clear();
    emit StatusReported(tr("The dragged items are larger than a drag takes (%1 MB); nothing was dragged.")
                            .arg(outlinemime::kTextLimit >> 20));
    return nullptr;
}

COutlineCtrl* COutlineCtrl::SameDocumentSource(const QDropEvent& e) const {
    auto* from = qobject_cast<COutlineCtrl*>(DragSource(e));
    if (!from || !from->IsDragging() || from->m_draggedItems.empty() || GetRoots().empty()) return nullptr;
    const COutlineItem* top = ItemOf(GetRoots().front().get());
    return top && RootOf(*top) == RootOf(*from->m_draggedItems.front()) ? from : nullptr;
}

bool COutlineCtrl::WelcomesDrag(const QDropEvent& e) {
    return SameDocumentSource(e) || (e.mimeData() && outlinemime::HasItems(*e.mimeData()));
}

bool COutlineCtrl::CanDropAt(const QDropEvent& e, const TreeListDropPlace& place) {
    if (IsOwnDrag(e)) return CTreeListCtrl::CanDropAt(e, place);
    const COutlineItem* target = ItemOf(place.node);
    if (!target) return false;
    if (const COutlineCtrl* from = SameDocumentSource(e))
        return !IsRefusedItemDrop(target, place.spot, AsItems(from->m_draggedItems));
    return e.mimeData() && outlinemime::HasItems(*e.mimeData()) &&
           (place.spot == DropSpot::kOnto || target->GetParent());
}

Qt::DropAction COutlineCtrl::DropActionOf(const QDropEvent& e) {
    return SameDocumentSource(e) ? Qt::MoveAction : CTreeListCtrl::DropActionOf(e);
}

Qt::DropAction COutlineCtrl::DropData(const QDropEvent& e, const TreeListDropPlace& place) {
    if (IsOwnDrag(e)) return CTreeListCtrl::DropData(e, place);
    COutlineItem* target = ItemOf(place.node);
    if (!target) return Qt::IgnoreAction;
    if (COutlineCtrl* from = SameDocumentSource(e)) {
        // Another window of this document: a move, which its source must not finish again.
        from->NoteDragHandled();
        return MoveItems(from->m_draggedItems, *target, place.spot) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    const Qt::DropAction action = DropActionOf(e);
    return e.mimeData() && InsertDropped(*e.mimeData(), *target, place.spot) ? action : Qt::IgnoreAction;
}

bool COutlineCtrl::MoveDraggedNodes(const std::vector<CTreeListNode*>& /*nodes*/, const TreeListDropPlace& place) {
    COutlineItem* target = ItemOf(place.node);
    return target && MoveItems(m_draggedItems, *target, place.spot);
}

void COutlineCtrl::OnDragFinished(Qt::DropAction action, bool handledHere) {
    const std::vector<COutlineItem*> items = std::exchange(m_draggedItems, {});
    if (action != Qt::MoveAction || handledHere || items.empty()) return;
    // A document that changed during the drag may no longer hold the items as they were dragged: they stay, and
    // the drop made a copy.
    if (m_history && m_history->Revision() != m_dragRevision) {
        emit StatusReported(tr("The document changed during the drag: the dropped items were copied, not moved."));
        return;
    }
    emit DraggedItemsMoved(items);
}

bool COutlineCtrl::MoveItems(const std::vector<COutlineItem*>& items, COutlineItem& target, DropSpot spot) {
    if (items.empty() || IsRefusedItemDrop(&target, spot, AsItems(items))) return false;
    EndEditing();
    const CHistoryStep step(m_history, tr("Drag and Drop"));
    // Rows typed into are written into their items first, as a command does.
    CommitRows();
    std::vector<xml_item::Ptr> taken;
    for (COutlineItem* item : items) {
        item->SetPositionDirty();
        item->SetDirty(1);
        taken.push_back(item->Detach());
    }
    FinishDrop(PlaceItems(std::move(taken), target, spot));
    return true;
}

bool COutlineCtrl::InsertDropped(const QMimeData& data, COutlineItem& target, DropSpot spot) {
    int cell = 0;
    std::unique_ptr<COutlineItem> dropped;
    try {
        dropped = outlinemime::ReadMimeData(data, &cell, m_config.NewItemColourIndex());
    } catch (const std::exception& error) {
        // Whatever sent it, data that cannot be read adds nothing, and the user is told why.
        emit StatusReported(tr("Cannot drop: %1").arg(QString::fromStdString(error.what())));
        return false;
    }
    if (!dropped || dropped->Children().empty()) return false;
    // Dropped copies take identities of this document's own, as pasted ones do.
    std::vector<COutlineItem*> tops;
    for (const xml_item::Ptr& top : dropped->Children())
        tops.push_back(static_cast<COutlineItem*>(top.get()));
    ClearPastedIds(tops);
    EndEditing();
    const CHistoryStep step(m_history, tr("Drag and Drop"));
    CommitRows();
    std::vector<xml_item::Ptr> items;
    while (!dropped->Children().empty())
        items.push_back(dropped->RemoveAt(0, /*isProperty=*/false, /*destroy=*/false));
    FinishDrop(PlaceItems(std::move(items), target, spot));
    return true;
}

COutlineItem* COutlineCtrl::PlaceItems(std::vector<xml_item::Ptr> items, COutlineItem& target, DropSpot spot) {
    xml_item* parent = spot == DropSpot::kOnto ? &target : target.GetParent();
    const xml_item* reference = &target;
    int where = spot == DropSpot::kBefore  ? xml_item::kInsertBefore
                : spot == DropSpot::kAfter ? xml_item::kInsertAfter
                                           : xml_item::kAppend;
    COutlineItem* first = nullptr;
    // Each one goes after the one before it, so that they keep their order.
    for (xml_item::Ptr& item : items) {
        xml_item* placed = item.get();
        parent->InsertChild(std::move(item), where, where == xml_item::kAppend ? nullptr : reference);
        if (!first) first = static_cast<COutlineItem*>(placed);
        if (where != xml_item::kAppend) {
            reference = placed;
            where = xml_item::kInsertAfter;
        }
    }
    // The dropped items are in sight, as pasted ones are.
    if (spot == DropSpot::kOnto) target.SetExpanded(true);
    return first;
}

void COutlineCtrl::FinishDrop(COutlineItem* select) {
    emit ItemsChanged();
    // Read while the step is open: what it changed (nothing listed when too much changed).
    const std::optional<OutlineChanges> changes =
        m_history && m_history->IsStepOpen() ? m_history->OpenStepChanges() : std::nullopt;
    const COutlineItem* top = GetRoots().empty() ? nullptr : ItemOf(GetRoots().front().get());
    if (!top || !changes || changes->empty() || !MendRows(*changes, *top)) {
        Refresh(true, select);
        if (m_repaintOwner) m_repaintOwner();
        return;
    }
    if (const int row = select ? FindItemRow(*select, *top) : -1; row >= 0) {
        SelectRow(row);
        EnsureVisible(row, /*partialOK=*/true);
    }
    ShowNote(GetSelectedOutlineItem());
}
