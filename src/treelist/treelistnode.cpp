#include "treelist/treelistnode.h"

#include <algorithm>

CTreeListNode::CTreeListNode(std::unique_ptr<CTreeListRow> row)
    : row(row ? std::move(row) : std::make_unique<CTreeListRow>()) {}

CTreeListNode::~CTreeListNode() {
    // Flatten the subtree into a work list so that a chain of any length is freed iteratively. Not a walk: each
    // node is owned by the list while its children are taken out.
    std::vector<Ptr> pending = std::move(children);
    while (!pending.empty()) {
        Ptr node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

int CTreeListNode::IndexInParent() const {
    if (!parent) return -1;
    const auto& list = parent->children;
    const auto it = std::find_if(list.begin(), list.end(), [this](const Ptr& p) { return p.get() == this; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

CTreeListNode::Ptr CTreeListNode::TakeChild(const CTreeListNode* child) {
    const auto it = std::find_if(children.begin(), children.end(), [child](const Ptr& p) { return p.get() == child; });
    if (it == children.end()) return nullptr;
    Ptr taken = std::move(*it);
    children.erase(it);
    taken->parent = nullptr;
    return taken;
}
