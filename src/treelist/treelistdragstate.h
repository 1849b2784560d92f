#pragma once

#include "treelist/treelistdropplace.h"

#include <QPixmap>
#include <QPoint>

#include <vector>

class CTreeListNode;

// What the tree-list control knows about a row drag: as its source, the dragged nodes and the row the drag
// started from, and whether a drop took them here or Escape cancelled it; as a drop target, the row under the
// cursor, the place a drop would take and the highlighted row. The widget owns the timer and the QDrag; this holds
// no QObject, so its rules are tested without a widget.
class CTreeListDrag final {
public:
    // A drag of node, shown at row sourceRow, whose image starts at pos.
    void Start(int sourceRow, CTreeListNode* node, QPixmap image, QPoint pos);
    // A drag of nodes (in document order; the first one shown at sourceRow).
    void Start(int sourceRow, std::vector<CTreeListNode*> nodes, QPixmap image, QPoint pos);
    // No drag: every field back to its empty value.
    void Reset();

    [[nodiscard]] bool Active() const { return m_active; }
    [[nodiscard]] CTreeListNode* Node() const { return m_nodes.empty() ? nullptr : m_nodes.front(); }
    [[nodiscard]] const std::vector<CTreeListNode*>& Nodes() const { return m_nodes; }

    // A drop in this control (or another view of the same items) moved the dragged items itself: the source has
    // nothing left to do when the drag ends.
    [[nodiscard]] bool Handled() const { return m_handled; }
    void SetHandled() { m_handled = true; }
    // Escape ended the drag: no drop is taken from it any more.
    [[nodiscard]] bool Cancelled() const { return m_cancelled; }
    void SetCancelled() { m_cancelled = true; }

    // Where a drop over this control would land now (drawn as an insertion line or a highlighted row).
    [[nodiscard]] const TreeListDropPlace& Place() const { return m_place; }
    void SetPlace(const TreeListDropPlace& place) { m_place = place; }

    // The row the dragged node has now; rows move under a drag when a hovered branch opens.
    [[nodiscard]] int Source() const { return m_source; }
    void SetSource(int row) { m_source = row; }
    // The row under the cursor, or -1.
    [[nodiscard]] int Target() const { return m_target; }
    void SetTarget(int row) { m_target = row; }

    [[nodiscard]] CTreeListNode* Hilite() const { return m_hilite; }
    // Answers the node that was highlighted before.
    CTreeListNode* SetHilite(CTreeListNode* node);

    [[nodiscard]] const QPixmap& Image() const { return m_image; }
    [[nodiscard]] QPoint Pos() const { return m_pos; }
    void SetPos(QPoint pos) { m_pos = pos; }
    // The image is hidden while the rows under it scroll or open, so that no stale copy is painted.
    [[nodiscard]] bool ImageShown() const { return m_imageShown && !m_image.isNull(); }
    void ShowImage(bool shown) { m_imageShown = shown; }

    // A highlighted node (or drop place) whose row went is no longer highlighted.
    void ForgetHiddenRows();
    // Before subtree is destroyed: drops a highlight and a drop place inside it and answers whether a dragged
    // node is inside it, in which case the drag must be cancelled.
    [[nodiscard]] bool ForgetSubtree(const CTreeListNode* subtree);

private:
    bool m_active = false;
    bool m_handled = false;
    bool m_cancelled = false;
    int m_source = -1;
    int m_target = -1;
    std::vector<CTreeListNode*> m_nodes;
    TreeListDropPlace m_place;
    CTreeListNode* m_hilite = nullptr;
    QPixmap m_image;
    QPoint m_pos;
    bool m_imageShown = false;
};
