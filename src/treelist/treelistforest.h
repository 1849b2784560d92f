#pragma once

#include "treelist/treelistnode.h"
#include "treelist/treelistrow.h"

#include <functional>
#include <memory>
#include <vector>

// The tree-list control's data without its widget: a forest of nodes and the list of rows it shows, the nodes of
// expanded branches in pre-order. Every node in the list knows its place in it (rowIndex), and every other node
// holds -1; rows enter and leave only through InsertRows and RemoveRows, which keep that true, so a change of a
// few nodes touches only their rows and the numbers after them.
class CTreeListForest final {
public:
    // Positions for Insert: before or after the reference as its sibling, or as its last child.
    static constexpr int kAppend = 0;
    static constexpr int kInsertBefore = 1;
    static constexpr int kInsertAfter = 2;

    CTreeListForest() = default;
    CTreeListForest(const CTreeListForest&) = delete;
    CTreeListForest& operator=(const CTreeListForest&) = delete;
    ~CTreeListForest();

    // Nodes --------------------------------------------------------------------------------------------------------

    // A new last root, with its row at the end of the list (a root's check box starts clear).
    CTreeListNode* AddRoot(std::unique_ptr<CTreeListRow> row);
    // A new node next to reference or as its last child (where). Shown, it gets its row when its parent shows
    // its children; hidden, its parent ends collapsed. Null without a reference or when reference is not in its
    // parent's list.
    CTreeListNode* Insert(CTreeListNode* reference, std::unique_ptr<CTreeListRow> row, bool show, int where);
    // Places a subtree built apart (its children and collapsed states set) at index among parent's children, with
    // the rows of its shown nodes when the parent shows its children.
    CTreeListNode* InsertSubtree(CTreeListNode* parent, int index, CTreeListNode::Ptr subtree);
    // Takes node and its subtree out of the forest and their rows out of the list; null when node is not in the
    // forest.
    [[nodiscard]] CTreeListNode::Ptr Take(CTreeListNode* node);
    // Moves node with its subtree to index among parent's children (index counted after it left); its rows go
    // with it when the new parent shows its children. Refused (null) when parent lies inside the subtree or either
    // is not in the forest.
    CTreeListNode* MoveSubtree(CTreeListNode* node, CTreeListNode* parent, int index);
    // Moves parent's child at from to to among the same children; only the rows between the two places change
    // number. Answers the moved node (null when either position is outside the list).
    CTreeListNode* MoveChild(CTreeListNode* parent, int from, int to);
    // Keeps a taken subtree alive until Clear, for callers that still hold pointers into it.
    void KeepDetached(CTreeListNode::Ptr subtree);
    // Destroys every node and row.
    void Clear();
    // Empties the forest as Clear does, handing its nodes (roots and detached subtrees) to the caller.
    [[nodiscard]] std::vector<CTreeListNode::Ptr> TakeAllNodes();

    [[nodiscard]] const std::vector<CTreeListNode::Ptr>& Roots() const { return m_roots; }
    [[nodiscard]] bool IsRoot(const CTreeListNode* node) const;
    // Whether node hangs below one of the roots (a taken or detached node does not).
    [[nodiscard]] bool Contains(const CTreeListNode* node) const;
    [[nodiscard]] static bool IsInSubtree(const CTreeListNode* root, const CTreeListNode* node);
    // The node after target in a pre-order walk of start's subtree (shown nodes only, if asked); target itself
    // when there is none or target is not below start.
    [[nodiscard]] static CTreeListNode* NodeAfter(CTreeListNode* start, CTreeListNode* target, bool shownOnly);
    [[nodiscard]] int CountNodes() const;

    // Expansion ----------------------------------------------------------------------------------------------------

    // Brings a node's pending children in line with what the owner shows; called before they are first shown.
    using ChildBuilder = std::function<void(CTreeListNode&)>;
    void SetChildBuilder(ChildBuilder builder) { m_childBuilder = std::move(builder); }
    // The children of node, built by the child builder when they were pending.
    void BuildChildren(CTreeListNode& node);

    // Shows the children of node (not their own children) when it was collapsed, or when force is set; answers
    // the row of its last child, or rowIndex when no rows were added.
    int Expand(CTreeListNode* node, int rowIndex, bool force);
    // Marks node and every expanded node below it collapsed with mark and takes their rows from the list
    // (starting at firstRow when node itself has no row).
    void Collapse(CTreeListNode* node, int mark, int firstRow);
    // Shows node's branch as the collapsed states below it say (or expanding every node of it, expandAll): its
    // rows replace the ones it had. Answers the end of the branch's rows, or -1 when node has no row.
    int ShowBranch(CTreeListNode* node, bool expandAll);
    // Takes every row but the roots' out of the list; the nodes stay, numbered -1, for a caller that reshapes the
    // forest in place and shows it again with ShowBranch.
    void HideBelowRoots();
    // Marks node alone collapsed and takes the rows of its branch from the list; the nodes below keep their
    // states, as a branch built collapsed has them.
    void Fold(CTreeListNode* node);

    // Shown rows ---------------------------------------------------------------------------------------------------

    [[nodiscard]] int RowCount() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] CTreeListNode* NodeAt(int rowIndex) const {
        return rowIndex >= 0 && rowIndex < RowCount() ? m_rows[static_cast<std::size_t>(rowIndex)] : nullptr;
    }
    [[nodiscard]] static int RowOf(const CTreeListNode* node) { return node ? node->rowIndex : -1; }
    // One past the last row of the subtree whose top has row rowIndex (the end of the list without such a row).
    [[nodiscard]] int EndOfSubtreeRows(int rowIndex) const;
    // Numbers every row again; rows stay numbered after each change, so only callers that set numbers by hand
    // need it.
    void Renumber() { RenumberFrom(0); }
    // Whether parent's children have rows: it is shown and expanded, and they were shown with it.
    [[nodiscard]] static bool ShowsChildren(const CTreeListNode& parent);

private:
    // The one place rows enter the list: nodes at position, numbered from there on. A row that is shown anew
    // reads its check state from its record when asked (applyChecks), or starts clear.
    void InsertRows(int position, const std::vector<CTreeListNode*>& nodes, bool applyChecks);
    // The one place rows leave the list: [first, last), their nodes numbered -1 and the rows after renumbered.
    void RemoveRows(int first, int last);
    void RenumberFrom(int first);
    // The rows a shown node's subtree holds.
    void RemoveRowsOf(const CTreeListNode& node);
    // One past the rows from first on that lie deeper than level.
    [[nodiscard]] int EndOfRowsBelow(int first, int level) const;
    [[nodiscard]] std::vector<CTreeListNode::Ptr>& SiblingsOf(const CTreeListNode& node);
    void MarkCollapsedBelow(CTreeListNode* node, int mark);

    std::vector<CTreeListNode::Ptr> m_roots;
    std::vector<CTreeListNode::Ptr> m_detached;
    std::vector<CTreeListNode*> m_rows;
    ChildBuilder m_childBuilder;
    // The stack of the expansion walks, kept between them so that expanding or collapsing a million nodes again
    // allocates nothing (a walk that is entered again while one runs takes a stack of its own).
    std::vector<CTreeListNode*> m_walkStack;
};
