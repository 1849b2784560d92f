// The selected rows of the tree-list control: one focused row among any number of selected ones.
#include "treelist/treelistctrl.h"

#include "data/xmlitem.h"

#include <algorithm>

namespace {

// Past this many changed rows one repaint of the viewport is cheaper than one per row.
constexpr std::size_t kRowRepaintLimit = 64;

} // namespace

xml_item* CTreeListCtrl::GetSelectedItem() const {
    return m_selected ? m_selected->row->item : nullptr;
}

bool CTreeListCtrl::IsRowSelected(int rowIndex) const {
    return IsNodeSelected(GetNode(rowIndex));
}

// The node's flag and its place in m_selection change together. The early return keeps a node from
// entering the list twice, so the list's size is the number of selected rows.
void CTreeListCtrl::MarkSelected(CTreeListNode* node) {
    if (node->selected) return;
    node->selected = true;
    m_selection.push_back(node);
}

// Focus and anchor go with the marks, so a caller that wants to keep either copies it first, as
// SelectRangeTo does with the anchor.
void CTreeListCtrl::DropSelectionMarks() {
    for (CTreeListNode* node : m_selection)
        node->selected = false;
    m_selection.clear();
    m_selected = nullptr;
    m_anchor = nullptr;
}

// Has to run before DropSelectionMarks empties the list, or the rows that lose their mark would
// not be redrawn.
void CTreeListCtrl::RepaintSelection() {
    if (m_selection.size() > kRowRepaintLimit) {
        viewport()->update();
        return;
    }
    for (const CTreeListNode* node : m_selection)
        RedrawRow(node->rowIndex);
}

void CTreeListCtrl::SelectRow(int rowIndex) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node) return;
    // Taken before the marks are dropped. With rows 2 and 5 selected and the focus on 5, choosing
    // 5 still counts as a move, because two selected rows become one.
    const bool moved = node != m_selected || m_selection.size() != 1;
    RepaintSelection();
    DropSelectionMarks();
    MarkSelected(node);
    m_selected = node;
    m_anchor = node;
    RedrawRow(rowIndex);
    if (!moved) return;
    AnnounceSelection();
    OnSelectionChanged();
}

// Unlike SelectRow, this neither announces the change nor calls OnSelectionChanged.
void CTreeListCtrl::ClearSelection() {
    if (m_selection.empty()) return;
    RepaintSelection();
    DropSelectionMarks();
}

void CTreeListCtrl::ToggleRowSelection(int rowIndex) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node) return;
    if (!node->selected) {
        MarkSelected(node);
        m_selected = node;
    } else if (m_selection.size() > 1) {
        // The size check above keeps the last selected row selected. Erasing comes before the
        // focus moves, so back() cannot return the row just taken out.
        node->selected = false;
        std::erase(m_selection, node);
        // The focus goes to the row selected last among those left.
        if (m_selected == node) m_selected = m_selection.back();
    }
    m_anchor = node->selected ? node : m_selected;
    RedrawRow(rowIndex);
    AnnounceSelectionToggle(node);
    OnSelectionChanged();
}

void CTreeListCtrl::SelectRangeTo(int rowIndex) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node) return;
    // An anchor with a negative rowIndex cannot bound a range, so the focused row stands in for
    // it, or else the target itself.
    CTreeListNode* anchor = m_anchor && m_anchor->rowIndex >= 0 ? m_anchor : (m_selected ? m_selected : node);
    const int first = std::min(anchor->rowIndex, rowIndex);
    const int last = std::max(anchor->rowIndex, rowIndex);
    RepaintSelection();
    DropSelectionMarks();
    m_selection.reserve(static_cast<std::size_t>(last - first + 1));
    for (int r = first; r <= last; ++r)
        MarkSelected(GetNode(r));
    m_selected = node;
    // Putting the anchor back lets the next range turn around it: from anchor 5, row 2 selects 2
    // to 5, and row 8 afterwards selects 5 to 8.
    m_anchor = anchor;
    RepaintSelection();
    AnnounceSelectionReset();
    OnSelectionChanged();
}

void CTreeListCtrl::SelectRowsFrom(int first) {
    const int count = GetItemCount();
    if (first < 0 || first >= count) return;
    CTreeListNode* focus = m_selected && m_selected->rowIndex >= first ? m_selected : GetNode(first);
    DropSelectionMarks();
    m_selection.reserve(static_cast<std::size_t>(count - first));
    for (int r = first; r < count; ++r)
        MarkSelected(GetNode(r));
    m_selected = focus;
    m_anchor = focus;
    viewport()->update();
    AnnounceSelectionReset();
    OnSelectionChanged();
}

void CTreeListCtrl::SelectNodes(const std::vector<CTreeListNode*>& nodes, CTreeListNode* focus) {
    RepaintSelection();
    DropSelectionMarks();
    m_selection.reserve(nodes.size());
    for (CTreeListNode* node : nodes)
        if (node && node->rowIndex >= 0) MarkSelected(node);
    // Tested after the new marks are set, so a focus that did not get one gives way to the first
    // marked node, or to null when there is none.
    m_selected = focus && focus->selected ? focus : (m_selection.empty() ? nullptr : m_selection.front());
    m_anchor = m_selected;
    RepaintSelection();
    AnnounceSelectionReset();
    OnSelectionChanged();
}

void CTreeListCtrl::FocusSelectedRow(int rowIndex) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node || !node->selected || node == m_selected) return;
    if (m_selected) RedrawRow(m_selected->rowIndex);
    m_selected = node;
    m_anchor = node;
    RedrawRow(rowIndex);
    AnnounceSelection();
    OnSelectionChanged();
}

// Expects nodes that lost their mark to be out of m_selection already, since back() becomes the
// focus untested. The anchor is settled last because it falls back on the focus.
void CTreeListCtrl::RefocusAfterLoss() {
    if (m_anchor && !m_anchor->selected) m_anchor = nullptr;
    if (m_selected && !m_selected->selected) m_selected = nullptr;
    if (!m_selected && !m_selection.empty()) m_selected = m_selection.back();
    if (!m_anchor) m_anchor = m_selected;
}

namespace {

bool CarriedByAncestor(const CTreeListNode& node) {
    for (const CTreeListNode* up = node.parent; up; up = up->parent)
        if (up->selected) return true;
    return false;
}

} // namespace

// A node below a selected ancestor is skipped, so a parent selected with its child counts once. An
// empty selection gives true.
bool CTreeListCtrl::SelectedTopNodesShareParent() const {
    const CTreeListNode* parent = nullptr;
    bool first = true;
    for (const CTreeListNode* node : m_selection) {
        if (CarriedByAncestor(*node)) continue;
        if (!first && node->parent != parent) return false;
        parent = node->parent;
        first = false;
    }
    return true;
}

std::vector<CTreeListNode*> CTreeListCtrl::SelectedTopNodes() const {
    std::vector<CTreeListNode*> tops;
    tops.reserve(m_selection.size());
    for (CTreeListNode* node : m_selection)
        if (!CarriedByAncestor(*node)) tops.push_back(node);
    // Shown rows are numbered in document order.
    std::sort(tops.begin(), tops.end(),
              [](const CTreeListNode* a, const CTreeListNode* b) { return a->rowIndex < b->rowIndex; });
    return tops;
}

std::vector<xml_item*> CTreeListCtrl::SelectedTopItems() const {
    std::vector<xml_item*> items;
    for (const CTreeListNode* node : SelectedTopNodes())
        if (node->row && node->row->item) items.push_back(node->row->item);
    return items;
}

// Shift wins over Control, and without a focused row both act as a plain click. A plain click on
// the only selected row changes and announces nothing.
void CTreeListCtrl::SelectByClick(int rowIndex, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (shift && m_selected)
        SelectRangeTo(rowIndex);
    else if (control && m_selected)
        ToggleRowSelection(rowIndex);
    else if (!IsRowSelected(rowIndex) || SelectedCount() != 1)
        SelectRow(rowIndex);
}

// Does nothing here; the selecting methods call it last, when marks, focus and anchor are settled.
void CTreeListCtrl::OnSelectionChanged() {}
