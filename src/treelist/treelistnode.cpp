#include "treelist/treelistnode.h"

#include "data/treewalk.h"

#include <algorithm>

CTreeListNode::CTreeListNode(std::unique_ptr<CTreeListRow> row)
    : row(row ? std::move(row) : std::make_unique<CTreeListRow>()) {}

CTreeListNode::~CTreeListNode() {
    // Children before their parent, so that each node is destroyed with no children left and a chain of any length
    // costs no call stack. By then a node has none, and leaves the walk out.
    if (children.empty()) return;
    WalkPostOrder(*this, [](CTreeListNode& node) { node.children.clear(); });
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
