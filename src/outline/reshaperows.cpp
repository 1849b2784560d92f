// Showing the whole outline again after a display state or a filter changed, without building every node anew:
// one walk over the nodes and the items they show keeps each node whose item still gets a row, drops the others
// with their branches and builds nodes only for items that get a row now. The result is what a build from the
// items makes (the same IsItemShown, expansions taken from the items), so a million rows cost one walk and no
// allocation per row. The walk stops at collapsed nodes: their children are left pending, reshaped when they are
// first shown, so the cost is that of the rows shown.
#include "outline/outlinectrl.h"
#include "outline/outlinerow.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"

#include <utility>

namespace {

// Places a branch built apart under parent: its levels follow the parent's.
void Adopt(CTreeListNode& parent, CTreeListNode& branch) {
    branch.parent = &parent;
    WalkPreOrder(branch,
                 [&parent](CTreeListNode& n, std::size_t depth) { n.level = parent.level + 1 + static_cast<int>(depth); });
}

} // namespace

void COutlineCtrl::ReshapeChildren(CTreeListNode& node, const COutlineItem& item,
                                   std::vector<std::pair<CTreeListNode*, const COutlineItem*>>& pending) {
    std::vector<CTreeListNode::Ptr>& kids = node.children;
    // The child nodes are the shown children in item order; the list is rebuilt only where it changes.
    std::vector<CTreeListNode::Ptr> rebuilt;
    bool changed = false;
    std::size_t k = 0;
    const auto startChange = [&] {
        if (changed) return;
        changed = true;
        rebuilt.reserve(item.Children().size());
        for (std::size_t i = 0; i < k; ++i)
            rebuilt.push_back(std::move(kids[i]));
    };
    for (const xml_item::Ptr& child : item.Children()) {
        auto& childItem = static_cast<COutlineItem&>(*child);
        const bool shown = IsItemShown(childItem);
        const bool hasNode = k < kids.size() && ItemOf(kids[k].get()) == &childItem;
        if (hasNode && shown) {
            CTreeListNode* kept = kids[k].get();
            kept->collapsed = childItem.IsExpanded() ? 0 : 1;
            kept->listChecked = CTreeListNode::kFromRecord;
            // The row reads its item again when next looked at, as a new row does (a date format may have
            // changed the texts of its cells).
            auto& row = static_cast<Row&>(*kept->row);
            row.cellsFilled = false;
            row.edited = false;
            row.checked = childItem.IsChecked() ? 1 : 0;
            // A collapsed branch is left as it is until it is shown again.
            if (kept->collapsed) {
                kept->SetChildrenPending(HasShownChild(childItem));
            } else {
                kept->childrenPending = false;
                pending.emplace_back(kept, &childItem);
            }
            if (changed) rebuilt.push_back(std::move(kids[k]));
            ++k;
        } else if (hasNode) {
            startChange();
            kids[k++].reset();
        } else if (shown) {
            startChange();
            CTreeListNode::Ptr branch = MakeItemSubtree(childItem);
            Adopt(node, *branch);
            rebuilt.push_back(std::move(branch));
        }
    }
    if (k < kids.size()) startChange(); // nodes of items that are no longer children go
    if (changed) kids = std::move(rebuilt);
}

void COutlineCtrl::ReshapeBranch(CTreeListNode& node, const COutlineItem& item) {
    node.childrenPending = false;
    std::vector<std::pair<CTreeListNode*, const COutlineItem*>> pending{{&node, &item}};
    while (!pending.empty()) {
        const auto [at, atItem] = pending.back();
        pending.pop_back();
        ReshapeChildren(*at, *atItem, pending);
    }
}

void COutlineCtrl::BuildPendingChildren(CTreeListNode& node) {
    if (const COutlineItem* item = ItemOf(&node); item && node.childrenPending) ReshapeBranch(node, *item);
}

bool COutlineCtrl::ReshapeRows(COutlineItem& top) {
    if (FlatView() || GetRoots().size() != 1) return false;
    CTreeListNode* topNode = GetRoots().front().get();
    if (ItemOf(topNode) != &top) return false;
    HideRowsForReshape();
    PlanColumns();
    ReshapeBranch(*topNode, top);
    // The rows shown as after a build: expansions, then the note item's row selected and in sight.
    FinishLoad(topNode);
    return true;
}
