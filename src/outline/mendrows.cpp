// Mending the rows of the items a command, an undo or a redo changed, instead of building every row again: the
// lists of children that changed are matched against their nodes (nodes kept, moved, dropped or built), and the
// rows of items whose values changed show them again. Each item is decided by IsItemShown and its expansion, as a
// full build decides it, so the mended rows are the rows a build would make; the cost is what changed.
#include "outline/outlinectrl.h"

#include "data/outlineitem.h"
#include "outline/documenthistory.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

std::size_t DepthOf(const COutlineItem& item) {
    std::size_t depth = 0;
    for (const COutlineItem* at = item.ParentItem(); at; at = at->ParentItem())
        ++depth;
    return depth;
}

// Shallow items first: a branch that comes or goes takes its deeper changes with it.
void SortByDepth(std::vector<COutlineItem*>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const COutlineItem* a, const COutlineItem* b) { return DepthOf(*a) < DepthOf(*b); });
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
        // Not below the top row, or taken out of the tree (a removed item still names its old parent).
        if (!at || !at->GetParent() || at->GetParent()->IndexOf(at, /*isProperty=*/false) < 0) return {};
        path.push_back(at);
    }
    CTreeListNode* parent = GetRoots().front().get();
    for (auto it = path.rbegin(); it + 1 != path.rend(); ++it) {
        // Below pending children nothing has a node yet: they are built from the items when shown.
        if (parent->childrenPending) return {};
        parent = ChildNodeOf(*parent, **it);
        if (!parent) return {}; // an ancestor has no row, so neither has item
    }
    if (parent->childrenPending) return {parent, nullptr};
    return {parent, ChildNodeOf(*parent, item)};
}

CTreeListNode::Ptr COutlineCtrl::MakeItemSubtree(COutlineItem& item) {
    auto node = std::make_unique<CTreeListNode>(MakeItemRow(item));
    if (item.IsExpanded()) {
        for (const xml_item::Ptr& child : item.Children())
            AddItemRow(static_cast<COutlineItem*>(child.get()), node.get(), /*recursive=*/true);
    } else {
        node->SetChildrenPending(HasShownChild(item));
    }
    node->collapsed = item.IsExpanded() ? 0 : 1;
    return node;
}

void COutlineCtrl::MendExpansion(CTreeListNode& node, const COutlineItem& item) {
    const int collapsed = item.IsExpanded() ? 0 : 1;
    if (node.collapsed == collapsed) return;
    if (collapsed) {
        FoldNode(&node);
        return;
    }
    // A branch opened: its rows show as its nodes' states say, as a build shows them.
    BuildPendingChildren(node);
    if (node.rowIndex >= 0 && node.HasChildren()) {
        int last = node.rowIndex;
        RestoreExpansion(&node, last);
    }
    node.collapsed = 0;
}

void COutlineCtrl::MendPendingParent(CTreeListNode& node, const COutlineItem& item) {
    // Its children are built from the items when shown; only its expand box may change.
    const bool had = node.pendingHasChildren;
    node.pendingHasChildren = HasShownChild(item);
    if (had != node.pendingHasChildren) RefreshRowTexts(&node);
}

void COutlineCtrl::MendValueRow(COutlineItem& item, const NodePlace& place) {
    if (place.parent->childrenPending) {
        if (const COutlineItem* owner = ItemOf(place.parent)) MendPendingParent(*place.parent, *owner);
        return;
    }
    const bool shown = IsItemShown(item);
    if (place.node && shown) {
        SetRow(place.node, MakeItemRow(item), /*refresh=*/true);
        place.node->listChecked = CTreeListNode::kFromRecord;
        MendExpansion(*place.node, item);
    } else if (place.node) {
        RemoveNodeAndRows(place.node, place.node->rowIndex);
    } else if (shown) {
        InsertSubtree(place.parent, ChildIndexFor(*place.parent, item), MakeItemSubtree(item));
    }
}

void COutlineCtrl::MendChildren(CTreeListNode& node, const COutlineItem& item) {
    // The children that get rows, in order; every other child node goes, with its branch.
    std::vector<COutlineItem*> wanted;
    for (const xml_item::Ptr& child : item.Children()) {
        auto* outlineChild = static_cast<COutlineItem*>(child.get());
        if (IsItemShown(*outlineChild)) wanted.push_back(outlineChild);
    }
    const std::unordered_set<const COutlineItem*> wantedSet(wanted.begin(), wanted.end());
    std::vector<CTreeListNode*> leaving;
    for (const CTreeListNode::Ptr& child : node.children)
        if (!wantedSet.count(ItemOf(child.get()))) leaving.push_back(child.get());
    for (CTreeListNode* child : leaving)
        RemoveNode(child, /*destroy=*/true);
    // Nodes that stay are moved into the items' order; items without one get a branch built for them.
    std::unordered_map<const COutlineItem*, CTreeListNode*> kept;
    for (const CTreeListNode::Ptr& child : node.children)
        kept.emplace(ItemOf(child.get()), child.get());
    for (std::size_t index = 0; index < wanted.size(); ++index) {
        const int at = static_cast<int>(index);
        if (index < node.children.size() && ItemOf(node.children[index].get()) == wanted[index]) continue;
        const auto found = kept.find(wanted[index]);
        if (found != kept.end())
            MoveChildNode(&node, found->second->IndexInParent(), at);
        else
            InsertSubtree(&node, at, MakeItemSubtree(*wanted[index]));
    }
}

bool COutlineCtrl::MendRows(OutlineChanges changes, const COutlineItem& top) {
    if (FlatView() || NeedsReload() || GetRoots().empty()) return false;
    CTreeListNode* topNode = GetRoots().front().get();
    if (ItemOf(topNode) != &top) return false;
    SortByDepth(changes.parents);
    SortByDepth(changes.values);
    EndEditing();
    PlanColumns();
    for (COutlineItem* parent : changes.parents) {
        CTreeListNode* node = parent == &top ? topNode : LocateNode(*parent, top).node;
        if (node && node->childrenPending)
            MendPendingParent(*node, *parent);
        else if (node)
            MendChildren(*node, *parent);
    }
    for (COutlineItem* item : changes.values) {
        if (item == &top) {
            SetRow(topNode, MakeTopRow(item), /*refresh=*/true);
            continue;
        }
        const NodePlace place = LocateNode(*item, top);
        if (place.parent) MendValueRow(*item, place);
    }
    // Each change above repainted what it moved or changed; the other rows look as they did.
    return true;
}

void COutlineCtrl::MendAfterInput(COutlineItem* item) {
    RunAfterInput([this, item] {
        const COutlineItem* top = GetRoots().empty() ? nullptr : ItemOf(GetRoots().front().get());
        if (top && MendRows({{}, {item}}, *top)) {
            // A row that went leaves the next one selected, and the note pane follows it.
            ShowNote(GetSelectedOutlineItem());
            return;
        }
        Refresh(true, item);
        if (m_repaintOwner) m_repaintOwner();
    });
}

void COutlineCtrl::MendStepAfterInput(COutlineItem* item) {
    // Read now, while the step is open: what it changed so far (nothing listed when too much changed).
    std::optional<OutlineChanges> changes =
        m_history && m_history->IsStepOpen() ? m_history->OpenStepChanges() : OutlineChanges{{}, {item}};
    if (changes && changes->empty()) changes = OutlineChanges{{}, {item}};
    RunAfterInput([this, item, changes] {
        const COutlineItem* top = GetRoots().empty() ? nullptr : ItemOf(GetRoots().front().get());
        if (top && changes && MendRows(*changes, *top)) {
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
