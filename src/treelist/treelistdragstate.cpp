#include "treelist/treelistdragstate.h"

#include "treelist/treelistforest.h"
#include "treelist/treelistnode.h"

#include <utility>

void CTreeListDrag::Start(int sourceRow, CTreeListNode* node, QPixmap image, QPoint pos) {
    m_active = true;
    m_source = sourceRow;
    m_node = node;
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
    if (m_hilite && m_hilite->rowIndex < 0) m_hilite = nullptr;
}

bool CTreeListDrag::ForgetSubtree(const CTreeListNode* subtree) {
    if (m_hilite && CTreeListForest::IsInSubtree(subtree, m_hilite)) m_hilite = nullptr;
    return m_node && CTreeListForest::IsInSubtree(subtree, m_node);
}
