#pragma once

#include <QPixmap>
#include <QPoint>

class CTreeListNode;

// What the tree-list control knows about a row drag in progress: the dragged node and the row it started from,
// the row under the cursor and the highlighted one, and the image that follows the cursor. The widget owns the
// timer and the mouse grab; this holds no QObject, so its rules are tested without a widget.
class CTreeListDrag final {
public:
    // A drag of node, shown at row sourceRow, whose image starts at pos.
    void Start(int sourceRow, CTreeListNode* node, QPixmap image, QPoint pos);
    // No drag: every field back to its empty value.
    void Reset();

    [[nodiscard]] bool Active() const { return m_active; }
    [[nodiscard]] CTreeListNode* Node() const { return m_node; }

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

    // A highlighted node whose row went is no longer highlighted.
    void ForgetHiddenRows();
    // Before subtree is destroyed: drops a highlight inside it and answers whether the dragged node is inside
    // it, in which case the drag must be cancelled.
    [[nodiscard]] bool ForgetSubtree(const CTreeListNode* subtree);

private:
    bool m_active = false;
    int m_source = -1;
    int m_target = -1;
    CTreeListNode* m_node = nullptr;
    CTreeListNode* m_hilite = nullptr;
    QPixmap m_image;
    QPoint m_pos;
    bool m_imageShown = false;
};
