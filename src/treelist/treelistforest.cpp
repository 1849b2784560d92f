#include "treelist/treelistforest.h"

#include "data/treewalk.h"

#include <algorithm>
#include <utility>

CTreeListForest::~CTreeListForest() = default;

// Nodes ---------------------------------------------------------------------------------------------------------------

CTreeListNode* CTreeListForest::AddRoot(std::unique_ptr<CTreeListRow> row) {
    auto node = std::make_unique<CTreeListNode>(std::move(row));
    CTreeListNode* raw = node.get();
    raw->level = 1;
    m_roots.push_back(std::move(node));
    InsertRows(RowCount(), {raw}, /*applyChecks=*/false);
    return raw;
}

CTreeListNode* CTreeListForest::Insert(CTreeListNode* reference, std::unique_ptr<CTreeListRow> row, bool show,
                                       int where) {
    if (!reference) return nullptr;
    const bool sibling = where == kInsertBefore || where == kInsertAfter;
    CTreeListNode* parent = sibling ? reference->parent : reference;
    std::vector<CTreeListNode::Ptr>& list = parent ? parent->children : m_roots;
    auto at = list.end();
    if (sibling) {
        at = std::find_if(list.begin(), list.end(), [reference](const auto& p) { return p.get() == reference; });
        if (at == list.end()) return nullptr;
        if (where == kInsertAfter) ++at;
    }
    // Whether the parent shows its other children, asked before this one joins them.
    const bool parentShowsChildren = parent ? ShowsChildren(*parent) : true;
    auto node = std::make_unique<CTreeListNode>(std::move(row));
    CTreeListNode* raw = node.get();
    raw->parent = parent;
    raw->level = parent ? parent->level + 1 : 1;
    list.insert(at, std::move(node));
    // A parent whose children wait for the builder has one now, whatever the builder will make of the others.
    if (parent && parent->childrenPending) parent->pendingHasChildren = true;

    if (!show) {
        // A hidden child means a collapsed parent; its other children's rows go too, so that no branch is half shown.
        if (parent) {
            if (parentShowsChildren) Collapse(parent, 1, parent->rowIndex + 1);
            parent->collapsed = 1;
        }
        return raw;
    }
    if (!parentShowsChildren) return raw;
    int position = 0;
    if (where == kInsertBefore)
        position = reference->rowIndex;
    else if (where == kInsertAfter)
        position = EndOfSubtreeRows(reference->rowIndex);
    else
        position = parent->rowIndex < 0 ? RowCount() : EndOfSubtreeRows(parent->rowIndex);
    InsertRows(position, {raw}, /*applyChecks=*/true);
    return raw;
}

CTreeListNode* CTreeListForest::InsertSubtree(CTreeListNode* parent, int index, CTreeListNode::Ptr subtree) {
    if (!parent || !subtree) return nullptr;
    std::vector<CTreeListNode::Ptr>& list = parent->children;
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    const bool parentShowsChildren = ShowsChildren(*parent);
    CTreeListNode* top = subtree.get();
    top->parent = parent;
    WalkPreOrder(*top, [&parent](CTreeListNode& n, std::size_t depth) {
        n.level = parent->level + 1 + static_cast<int>(depth);
        n.rowIndex = -1;
    });
    std::vector<CTreeListNode*> shown;
    if (parentShowsChildren) {
        WalkPreOrder(*top, [&shown](CTreeListNode& n) {
            shown.push_back(&n);
            return n.collapsed ? WalkStep::kSkipChildren : WalkStep::kContinue;
        });
    }
    list.insert(list.begin() + index, std::move(subtree));
    if (parent->childrenPending) parent->pendingHasChildren = true;
    if (shown.empty()) return top;
    const int position =
        index == 0 ? parent->rowIndex + 1 : EndOfSubtreeRows(list[static_cast<std::size_t>(index) - 1]->rowIndex);
    InsertRows(position, shown, /*applyChecks=*/true);
    return top;
}

CTreeListNode::Ptr CTreeListForest::Take(CTreeListNode* node) {
    if (!Contains(node)) return nullptr;
    RemoveRowsOf(*node);
    if (node->parent) return node->parent->TakeChild(node);
    const auto it = std::find_if(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
    CTreeListNode::Ptr owned = std::move(*it);
    m_roots.erase(it);
    return owned;
}

CTreeListNode* CTreeListForest::MoveSubtree(CTreeListNode* node, CTreeListNode* parent, int index) {
    if (!parent || !Contains(node) || !Contains(parent) || IsInSubtree(node, parent)) return nullptr;
    return InsertSubtree(parent, index, Take(node));
}

CTreeListNode* CTreeListForest::MoveChild(CTreeListNode* parent, int from, int to) {
    if (!parent) return nullptr;
    std::vector<CTreeListNode::Ptr>& list = parent->children;
    const int count = static_cast<int>(list.size());
    if (from < 0 || from >= count || to < 0 || to >= count) return nullptr;
    CTreeListNode* node = list[static_cast<std::size_t>(from)].get();
    if (from == to) return node;
    if (ShowsChildren(*parent)) {
        // The siblings between the two places and the moved branch trade places as two blocks of rows.
        const auto startOf = [&list](int index) { return list[static_cast<std::size_t>(index)]->rowIndex; };
        const int low = std::min(from, to);
        const int high = std::max(from, to);
        const int first = startOf(low);
        const int end = EndOfSubtreeRows(startOf(high));
        const int middle = from < to ? EndOfSubtreeRows(startOf(from)) : startOf(from);
        std::rotate(m_rows.begin() + first, m_rows.begin() + middle, m_rows.begin() + end);
        for (int i = first; i < end; ++i)
            m_rows[static_cast<std::size_t>(i)]->rowIndex = i;
    }
    if (from < to)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    return node;
}

void CTreeListForest::KeepDetached(CTreeListNode::Ptr subtree) {
    if (subtree) m_detached.push_back(std::move(subtree));
}

void CTreeListForest::Clear() {
    m_rows.clear();
    m_roots.clear();
    m_detached.clear();
}

std::vector<CTreeListNode::Ptr> CTreeListForest::TakeAllNodes() {
    std::vector<CTreeListNode::Ptr> nodes = std::move(m_roots);
    for (CTreeListNode::Ptr& detached : m_detached)
        nodes.push_back(std::move(detached));
    Clear();
    return nodes;
}

bool CTreeListForest::IsRoot(const CTreeListNode* node) const {
    return node && std::any_of(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
}

bool CTreeListForest::Contains(const CTreeListNode* node) const {
    if (!node) return false;
    while (node->parent)
        node = node->parent;
    return IsRoot(node);
}

bool CTreeListForest::IsInSubtree(const CTreeListNode* root, const CTreeListNode* node) {
    for (; node; node = node->parent)
        if (node == root) return true;
    return false;
}

CTreeListNode* CTreeListForest::NodeAfter(CTreeListNode* start, CTreeListNode* target, bool shownOnly) {
    if (!start || !target || !IsInSubtree(start, target)) return target;
    if (shownOnly) {
        // A node inside a collapsed branch is not visited by a walk of the shown nodes.
        for (const CTreeListNode* a = target->parent; a && a != start->parent; a = a->parent)
            if (a->collapsed && IsInSubtree(start, a) && a != target) return target;
    }
    // Pending children are not nodes of the forest yet.
    if (!target->childrenPending && target->HasChildren() && !(shownOnly && target->collapsed))
        return target->children.front().get();
    for (const CTreeListNode* n = target; n != start; n = n->parent) {
        const CTreeListNode* p = n->parent;
        const int index = n->IndexInParent();
        if (index + 1 < static_cast<int>(p->children.size()))
            return p->children[static_cast<std::size_t>(index) + 1].get();
    }
    return target;
}

int CTreeListForest::CountNodes() const {
    int count = 0;
    for (const auto& root : m_roots)
        WalkPreOrder(static_cast<const CTreeListNode&>(*root), [&count](const CTreeListNode&) { ++count; });
    return count;
}

// Expansion -----------------------------------------------------------------------------------------------------------

void CTreeListForest::BuildChildren(CTreeListNode& node) {
    if (!node.childrenPending) return;
    node.childrenPending = false;
    if (m_childBuilder) m_childBuilder(node);
}

int CTreeListForest::Expand(CTreeListNode* node, int rowIndex, bool force) {
    if (!node || !(node->HasChildren() && (node->collapsed || force))) return rowIndex;
    BuildChildren(*node);
    if (node->children.empty()) return rowIndex;
    const bool hadRows = node->collapsed == 0 && node->children.front()->rowIndex >= 0;
    node->collapsed = 0;
    if (node->rowIndex < 0 || hadRows) return rowIndex;
    std::vector<CTreeListNode*> nodes;
    nodes.reserve(node->children.size());
    for (const auto& child : node->children)
        nodes.push_back(child.get());
    InsertRows(node->rowIndex + 1, nodes, /*applyChecks=*/true);
    return nodes.back()->rowIndex;
}

void CTreeListForest::MarkCollapsedBelow(CTreeListNode* node, int mark) {
    // Every expanded node of the branch is marked, as if each were collapsed in turn. Its own loop rather than
    // WalkPreOrder: the walk made BM_CollapseTop (100,000 nodes) 10 to 30 % slower in every comparison run, and the
    // order of the visits does not matter here; its stack is kept for the next walk.
    std::vector<CTreeListNode*> stack = std::exchange(m_walkStack, {});
    stack.assign(1, node);
    while (!stack.empty()) {
        CTreeListNode* n = stack.back();
        stack.pop_back();
        if (n->collapsed || n->children.empty()) continue;
        n->collapsed = mark;
        for (const auto& child : n->children)
            stack.push_back(child.get());
    }
    m_walkStack = std::move(stack);
}

void CTreeListForest::Collapse(CTreeListNode* node, int mark, int firstRow) {
    if (!node || node->collapsed || !node->HasChildren()) return;
    MarkCollapsedBelow(node, mark);
    const int first = node->rowIndex >= 0 ? node->rowIndex + 1 : firstRow;
    if (first < 0 || first > RowCount()) return;
    const int last = EndOfRowsBelow(first, node->level);
    if (last > first) RemoveRows(first, last);
}

int CTreeListForest::ShowBranch(CTreeListNode* node, bool expandAll) {
    BuildChildren(*node);
    node->collapsed = 0;
    const int first = node->rowIndex + 1;
    const int last = node->rowIndex >= 0 ? EndOfSubtreeRows(node->rowIndex) : first;
    // Rows shown before are marked, so that they keep their check state and the ones left over can be told.
    constexpr int kWasShown = -2;
    std::vector<CTreeListNode*> wasShown(m_rows.begin() + first, m_rows.begin() + last);
    for (CTreeListNode* n : wasShown)
        n->rowIndex = kWasShown;
    const bool numbered = node->rowIndex >= 0;
    // The branch's rows are replaced as one range rather than through InsertRows and RemoveRows: a branch at the end
    // of the list (the usual case for a freshly built tree) is written straight into it, which keeps showing a
    // million rows one pass over them.
    m_rows.erase(m_rows.begin() + std::min<int>(first, RowCount()), m_rows.begin() + std::min<int>(last, RowCount()));
    const bool atEnd = numbered && first == RowCount();
    std::vector<CTreeListNode*> middle;
    std::vector<CTreeListNode*>& shown = atEnd ? m_rows : middle;
    const int base = atEnd ? 0 : first;
    // Pre-order below node. Its own loop rather than WalkPreOrder, so that its stack is kept for the next walk:
    // the stack of a million-node branch is otherwise allocated afresh each time.
    std::vector<CTreeListNode*> stack = std::exchange(m_walkStack, {});
    stack.clear();
    const auto pushChildren = [&stack](const CTreeListNode& n) {
        treewalk::PrefetchNodes<CTreeListNode>(n.children);
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
            stack.push_back(it->get());
    };
    pushChildren(*node);
    while (!stack.empty()) {
        CTreeListNode& n = *stack.back();
        stack.pop_back();
        if (numbered) {
            if (n.rowIndex != kWasShown) n.listChecked = CTreeListNode::kFromRecord;
            n.rowIndex = base + static_cast<int>(shown.size());
            shown.push_back(&n);
        }
        if (expandAll && n.HasChildren()) {
            BuildChildren(n);
            if (n.HasChildren()) n.collapsed = 0;
        }
        if (!n.collapsed) pushChildren(n);
    }
    m_walkStack = std::move(stack);
    if (!numbered) return -1;
    if (!atEnd) m_rows.insert(m_rows.begin() + first, middle.begin(), middle.end());
    const int end = atEnd ? RowCount() : first + static_cast<int>(middle.size());
    RenumberFrom(end);
    // Rows that were shown and are not any more.
    for (CTreeListNode* n : wasShown)
        if (n->rowIndex == kWasShown) n->rowIndex = -1;
    return end;
}

void CTreeListForest::HideBelowRoots() {
    for (CTreeListNode* node : m_rows)
        node->rowIndex = -1;
    // The list keeps its room, so that showing the rows again allocates nothing.
    m_rows.clear();
    for (const auto& root : m_roots) {
        root->rowIndex = RowCount();
        m_rows.push_back(root.get());
    }
}

void CTreeListForest::Fold(CTreeListNode* node) {
    if (!node) return;
    const bool showed = ShowsChildren(*node) && node->HasChildren();
    node->collapsed = 1;
    if (showed) RemoveRows(node->rowIndex + 1, EndOfSubtreeRows(node->rowIndex));
}

// Shown rows ----------------------------------------------------------------------------------------------------------

int CTreeListForest::EndOfSubtreeRows(int rowIndex) const {
    const CTreeListNode* node = NodeAt(rowIndex);
    return node ? EndOfRowsBelow(rowIndex + 1, node->level) : RowCount();
}

int CTreeListForest::EndOfRowsBelow(int first, int level) const {
    int end = first;
    while (end < RowCount() && m_rows[static_cast<std::size_t>(end)]->level > level)
        ++end;
    return end;
}

void CTreeListForest::InsertRows(int position, const std::vector<CTreeListNode*>& nodes, bool applyChecks) {
    position = std::clamp(position, 0, RowCount());
    for (CTreeListNode* n : nodes)
        n->listChecked = applyChecks ? CTreeListNode::kFromRecord : 0;
    m_rows.insert(m_rows.begin() + position, nodes.begin(), nodes.end());
    RenumberFrom(position);
}

void CTreeListForest::RemoveRows(int first, int last) {
    first = std::clamp(first, 0, RowCount());
    last = std::clamp(last, first, RowCount());
    for (int i = first; i < last; ++i)
        m_rows[static_cast<std::size_t>(i)]->rowIndex = -1;
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last);
    RenumberFrom(first);
}

void CTreeListForest::RemoveRowsOf(const CTreeListNode& node) {
    if (node.rowIndex >= 0) RemoveRows(node.rowIndex, EndOfSubtreeRows(node.rowIndex));
}

void CTreeListForest::RenumberFrom(int first) {
    for (int i = std::max(0, first); i < RowCount(); ++i)
        m_rows[static_cast<std::size_t>(i)]->rowIndex = i;
}

bool CTreeListForest::ShowsChildren(const CTreeListNode& parent) {
    const auto& list = parent.children;
    return parent.rowIndex >= 0 && parent.collapsed == 0 && (list.empty() || list.front()->rowIndex >= 0);
}
