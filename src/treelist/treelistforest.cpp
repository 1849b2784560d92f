#include "treelist/treelistctrl.h"

#include "data/treewalk.h"
#include "data/xmlitem.h"

#include <algorithm>

// The node forest of the control and the rows it shows: inserting, removing, expanding and collapsing nodes.

CTreeListNode* CTreeListCtrl::AddRootNode(std::unique_ptr<CTreeListRow> row) {
    auto node = std::make_unique<CTreeListNode>(std::move(row));
    CTreeListNode* raw = node.get();
    raw->level = 1;
    m_roots.push_back(std::move(node));
    // A root's check state is not taken from its record.
    InsertRows(GetItemCount(), {raw}, /*applyChecks=*/false);
    AfterRowsChanged();
    return raw;
}

CTreeListNode* CTreeListCtrl::InsertNode(CTreeListNode* reference, std::unique_ptr<CTreeListRow> row, bool show,
                                         int where) {
    if (!reference) return nullptr;
    auto node = std::make_unique<CTreeListNode>(std::move(row));
    CTreeListNode* raw = node.get();
    const bool sibling = where == kInsertBefore || where == kInsertAfter;
    CTreeListNode* parent = sibling ? reference->parent : reference;
    std::vector<CTreeListNode::Ptr>& list = parent ? parent->children : m_roots;
    auto at = list.end();
    if (sibling) {
        at = std::find_if(list.begin(), list.end(), [reference](const auto& p) { return p.get() == reference; });
        if (at == list.end()) return nullptr;
        if (where == kInsertAfter) ++at;
    }
    // Rows the parent shows for its other children before this one joins them.
    const bool parentShowsChildren =
        parent ? parent->rowIndex >= 0 && parent->collapsed == 0 && (list.empty() || list.front()->rowIndex >= 0)
               : true;
    raw->parent = parent;
    raw->level = parent ? parent->level + 1 : 1;
    at = list.insert(at, std::move(node));

    if (!show) {
        // A hidden child means a collapsed parent; its other children's rows go too, so that no branch is half shown.
        if (parent) {
            if (parentShowsChildren && parent->collapsed == 0) CollapseRows(parent, 1, parent->rowIndex + 1);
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
        position = parent->rowIndex < 0 ? GetItemCount() : EndOfSubtreeRows(parent->rowIndex);
    InsertRows(position, {raw}, /*applyChecks=*/true);
    AfterRowsChanged();
    return raw;
}

CTreeListNode* CTreeListCtrl::InsertSubtree(CTreeListNode* parent, int index, CTreeListNode::Ptr subtree) {
    if (!parent || !subtree) return nullptr;
    std::vector<CTreeListNode::Ptr>& list = parent->children;
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    const bool parentShowsChildren =
        parent->rowIndex >= 0 && parent->collapsed == 0 && (list.empty() || list.front()->rowIndex >= 0);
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
    if (shown.empty()) return top;
    const int position =
        index == 0 ? parent->rowIndex + 1 : EndOfSubtreeRows(list[static_cast<std::size_t>(index) - 1]->rowIndex);
    InsertRows(position, shown, /*applyChecks=*/true);
    AfterRowsChanged();
    return top;
}

void CTreeListCtrl::SetRow(CTreeListNode* node, std::unique_ptr<CTreeListRow> row, bool refresh) {
    if (!node || !row) return;
    node->row = std::move(row);
    if (refresh) RefreshRowTexts(node);
}

namespace {

// The node at position in list, moving position on to the next one (-1 after the last or outside the list).
CTreeListNode* NextInList(const std::vector<CTreeListNode::Ptr>& list, int& position) {
    const int count = static_cast<int>(list.size());
    if (position < 0 || position >= count) {
        position = -1;
        return nullptr;
    }
    CTreeListNode* node = list[static_cast<std::size_t>(position)].get();
    position = position + 1 < count ? position + 1 : -1;
    return node;
}

} // namespace

CTreeListNode* CTreeListCtrl::GetNextRoot(int& position) const {
    return NextInList(m_roots, position);
}

CTreeListNode* CTreeListCtrl::GetNextChild(const CTreeListNode* node, int& position) {
    return NextInList(node->children, position);
}

int CTreeListCtrl::FindRowIndex(const CTreeListNode* node) const {
    // Row numbers are kept current after every change, and a node without a row holds -1.
    return node ? node->rowIndex : -1;
}

bool CTreeListCtrl::IsRootNode(const CTreeListNode* node) const {
    return node && std::any_of(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
}

void CTreeListCtrl::ForgetNodes(const CTreeListNode* subtree) {
    if (m_selected && IsInSubtree(subtree, m_selected)) m_selected = nullptr;
    if (m_dropHilite && IsInSubtree(subtree, m_dropHilite)) m_dropHilite = nullptr;
    if (m_dragNode && IsInSubtree(subtree, m_dragNode)) CancelDrag();
}

void CTreeListCtrl::RemoveRootNode(CTreeListNode* node) {
    const auto it = std::find_if(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
    if (it == m_roots.end()) return;
    EndEditing();
    // Rows of a destroyed node would point nowhere, so they leave with it.
    if (node->rowIndex >= 0) RemoveRows(node->rowIndex, EndOfSubtreeRows(node->rowIndex));
    ForgetNodes(node);
    m_roots.erase(it);
    ++m_generation;
    AfterRowsChanged();
}

bool CTreeListCtrl::RemoveNode(CTreeListNode* node, bool destroy) {
    if (!node) return false;
    const CTreeListNode* top = node;
    while (top->parent)
        top = top->parent;
    if (!IsRootNode(top)) return false;
    if (!node->parent) {
        if (destroy) {
            RemoveRootNode(node);
            return true;
        }
    }
    EndEditing();
    if (node->rowIndex >= 0) RemoveRows(node->rowIndex, EndOfSubtreeRows(node->rowIndex));
    ForgetNodes(node);
    CTreeListNode::Ptr owned;
    if (node->parent) {
        owned = node->parent->TakeChild(node);
    } else {
        const auto it = std::find_if(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
        owned = std::move(*it);
        m_roots.erase(it);
    }
    if (destroy) {
        owned.reset();
        ++m_generation;
    } else {
        m_detached.push_back(std::move(owned));
    }
    AfterRowsChanged();
    return true;
}

int CTreeListCtrl::ExpandNode(CTreeListNode* node, int rowIndex, bool force) {
    if (!node || !(node->HasChildren() && (node->collapsed || force))) return rowIndex;
    const bool hadRows = node->collapsed == 0 && node->children.front()->rowIndex >= 0;
    node->collapsed = 0;
    if (node->rowIndex < 0 || hadRows) return rowIndex;
    std::vector<CTreeListNode*> nodes;
    nodes.reserve(node->children.size());
    for (const auto& child : node->children)
        nodes.push_back(child.get());
    InsertRows(node->rowIndex + 1, nodes, /*applyChecks=*/true);
    AfterRowsChanged();
    return nodes.back()->rowIndex;
}

void CTreeListCtrl::MarkCollapsedBelow(CTreeListNode* node, int mark) {
    // Every expanded node of the branch is marked, as if each were collapsed in turn. Its own loop rather than
    // WalkPreOrder: the walk made BM_CollapseTop (100,000 nodes) 10 to 30 % slower in every comparison run, and the
    // order of the visits does not matter here.
    std::vector<CTreeListNode*> stack{node};
    while (!stack.empty()) {
        CTreeListNode* n = stack.back();
        stack.pop_back();
        if (n->collapsed || n->children.empty()) continue;
        n->collapsed = mark;
        for (const auto& child : n->children)
            stack.push_back(child.get());
    }
}

void CTreeListCtrl::CollapseRows(CTreeListNode* node, int mark, int firstRow) {
    if (!node || node->collapsed || !node->HasChildren()) return;
    EndEditing();
    MarkCollapsedBelow(node, mark);
    const int first = node->rowIndex >= 0 ? node->rowIndex + 1 : firstRow;
    if (first < 0 || first > GetItemCount()) return;
    int last = first;
    while (last < GetItemCount() && m_rows[static_cast<std::size_t>(last)]->level > node->level)
        ++last;
    if (last > first) RemoveRows(first, last);
}

void CTreeListCtrl::CollapseNode(CTreeListNode* node) {
    if (!node || !node->HasChildren()) return;
    CollapseRows(node, 1, node->rowIndex + 1);
    AfterRowsChanged();
}

void CTreeListCtrl::ExpandAll(CTreeListNode* node, int& lastRow) {
    if (!node || !node->HasChildren()) return;
    // One walk over the branch instead of one list insert per node keeps this linear.
    ShowBranch(node, /*expandAll=*/true, lastRow);
}

void CTreeListCtrl::RestoreExpansion(CTreeListNode* node, int& lastRow) {
    if (!node || !node->HasChildren()) return;
    ShowBranch(node, /*expandAll=*/false, lastRow);
}

void CTreeListCtrl::ShowBranch(CTreeListNode* node, bool expandAll, int& lastRow) {
    node->collapsed = 0;
    const int first = node->rowIndex + 1;
    const int last = node->rowIndex >= 0 ? EndOfSubtreeRows(node->rowIndex) : first;
    // Rows shown before are marked, so that they keep their check state and the ones left over can be told.
    constexpr int kWasShown = -2;
    std::vector<CTreeListNode*> wasShown(m_rows.begin() + first, m_rows.begin() + last);
    for (CTreeListNode* n : wasShown)
        n->rowIndex = kWasShown;
    const bool numbered = node->rowIndex >= 0;
    // A branch at the end of the list (the usual case for a freshly built tree) is written straight into it.
    m_rows.erase(m_rows.begin() + std::min<int>(first, GetItemCount()),
                 m_rows.begin() + std::min<int>(last, GetItemCount()));
    const bool atEnd = numbered && first == GetItemCount();
    std::vector<CTreeListNode*> middle;
    std::vector<CTreeListNode*>& shown = atEnd ? m_rows : middle;
    const int base = atEnd ? 0 : first;
    WalkPreOrder(*node, [&](CTreeListNode& n, std::size_t depth) {
        if (depth == 0) return WalkStep::kContinue;
        if (numbered) {
            if (n.rowIndex != kWasShown) n.listChecked = CTreeListNode::kFromRecord;
            n.rowIndex = base + static_cast<int>(shown.size());
            shown.push_back(&n);
        }
        if (expandAll && n.HasChildren()) n.collapsed = 0;
        return n.collapsed ? WalkStep::kSkipChildren : WalkStep::kContinue;
    });
    if (!numbered) return;
    if (!atEnd) m_rows.insert(m_rows.begin() + first, middle.begin(), middle.end());
    const int end = atEnd ? GetItemCount() : first + static_cast<int>(middle.size());
    RenumberFrom(end);
    // Rows that were shown and are not any more.
    for (CTreeListNode* n : wasShown)
        if (n->rowIndex == kWasShown) n->rowIndex = -1;
    if (m_selected && m_selected->rowIndex < 0) m_selected = nullptr;
    if (m_dropHilite && m_dropHilite->rowIndex < 0) m_dropHilite = nullptr;
    AfterRowsChanged();
    if (end > first) lastRow = end - 1;
}

void CTreeListCtrl::RemoveNodeAndRows(CTreeListNode* node, int rowIndex) {
    if (!node) return;
    EndEditing();
    const int r = node->rowIndex >= 0 ? node->rowIndex : rowIndex;
    if (node->rowIndex >= 0) RemoveRows(node->rowIndex, EndOfSubtreeRows(node->rowIndex));
    if (node->parent)
        RemoveNode(node, /*destroy=*/true);
    else
        RemoveRootNode(node);
    if (r >= 1 && GetItemCount() > 0) SelectRow(std::min(r, GetItemCount() - 1));
    AfterRowsChanged();
}

void CTreeListCtrl::DeleteAllNodes() {
    EndEditing();
    CancelDrag();
    m_rows.clear();
    m_selected = nullptr;
    m_dropHilite = nullptr;
    m_roots.clear();
    m_detached.clear();
    ++m_generation;
    AfterRowsChanged();
}

void CTreeListCtrl::RenumberRows() {
    RenumberFrom(0);
}

void CTreeListCtrl::RefreshRowTexts(CTreeListNode* node) {
    if (node && node->rowIndex >= 0) RedrawRow(node->rowIndex);
}

void CTreeListCtrl::RedrawRow(int rowIndex) {
    if (rowIndex < 0) return;
    viewport()->update(RowRect(rowIndex).adjusted(-1, -1, 1, 1).intersected(viewport()->rect()));
}

CTreeListNode* CTreeListCtrl::FindNodeAfter(CTreeListNode* start, CTreeListNode* target, bool /*reset*/,
                                            bool shownOnly) const {
    if (!start || !target || !IsInSubtree(start, target)) return target;
    if (shownOnly) {
        // A node inside a collapsed branch is not visited by a walk of the shown nodes.
        for (const CTreeListNode* a = target->parent; a && a != start->parent; a = a->parent)
            if (a->collapsed && IsInSubtree(start, a) && a != target) return target;
    }
    if (target->HasChildren() && !(shownOnly && target->collapsed)) return target->children.front().get();
    for (const CTreeListNode* n = target; n != start; n = n->parent) {
        const CTreeListNode* p = n->parent;
        const int index = n->IndexInParent();
        if (index + 1 < static_cast<int>(p->children.size()))
            return p->children[static_cast<std::size_t>(index) + 1].get();
    }
    return target;
}

bool CTreeListCtrl::IsInSubtree(const CTreeListNode* root, const CTreeListNode* node) {
    for (; node; node = node->parent)
        if (node == root) return true;
    return false;
}

int CTreeListCtrl::CountNodes() const {
    int count = 0;
    for (const auto& root : m_roots)
        WalkPreOrder(static_cast<const CTreeListNode&>(*root), [&count](const CTreeListNode&) { ++count; });
    return count;
}
