#pragma once

#include "treelist/treelistrow.h"

#include <memory>
#include <vector>

// One node of the tree-list control's forest. It owns its row record and its children; destroying it destroys the
// whole subtree without recursion, so trees of any depth can be dropped. The fields a walk over many nodes reads
// come first, close together.
class CTreeListNode {
public:
    using Ptr = std::unique_ptr<CTreeListNode>;

    explicit CTreeListNode(std::unique_ptr<CTreeListRow> row);
    CTreeListNode(const CTreeListNode&) = delete;
    CTreeListNode& operator=(const CTreeListNode&) = delete;
    virtual ~CTreeListNode();

    std::vector<Ptr> children;
    int collapsed = 0;
    int rowIndex = -1;
    // Check state of the node's list row while it is shown; kFromRecord until first read after the row was
    // inserted, so that showing many rows never has to visit their records.
    static constexpr int kFromRecord = -1;
    int listChecked = 0;
    int level = 1;
    CTreeListNode* parent = nullptr;
    std::unique_ptr<CTreeListRow> row;
    // Image of the node's list row; painting keeps the last one the image hook gave.
    int listImage = 0;
    // Whether the row is one of the control's selected rows (the control keeps the list of them).
    bool selected = false;
    // A collapsed node's children may wait to be brought in line with what the owner shows (built, or kept from
    // before and not yet reshaped) until they are first shown: the forest asks its child builder then. Until
    // that, pendingHasChildren answers whether there will be any, for the expand box.
    bool childrenPending = false;
    bool pendingHasChildren = false;

    [[nodiscard]] bool IsListChecked() {
        if (listChecked == kFromRecord) listChecked = row->checked ? 1 : 0;
        return listChecked != 0;
    }
    void ToggleListCheck() { listChecked = IsListChecked() ? 0 : 1; }
    [[nodiscard]] bool HasChildren() const { return childrenPending ? pendingHasChildren : !children.empty(); }
    // Marks the children as waiting for the child builder (hasChildren: whether there will be any).
    void SetChildrenPending(bool hasChildren) {
        childrenPending = true;
        pendingHasChildren = hasChildren;
    }
    [[nodiscard]] bool IsLastChild() const { return parent == nullptr || parent->children.back().get() == this; }
    // Position among the parent's children (or -1 for a root).
    [[nodiscard]] int IndexInParent() const;
    // Unlinks child from this node and hands it over; null when it is not a child.
    Ptr TakeChild(const CTreeListNode* child);
};

// The children of a node, for the tree walks.
inline const std::vector<CTreeListNode::Ptr>& TreeChildren(const CTreeListNode& node) {
    return node.children;
}
