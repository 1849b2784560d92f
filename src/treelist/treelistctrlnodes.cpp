#include "treelist/treelistctrl.h"

#include "data/xmlitem.h"

#include <algorithm>

// The control's node operations: the forest changes the nodes and rows; the control ends an edit that the change
// would strand, lets go of rows that went and repaints.

CTreeListNode* CTreeListCtrl::AddRootNode(std::unique_ptr<CTreeListRow> row) {
    const int before = GetItemCount();
    CTreeListNode* node = m_forest.AddRoot(std::move(row));
    AfterRowsChanged();
    AnnounceRowCountChange(node ? node->rowIndex : -1, before);
    return node;
}

CTreeListNode* CTreeListCtrl::InsertNode(CTreeListNode* reference, std::unique_ptr<CTreeListRow> row, bool show,
                                         int where) {
    if (!reference) return nullptr;
    // A hidden insert under a parent that shows its children collapses it, and its rows go with the edit in them.
    CTreeListNode* parent = where == kInsertBefore || where == kInsertAfter ? reference->parent : reference;
    const bool hides = !show && parent && CTreeListForest::ShowsChildren(*parent);
    if (hides) EndEditing();
    const int before = GetItemCount();
    const int parentWasCollapsed = parent ? parent->collapsed : 0;
    CTreeListNode* node = m_forest.Insert(reference, std::move(row), show, where);
    if (hides) {
        ForgetHiddenRows();
        AnnounceRowCountChange(parent->rowIndex + 1, before);
        AnnounceExpansion(parent, parentWasCollapsed);
    }
    if (node && node->rowIndex >= 0) {
        AfterRowsChanged();
        AnnounceRowCountChange(node->rowIndex, before);
    }
    return node;
}

CTreeListNode* CTreeListCtrl::InsertSubtree(CTreeListNode* parent, int index, CTreeListNode::Ptr subtree) {
    const int before = GetItemCount();
    CTreeListNode* top = m_forest.InsertSubtree(parent, index, std::move(subtree));
    if (top && top->rowIndex >= 0) {
        AfterRowsChanged();
        AnnounceRowCountChange(top->rowIndex, before);
    }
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
    return NextInList(GetRoots(), position);
}

CTreeListNode* CTreeListCtrl::GetNextChild(const CTreeListNode* node, int& position) {
    return NextInList(node->children, position);
}

int CTreeListCtrl::FindRowIndex(const CTreeListNode* node) const {
    // Row numbers are kept current after every change, and a node without a row holds -1.
    return CTreeListForest::RowOf(node);
}

bool CTreeListCtrl::IsRootNode(const CTreeListNode* node) const {
    return m_forest.IsRoot(node);
}

void CTreeListCtrl::ForgetHiddenRows() {
    if (m_selected && m_selected->rowIndex < 0) m_selected = nullptr;
    if (m_selection.size() == 1 && !m_selected) DropSelectionMarks();
    if (m_selection.size() > 1) {
        std::erase_if(m_selection, [](CTreeListNode* node) {
            if (node->rowIndex >= 0) return false;
            node->selected = false;
            return true;
        });
        RefocusAfterLoss();
    }
    m_drag.ForgetHiddenRows();
}

void CTreeListCtrl::ForgetNodes(const CTreeListNode* subtree) {
    OnNodesRemoved(subtree);
    // A lone selected row is checked in one step, as before there were several.
    if (m_selection.size() == 1 && IsInSubtree(subtree, m_selection.front())) DropSelectionMarks();
    if (m_selection.size() > 1) {
        std::erase_if(m_selection, [subtree](CTreeListNode* node) {
            if (!IsInSubtree(subtree, node)) return false;
            node->selected = false;
            return true;
        });
        RefocusAfterLoss();
    }
    if (m_drag.ForgetSubtree(subtree)) CancelDrag();
}

void CTreeListCtrl::RemoveRootNode(CTreeListNode* node) {
    if (IsRootNode(node)) RemoveNode(node, /*destroy=*/true);
}

bool CTreeListCtrl::RemoveNode(CTreeListNode* node, bool destroy) {
    if (!m_forest.Contains(node)) return false;
    EndEditing();
    // Nothing may point into the subtree once it is gone: rows of a destroyed node would point nowhere.
    ForgetNodes(node);
    const int first = node->rowIndex;
    const int before = GetItemCount();
    CTreeListNode::Ptr owned = m_forest.Take(node);
    if (destroy) {
        owned.reset();
        ++m_generation;
    } else {
        m_forest.KeepDetached(std::move(owned));
    }
    AfterRowsChanged();
    AnnounceRowCountChange(first, before);
    return true;
}

int CTreeListCtrl::ExpandNode(CTreeListNode* node, int rowIndex, bool force) {
    const int before = GetItemCount();
    const int wasCollapsed = node ? node->collapsed : 0;
    const int last = m_forest.Expand(node, rowIndex, force);
    if (GetItemCount() != before) AfterRowsChanged();
    if (node) {
        AnnounceRowCountChange(node->rowIndex + 1, before);
        AnnounceExpansion(node, wasCollapsed);
    }
    return last;
}

void CTreeListCtrl::CollapseRows(CTreeListNode* node, int mark, int firstRow) {
    if (!node || node->collapsed || !node->HasChildren()) return;
    EndEditing();
    const int before = GetItemCount();
    m_forest.Collapse(node, mark, firstRow);
    ForgetHiddenRows();
    AnnounceRowCountChange(firstRow, before);
    AnnounceExpansion(node, 0);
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
    const int first = node->rowIndex + 1;
    const int before = GetItemCount();
    const int wasCollapsed = node->collapsed;
    const int end = m_forest.ShowBranch(node, expandAll);
    if (end < 0) return;
    ForgetHiddenRows();
    AfterRowsChanged();
    // The branch's block of rows is replaced: what was shown under the node goes, what is shown now comes.
    if (first > 0) {
        const int shown = std::max(0, end - first);
        const int wasShown = shown - (GetItemCount() - before);
        AnnounceRowCountChange(first, GetItemCount() + wasShown);
        AnnounceRowCountChange(first, GetItemCount() - shown);
        AnnounceExpansion(node, wasCollapsed);
    }
    if (end > first) lastRow = end - 1;
}

void CTreeListCtrl::RemoveNodeAndRows(CTreeListNode* node, int rowIndex) {
    if (!node) return;
    EndEditing();
    const int r = node->rowIndex >= 0 ? node->rowIndex : rowIndex;
    RemoveNode(node, /*destroy=*/true);
    // The next row takes the selection of a row that went; other selected rows keep theirs.
    if (r >= 1 && GetItemCount() > 0 && m_selection.empty()) SelectRow(std::min(r, GetItemCount() - 1));
    AfterRowsChanged();
}

void CTreeListCtrl::HideRowsForReshape() {
    EndEditing();
    CancelDrag();
    DropSelectionMarks();
    m_drag.SetHilite(nullptr);
    // Nodes may be destroyed from here on without being told one by one.
    OnNodesRemoved(nullptr);
    m_forest.HideBelowRoots();
    ++m_generation;
    AfterRowsChanged();
    AnnounceRowsReset();
}

CTreeListNode* CTreeListCtrl::MoveChildNode(CTreeListNode* parent, int from, int to) {
    const CTreeListNode* node =
        parent && from >= 0 && from < static_cast<int>(parent->children.size())
            ? parent->children[static_cast<std::size_t>(from)].get()
            : nullptr;
    const int oldRow = node ? node->rowIndex : -1;
    const int rows = oldRow >= 0 ? m_forest.EndOfSubtreeRows(oldRow) - oldRow : 0;
    // An editor stays on its cell's row; a drag would drop where the rows no longer are.
    if (rows > 0 && from != to) {
        EndEditing();
        CancelDrag();
    }
    CTreeListNode* moved = m_forest.MoveChild(parent, from, to);
    if (!moved || rows == 0 || from == to) return moved;
    AfterRowsChanged();
    AnnounceRowsMoved(oldRow, moved->rowIndex, rows);
    return moved;
}

void CTreeListCtrl::FoldNode(CTreeListNode* node) {
    if (!node) return;
    const int wasCollapsed = node->collapsed;
    const int before = GetItemCount();
    if (CTreeListForest::ShowsChildren(*node) && node->HasChildren()) EndEditing();
    m_forest.Fold(node);
    if (GetItemCount() == before) return;
    ForgetHiddenRows();
    AfterRowsChanged();
    AnnounceRowCountChange(node->rowIndex + 1, before);
    AnnounceExpansion(node, wasCollapsed);
}

void CTreeListCtrl::DeleteAllNodes() {
    EndEditing();
    CancelDrag();
    DropSelectionMarks();
    m_drag.SetHilite(nullptr);
    OnNodesRemoved(nullptr);
    m_forest.Clear();
    ++m_generation;
    AfterRowsChanged();
    AnnounceRowsReset();
}

void CTreeListCtrl::RenumberRows() {
    m_forest.Renumber();
    // Rows changed places, so whatever a reader holds by row number is stale.
    AnnounceRowsReset();
}

void CTreeListCtrl::RefreshRowTexts(CTreeListNode* node) {
    if (node && node->rowIndex >= 0) {
        RedrawRow(node->rowIndex);
        AnnounceRowText(node->rowIndex);
    }
}

void CTreeListCtrl::RedrawRow(int rowIndex) {
    if (rowIndex < 0) return;
    viewport()->update(RowRect(rowIndex).adjusted(-1, -1, 1, 1).intersected(viewport()->rect()));
}

CTreeListNode* CTreeListCtrl::FindNodeAfter(CTreeListNode* start, CTreeListNode* target, bool /*reset*/,
                                            bool shownOnly) const {
    return CTreeListForest::NodeAfter(start, target, shownOnly);
}
