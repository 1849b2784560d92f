// Mending the rows of a few items whose values changed, instead of building every row again: an undo or redo of
// the Delete key, a check, a cell edit costs then about what the edit itself did.
#include "outline/outlinectrl.h"

#include "data/outlineitem.h"
#include "outline/documenthistory.h"

#include <algorithm>

namespace {

std::size_t DepthOf(const COutlineItem& item) {
    std::size_t depth = 0;
    for (const COutlineItem* at = item.ParentItem(); at; at = at->ParentItem())
        ++depth;
    return depth;
}

// Where a node for item goes among its parent's child nodes: after the nodes of the siblings before it. The child
// nodes are the shown children in item order, so one pass over both lists finds it.
int ChildIndexFor(const CTreeListNode& parent, const COutlineItem& item) {
    const std::size_t count = parent.children.size();
    std::size_t index = 0;
    for (const xml_item::Ptr& sibling : item.GetParent()->Children()) {
        if (sibling.get() == &item) break;
        if (index < count && COutlineCtrl::ItemOf(parent.children[index].get()) == sibling.get()) ++index;
    }
    return static_cast<int>(index);
}

} // namespace

CTreeListNode* COutlineCtrl::ChildNodeOf(const CTreeListNode& parent, const COutlineItem& item) {
    for (const CTreeListNode::Ptr& child : parent.children)
        if (ItemOf(child.get()) == &item) return child.get();
    return nullptr;
}

COutlineCtrl::NodePlace COutlineCtrl::LocateNode(const COutlineItem& item, const COutlineItem& top) const {
    if (GetRoots().empty() || ItemOf(GetRoots().front().get()) != &top) return {};
    std::vector<const COutlineItem*> path; // from item up to a child of top
    for (const COutlineItem* at = &item; at != &top; at = at->ParentItem()) {
        if (!at || !at->GetParent()) return {}; // not below the top row
        path.push_back(at);
    }
    CTreeListNode* parent = GetRoots().front().get();
    for (auto it = path.rbegin(); it + 1 != path.rend(); ++it) {
        parent = ChildNodeOf(*parent, **it);
        if (!parent) return {}; // an ancestor has no row, so neither has item
    }
    return {parent, ChildNodeOf(*parent, item)};
}

CTreeListNode::Ptr COutlineCtrl::MakeItemSubtree(COutlineItem& item) {
    auto node = std::make_unique<CTreeListNode>(MakeItemRow(item));
    for (const xml_item::Ptr& child : item.Children())
        AddItemRow(static_cast<COutlineItem*>(child.get()), node.get(), /*recursive=*/true);
    node->collapsed = item.IsExpanded() ? 0 : 1;
    return node;
}

void COutlineCtrl::MendValueRow(COutlineItem& item, const NodePlace& place) {
    const bool shown = IsItemShown(item);
    if (place.node && shown) {
        SetRow(place.node, MakeItemRow(item), /*refresh=*/true);
        place.node->listChecked = CTreeListNode::kFromRecord;
    } else if (place.node) {
        RemoveNodeAndRows(place.node, place.node->rowIndex);
    } else if (shown) {
        InsertSubtree(place.parent, ChildIndexFor(*place.parent, item), MakeItemSubtree(item));
    }
}

bool COutlineCtrl::MendValueRows(std::vector<COutlineItem*> items, const COutlineItem& top) {
    if (FilterActive() || FlatView() || NeedsReload() || GetRoots().empty()) return false;
    if (ItemOf(GetRoots().front().get()) != &top) return false;
    for (const COutlineItem* item : items) {
        if (item == &top || item->IsRoot()) return false;
        // A changed expansion would need the branch's rows shown or hidden as well.
        const CTreeListNode* node = LocateNode(*item, top).node;
        if (node && node->HasChildren() && (node->collapsed == 0) != item->IsExpanded()) return false;
    }
    // Shallow items first: a row that comes or goes takes the rows of its subtree with it.
    std::stable_sort(items.begin(), items.end(),
                     [](const COutlineItem* a, const COutlineItem* b) { return DepthOf(*a) < DepthOf(*b); });
    EndEditing();
    PlanColumns();
    for (COutlineItem* item : items) {
        const NodePlace place = LocateNode(*item, top);
        if (place.parent) MendValueRow(*item, place);
    }
    viewport()->update();
    return true;
}

void COutlineCtrl::MendAfterInput(COutlineItem* item) {
    RunAfterInput([this, item] {
        const COutlineItem* top = GetRoots().empty() ? nullptr : ItemOf(GetRoots().front().get());
        if (top && MendValueRows({item}, *top)) {
            // A row that went leaves the next one selected, and the note pane follows it.
            ShowNote(GetSelectedOutlineItem());
            return;
        }
        Refresh(true, item);
        if (m_repaintOwner) m_repaintOwner();
    });
}

void COutlineCtrl::MendStepAfterInput(COutlineItem* item) {
    // Read now, while the step is open: the items it changed so far.
    std::vector<COutlineItem*> changed = m_history ? m_history->OpenStepValueChanges() : std::vector<COutlineItem*>{};
    if (changed.empty()) changed.push_back(item);
    RunAfterInput([this, item, changed] {
        const COutlineItem* top = GetRoots().empty() ? nullptr : ItemOf(GetRoots().front().get());
        if (top && MendValueRows(changed, *top)) {
            ShowNote(GetSelectedOutlineItem());
            return;
        }
        Refresh(true, item);
        if (m_repaintOwner) m_repaintOwner();
    });
}

void COutlineCtrl::ShowDeleteMark(int rowIndex) {
    CTreeListNode* node = GetNode(rowIndex);
    COutlineItem* item = ItemOf(node);
    if (!item) return;
    if (ShowDeleted())
        MendAfterInput(item);
    else
        RemoveNodeAndRows(node, rowIndex);
    COutlineItem* selected = GetSelectedOutlineItem();
    if (selected && selected != m_noteItem) ShowNote(selected);
}

int COutlineCtrl::FindItemRow(const COutlineItem& item, const COutlineItem& top) const {
    if (&item == &top) return GetRoots().empty() ? -1 : GetRoots().front()->rowIndex;
    const CTreeListNode* node = LocateNode(item, top).node;
    return node ? node->rowIndex : -1;
}
