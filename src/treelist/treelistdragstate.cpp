/*
 * Holds the state of one row drag as plain node pointers it does not own, so the control calls
 * ForgetHiddenRows after rows go and ForgetSubtree before nodes do.
 */
#include "treelist/treelistdragstate.h"

#include "treelist/treelistforest.h"
#include "treelist/treelistnode.h"

#include <algorithm>
#include <utility>

void CTreeListDrag::Start(int sourceRow, CTreeListNode* node, QPixmap image, QPoint pos) {
    Start(sourceRow, std::vector<CTreeListNode*>{node}, std::move(image), pos);
}

void CTreeListDrag::Start(int sourceRow, std::vector<CTreeListNode*> nodes, QPixmap image, QPoint pos) {
    // Handled and cancelled marks are not cleared here, so Reset must come between two drags.
    m_active = true;
    m_source = sourceRow;
    m_nodes = std::move(nodes);
    m_image = std::move(image);
    m_pos = pos;
    m_imageShown = true;
}

void CTreeListDrag::Reset() {
    *this = CTreeListDrag();
}

CTreeListNode* CTreeListDrag::SetHilite(CTreeListNode* node) {
    return std::exchange(m_hilite, node);
}

void CTreeListDrag::ForgetHiddenRows() {
    // A rowIndex of -1 means no row; m_nodes stays, since a node hidden by a collapse still
    // exists.
    if (m_hilite && m_hilite->rowIndex < 0) m_hilite = nullptr;
    if (m_place.node && m_place.node->rowIndex < 0) m_place = {};
}

bool CTreeListDrag::ForgetSubtree(const CTreeListNode* subtree) {
    if (m_hilite && CTreeListForest::IsInSubtree(subtree, m_hilite)) m_hilite = nullptr;
    if (m_place.node && CTreeListForest::IsInSubtree(subtree, m_place.node)) m_place = {};
    // Only asks: m_nodes keeps its pointers, and the caller acts on true.
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [subtree](const CTreeListNode* node) { return CTreeListForest::IsInSubtree(subtree, node); });
}
