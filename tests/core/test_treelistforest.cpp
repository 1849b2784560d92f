// The tree-list forest without a widget: nodes, levels, expansion and the list of shown rows.
#include "treelist/treelistforest.h"

#include "data/treewalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Makes the record a node takes over. The check state is stored as a number, 1 or 0, and is what a
// newly shown row may read its own state from.
std::unique_ptr<CTreeListRow> Row(const std::string& label, bool checked = false) {
    auto row = std::make_unique<CTreeListRow>();
    row->label = label;
    row->checked = checked ? 1 : 0;
    return row;
}

// Accepts null, so that a missing node or row turns up as "(none)" in a failed comparison instead
// of crashing the test.
std::string Label(const CTreeListNode* node) {
    return node ? node->row->label : "(none)";
}

std::string RowLabels(const CTreeListForest& forest) {
    std::string text;
    for (int i = 0; i < forest.RowCount(); ++i)
        text += (i ? "," : "") + Label(forest.NodeAt(i));
    return text;
}

// What is wrong with the rows, or nothing: every shown node in pre-order, numbered by its place, levels one more
// than the parent's, and the children of a node either all shown (under a shown, expanded parent) or none.
std::string RowsError(const CTreeListForest& forest) {
    // Gathers the nodes that claim a row, over the roots in their order. Comparing this list with
    // the forest's own rows tests the two against each other.
    std::vector<const CTreeListNode*> shown;
    std::string error;
    for (const auto& root : forest.Roots()) {
        WalkPreOrder(static_cast<const CTreeListNode&>(*root), [&](const CTreeListNode& n) {
            if (n.rowIndex >= 0) shown.push_back(&n);
            // Roots have level 1, so in the fixture A has 2, A2 has 3 and A2a has 4. Hidden nodes
            // are held to this as well.
            if (n.level != (n.parent ? n.parent->level + 1 : 1)) error = "level of " + Label(&n);
            std::size_t count = 0;
            for (const auto& c : n.children)
                count += c->rowIndex >= 0 ? 1 : 0;
            const bool showsChildren = n.rowIndex >= 0 && !n.collapsed;
            // The check goes one way: shown children need a shown, open parent and must be
            // complete, but an open parent with no child shown passes.
            if (count != 0 && (count != n.children.size() || !showsChildren))
                error = "children of " + Label(&n) + " half shown";
            // kStop ends the walk of this root. The error stays set, so the walk of a later root
            // ends after its first node.
            return error.empty() ? WalkStep::kContinue : WalkStep::kStop;
        });
    }
    if (!error.empty()) return error;
    // Must come before the loop, which indexes shown by row number and would run past its end if
    // the forest had more rows.
    if (static_cast<int>(shown.size()) != forest.RowCount()) return "row count differs from shown nodes";
    for (int i = 0; i < forest.RowCount(); ++i) {
        // Both directions are checked: the row must hold the right node, and the node must know
        // the number of its row.
        if (forest.NodeAt(i) != shown[static_cast<std::size_t>(i)]) return "row " + std::to_string(i) + " out of order";
        if (forest.NodeAt(i)->rowIndex != i) return "rowIndex of row " + std::to_string(i);
    }
    return {};
}

// Top
//   A            (expanded)
//     A1
//     A2         (collapsed)
//       A2a
//   B
//   C            (collapsed)
//     C1
// Rows: Top, A, A1, A2, B, C.
class ForestTest : public ::testing::Test {
protected:
    // Builds the tree without showing it, sets which nodes are open, and then lays out the rows in
    // one go. The asserts at the end are fatal, and a fatal failure in SetUp keeps the test body
    // from running on a wrong tree.
    void SetUp() override {
        CTreeListNode* top = forest.AddRoot(Row("Top"));
        nodes["Top"] = top;
        CTreeListNode* a = Add(top, "A");
        Add(a, "A1");
        CTreeListNode* a2 = Add(a, "A2");
        Add(a2, "A2a");
        Add(top, "B");
        CTreeListNode* c = Add(top, "C");
        Add(c, "C1");
        // Set after the inserts, because adding a child with show=false can take the rows of its
        // siblings away. Top needs no such line: ShowBranch opens the node it is given.
        a->collapsed = 0;
        a2->collapsed = 1;
        c->collapsed = 1;
        forest.ShowBranch(top, /*expandAll=*/false);
        ASSERT_EQ(RowLabels(forest), "Top,A,A1,A2,B,C");
        ASSERT_EQ(RowsError(forest), "");
    }

    // The forest owns the new node; the map keeps a plain pointer so that tests can ask for it by
    // label.
    CTreeListNode* Add(CTreeListNode* parent, const std::string& label) {
        return nodes[label] = forest.Insert(parent, Row(label), /*show=*/false, CTreeListForest::kAppend);
    }
    // Uses at, which throws for an unknown label, where the map's own operator[] would quietly add
    // a null pointer.
    CTreeListNode* operator[](const std::string& label) { return nodes.at(label); }

    CTreeListForest forest;
    // These pointers own nothing. They stay good after Take or a move, since the node itself lives
    // on, but not after the node is freed.
    std::map<std::string, CTreeListNode*> nodes;
};

// The reference is the parent when where is kAppend and a sibling otherwise; rows is the expected
// list after the insertion.
struct InsertCase {
    const char* reference;
    int where;
    bool show;
    const char* rows;
};

// Joins the ready-made tree with a parameter. Each case gets a fixture of its own, so an insertion
// never affects the next case.
class ForestInsertTest : public ForestTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(ForestInsertTest, PlacesTheNodeAndItsRow) {
    const InsertCase& c = GetParam();
    CTreeListNode* reference = (*this)[c.reference];
    CTreeListNode* x = forest.Insert(reference, Row("X", /*checked=*/true), c.show, c.where);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(RowLabels(forest), c.rows);
    EXPECT_EQ(RowsError(forest), "");
    // An appended node goes one level below the reference, one placed before or after it shares
    // its level. After the root Top that is level 1, which makes X a second root.
    EXPECT_EQ(x->level, c.where == CTreeListForest::kAppend ? reference->level + 1 : reference->level);
    // A row shown anew reads its check state from its record.
    if (x->rowIndex >= 0) {
        EXPECT_TRUE(x->IsListChecked());
    }
}

// After A means after A's whole branch, so X follows A2 and not A. Appending to the collapsed C
// adds no row even with show=true, while the childless B opens to show X. Appending to A with
// show=false takes away the rows of A1 and A2 as well.
INSTANTIATE_TEST_SUITE_P(Positions, ForestInsertTest,
                         ::testing::Values(InsertCase{"B", CTreeListForest::kInsertBefore, true, "Top,A,A1,A2,X,B,C"},
                                           InsertCase{"A", CTreeListForest::kInsertAfter, true, "Top,A,A1,A2,X,B,C"},
                                           InsertCase{"C", CTreeListForest::kInsertAfter, true, "Top,A,A1,A2,B,C,X"},
                                           InsertCase{"Top", CTreeListForest::kAppend, true, "Top,A,A1,A2,B,C,X"},
                                           InsertCase{"C", CTreeListForest::kAppend, true, "Top,A,A1,A2,B,C"},
                                           InsertCase{"B", CTreeListForest::kAppend, true, "Top,A,A1,A2,B,X,C"},
                                           InsertCase{"A", CTreeListForest::kAppend, false, "Top,A,B,C"},
                                           InsertCase{"A2", CTreeListForest::kAppend, false, "Top,A,A1,A2,B,C"},
                                           InsertCase{"Top", CTreeListForest::kInsertAfter, true,
                                                      "Top,A,A1,A2,B,C,X"}));

TEST_F(ForestTest, InsertWithoutAPlaceIsRefused) {
    // With no reference there is neither a parent nor a sibling to place the node by.
    EXPECT_EQ(forest.Insert(nullptr, Row("X"), true, CTreeListForest::kAppend), nullptr);
    CTreeListNode::Ptr taken = forest.Take((*this)["B"]);
    // A taken node is no longer among its old parent's children.
    EXPECT_EQ(forest.Insert(taken.get(), Row("X"), true, CTreeListForest::kInsertBefore), nullptr);
    // Eight nodes less the taken B; neither refused insertion added one.
    EXPECT_EQ(forest.CountNodes(), 7);
}

TEST_F(ForestTest, RootRowStartsUncheckedWhateverItsRecord) {
    CTreeListNode* root = forest.AddRoot(Row("Second", /*checked=*/true));
    // The fixture's six rows are 0 to 5, so a new root is shown at once in row 6.
    EXPECT_EQ(root->rowIndex, 6);
    // Differs from Insert, where a checked record gives a checked row.
    EXPECT_FALSE(root->IsListChecked());
    EXPECT_TRUE(forest.IsRoot(root));
    EXPECT_FALSE(forest.IsRoot((*this)["A"]));
}

TEST_F(ForestTest, TakeRemovesTheSubtreeAndItsRows) {
    // The caller now owns the whole subtree, A with A1, A2 and A2a, which is why the count below
    // falls from 8 to 4.
    CTreeListNode::Ptr a = forest.Take((*this)["A"]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(RowLabels(forest), "Top,B,C");
    EXPECT_EQ(RowsError(forest), "");
    EXPECT_EQ(a->parent, nullptr);
    // A visitor that returns nothing lets the walk run to its end. Hidden nodes have no row
    // number, so -1 must hold for A2a too, which had no row before.
    WalkPreOrder(*a, [](const CTreeListNode& n) { EXPECT_EQ(n.rowIndex, -1) << Label(&n); });
    EXPECT_EQ(forest.CountNodes(), 4);
    // Neither the taken node nor one that never was in the forest can be taken (again).
    EXPECT_EQ(forest.Take(a.get()), nullptr);
    CTreeListNode stranger(Row("stranger"));
    // A stranger has no parent, just like a root, so a null parent alone can't tell the forest
    // that a node is one of its own.
    EXPECT_EQ(forest.Take(&stranger), nullptr);
    EXPECT_FALSE(forest.Contains(a->children.front().get()));
    EXPECT_EQ(RowLabels(forest), "Top,B,C");
}

TEST_F(ForestTest, TakingARootLeavesTheOtherRoots) {
    CTreeListNode* second = forest.AddRoot(Row("Second"));
    CTreeListNode::Ptr top = forest.Take((*this)["Top"]);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(RowLabels(forest), "Second");
    // Second was in row 6 and moves up by the six rows that went with Top.
    EXPECT_EQ(second->rowIndex, 0);
    ASSERT_EQ(forest.Roots().size(), 1u);
    // Hands the ownership back to the forest, which keeps the subtree outside its roots. The plain
    // pointers in the fixture's map therefore stay usable, as the next check relies on.
    forest.KeepDetached(std::move(top));
    // A detached subtree stays alive, apart from the forest.
    EXPECT_EQ(Label((*this)["A2a"]), "A2a");
    EXPECT_FALSE(forest.Contains((*this)["A2a"]));
    EXPECT_EQ(forest.CountNodes(), 1);
}

TEST_F(ForestTest, TakingAllNodesEmptiesTheForestAndKeepsThemAlive) {
    forest.AddRoot(Row("Second"));
    // Puts a detached subtree aside first, so that the forest holds nodes in two places when
    // everything is taken.
    forest.KeepDetached(forest.Take((*this)["A"]));
    CTreeListNode* deep = (*this)["A2a"];
    // This local vector hides the fixture's map of the same name; operator[] still reads the map.
    std::vector<CTreeListNode::Ptr> nodes = forest.TakeAllNodes();
    EXPECT_EQ(forest.RowCount(), 0);
    EXPECT_TRUE(forest.Roots().empty());
    EXPECT_EQ(forest.CountNodes(), 0);
    std::vector<std::string> labels;
    for (const auto& node : nodes)
        labels.push_back(Label(node.get()));
    // The roots come first, in their order, followed by the detached subtree. The vector now owns
    // them all.
    EXPECT_EQ(labels, (std::vector<std::string>{"Top", "Second", "A"}));
    // Whoever holds them frees them, later and elsewhere.
    EXPECT_EQ(Label(deep), "A2a");
}

struct MoveCase {
    const char* node;
    const char* parent;
    // The place among the new parent's children; a number past the end means the last place.
    int index;
    const char* rows;
    int level; // of the moved node afterwards
};

class ForestMoveTest : public ForestTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ForestMoveTest, CarriesTheRowsAlong) {
    const MoveCase& c = GetParam();
    CTreeListNode* node = (*this)[c.node];
    CTreeListNode* parent = (*this)[c.parent];
    ASSERT_EQ(forest.MoveSubtree(node, parent, c.index), node);
    EXPECT_EQ(node->parent, parent);
    // The parent already counts the moved node here. For A2 moved to Top at 99, Top has four
    // children, so the expected index is min(99, 3) = 3.
    EXPECT_EQ(node->IndexInParent(), std::min<int>(c.index, static_cast<int>(parent->children.size()) - 1));
    EXPECT_EQ(RowLabels(forest), c.rows);
    EXPECT_EQ(RowsError(forest), "");
    EXPECT_EQ(node->level, c.level);
    EXPECT_EQ(forest.CountNodes(), 8);
}

// A loses its three rows under the collapsed C, while the hidden C1 gains one under the open A. C
// moved below A1 goes from level 2 to 4. The last case moves B within its own parent, which must
// work like any other move.
INSTANTIATE_TEST_SUITE_P(Places, ForestMoveTest,
                         ::testing::Values(MoveCase{"A", "C", 0, "Top,B,C", 3},
                                           MoveCase{"C1", "A", 0, "Top,A,C1,A1,A2,B,C", 3},
                                           MoveCase{"A2", "Top", 99, "Top,A,A1,B,C,A2", 2},
                                           MoveCase{"C", "A1", 0, "Top,A,A1,C,A2,B", 4},
                                           MoveCase{"B", "Top", 0, "Top,B,A,A1,A2,C", 2}));

// Moving a child among its siblings: only the rows between the two places change number.
struct MoveChildCase {
    const char* parent;
    // Both numbers are places in the list of children, and to is where the child stands
    // afterwards: 0 to 2 turns A,B,C into B,C,A.
    int from;
    int to;
    const char* rows;
    const char* children;
};

class ForestMoveChildTest : public ForestTest, public ::testing::WithParamInterface<MoveChildCase> {};

TEST_P(ForestMoveChildTest, TradesTheBlocksOfRowsBetweenTheTwoPlaces) {
    const MoveChildCase& c = GetParam();
    CTreeListNode* parent = (*this)[c.parent];
    // A2 shown with its child, so that a moved block holds more than one row.
    forest.Expand((*this)["A2"], (*this)["A2"]->rowIndex, /*force=*/false);
    // Fetched before the move, since afterwards the same index may belong to another child.
    CTreeListNode* moved = parent->children[static_cast<std::size_t>(c.from)].get();
    const int rowsBefore = forest.RowCount();
    ASSERT_EQ(forest.MoveChild(parent, c.from, c.to), moved);
    EXPECT_EQ(RowLabels(forest), c.rows);
    EXPECT_EQ(RowsError(forest), "");
    std::string children;
    for (const auto& child : parent->children)
        children += (children.empty() ? "" : ",") + Label(child.get());
    EXPECT_EQ(children, c.children);
    EXPECT_EQ(forest.RowCount(), rowsBefore);
    EXPECT_EQ(forest.CountNodes(), 8);
}

// A's block is the four rows A, A1, A2 and A2a, so moving it past B shifts B up by four and A down
// by one. A move to the same place changes nothing but still returns the child, not null.
INSTANTIATE_TEST_SUITE_P(
    Places, ForestMoveChildTest,
    ::testing::Values(MoveChildCase{"Top", 0, 1, "Top,B,A,A1,A2,A2a,C", "B,A,C"},
                      MoveChildCase{"Top", 2, 0, "Top,C,A,A1,A2,A2a,B", "C,A,B"},
                      MoveChildCase{"Top", 0, 2, "Top,B,C,A,A1,A2,A2a", "B,C,A"},
                      MoveChildCase{"A", 1, 0, "Top,A,A2,A2a,A1,B,C", "A2,A1"},
                      MoveChildCase{"A", 0, 0, "Top,A,A1,A2,A2a,B,C", "A1,A2"}));

TEST_F(ForestTest, MoveChildOutsideTheListIsRefused) {
    // Top's children have the places 0 to 2. Unlike MoveSubtree, MoveChild doesn't pull a number
    // past the end back to the last place.
    EXPECT_EQ(forest.MoveChild((*this)["Top"], 0, 3), nullptr);
    EXPECT_EQ(forest.MoveChild((*this)["Top"], -1, 0), nullptr);
    EXPECT_EQ(forest.MoveChild(nullptr, 0, 0), nullptr);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,B,C");
}

TEST_F(ForestTest, MoveChildOfACollapsedParentLeavesTheRows) {
    CTreeListNode* c = (*this)["C"];
    // Gives C a second child to trade places with. C is collapsed, so neither child has a row and
    // the move may reorder only the list of children.
    forest.InsertSubtree(c, 1, std::make_unique<CTreeListNode>(Row("C2")));
    const CTreeListNode* moved = forest.MoveChild(c, 1, 0);
    ASSERT_EQ(moved, c->children.front().get());
    EXPECT_EQ(Label(moved), "C2");
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,B,C");
    EXPECT_EQ(RowsError(forest), "");
}

TEST_F(ForestTest, FoldHidesTheBranchAndKeepsTheStatesBelow) {
    // Opens A2 so that there is an open node below A, whose state Fold has to leave alone.
    forest.Expand((*this)["A2"], (*this)["A2"]->rowIndex, /*force=*/false);
    forest.Fold((*this)["A"]);
    EXPECT_EQ(RowLabels(forest), "Top,A,B,C");
    EXPECT_EQ(RowsError(forest), "");
    EXPECT_EQ((*this)["A"]->collapsed, 1);
    // Unlike Collapse, the nodes below keep what they were, so showing the branch again gives it back whole.
    EXPECT_EQ((*this)["A2"]->collapsed, 0);
    EXPECT_EQ((*this)["A2a"]->rowIndex, -1);
    forest.ShowBranch((*this)["A"], /*expandAll=*/false);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,A2a,B,C");
    // A folded node stays folded; a hidden or childless one is only marked.
    forest.Fold((*this)["C"]);
    forest.Fold((*this)["B"]);
    forest.Fold((*this)["C1"]);
    forest.Fold(nullptr);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,A2a,B,C");
    EXPECT_EQ((*this)["B"]->collapsed, 1);
    EXPECT_EQ(RowsError(forest), "");
}

TEST_F(ForestTest, MoveIntoItsOwnSubtreeIsRefused) {
    // A node placed below itself would be cut off from the root and own itself in a circle, so the
    // target may be neither the node nor anything under it.
    EXPECT_EQ(forest.MoveSubtree((*this)["A"], (*this)["A2a"], 0), nullptr);
    EXPECT_EQ(forest.MoveSubtree((*this)["A"], (*this)["A"], 0), nullptr);
    EXPECT_EQ(forest.MoveSubtree((*this)["A"], nullptr, 0), nullptr);
    // Lives on the stack, so the forest must not take it over: freeing it as a node of its own
    // would destroy it twice.
    CTreeListNode stranger(Row("stranger"));
    EXPECT_EQ(forest.MoveSubtree(&stranger, (*this)["B"], 0), nullptr);
    EXPECT_EQ(forest.MoveSubtree((*this)["B"], &stranger, 0), nullptr);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,B,C");
    EXPECT_EQ(forest.CountNodes(), 8);
}

TEST_F(ForestTest, InsertSubtreeShowsItsExpandedBranchesOnly) {
    // Built by hand, outside the forest, so the parent pointers have to be set here along with the
    // lists of children.
    auto sub = std::make_unique<CTreeListNode>(Row("S"));
    auto s1 = std::make_unique<CTreeListNode>(Row("S1"));
    s1->children.push_back(std::make_unique<CTreeListNode>(Row("S1a")));
    s1->children.back()->parent = s1.get();
    s1->collapsed = 1;
    s1->parent = sub.get();
    // Leaves s1 null, so everything that needs it comes before this line. The node itself doesn't
    // move, and the parent pointer of S1a stays valid.
    sub->children.push_back(std::move(s1));
    CTreeListNode* top = forest.InsertSubtree((*this)["A"], 1, std::move(sub));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,S,S1,A2,B,C");
    EXPECT_EQ(RowsError(forest), "");
    // Levels are worked out anew for the whole subtree, hidden nodes included: Top 1, A 2, S 3, S1
    // 4, S1a 5.
    EXPECT_EQ(top->children.front()->children.front()->level, 5);
    // Under a collapsed parent the subtree comes without rows.
    EXPECT_NE(forest.InsertSubtree((*this)["C"], 0, std::make_unique<CTreeListNode>(Row("T"))), nullptr);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,S,S1,A2,B,C");
    EXPECT_EQ(forest.InsertSubtree(nullptr, 0, std::make_unique<CTreeListNode>(Row("U"))), nullptr);
    EXPECT_EQ(RowsError(forest), "");
}

TEST_F(ForestTest, CollapseMarksTheBranchAndExpandShowsOneLevel) {
    forest.Expand((*this)["A2"], (*this)["A2"]->rowIndex, /*force=*/false);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,A2a,B,C");
    // Neither 0 nor 1, so finding it in a node proves that Collapse wrote it there.
    constexpr int kMark = 7;
    // A is in row 1, so the last argument is 2, the row right below it.
    // ShowBranchInTheMiddleRenumbersTheRowsAfterIt passes -1 instead and gets the same rows.
    forest.Collapse((*this)["A"], kMark, (*this)["A"]->rowIndex + 1);
    EXPECT_EQ(RowLabels(forest), "Top,A,B,C");
    EXPECT_EQ((*this)["A"]->collapsed, kMark);
    EXPECT_EQ((*this)["A2"]->collapsed, kMark);
    EXPECT_EQ((*this)["A2a"]->rowIndex, -1);
    // Returns the last row it added: A1 goes to row 2 and A2 to row 3. A2 was marked as collapsed
    // too, so A2a stays hidden.
    EXPECT_EQ(forest.Expand((*this)["A"], 1, false), 3);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,B,C");
    EXPECT_EQ(RowsError(forest), "");
    // Nothing to expand: the given row comes back.
    EXPECT_EQ(forest.Expand((*this)["B"], 4, false), 4);
    // A is already open, so there is nothing to add and its own row comes back.
    EXPECT_EQ(forest.Expand((*this)["A"], 1, false), 1);
    EXPECT_EQ(forest.Expand(nullptr, 9, true), 9);
}

TEST_F(ForestTest, ShowBranchKeepsTheCheckStatesOfRowsShownBefore) {
    CTreeListNode* b = (*this)["B"];
    b->row->checked = 1;
    ASSERT_TRUE(b->IsListChecked());
    b->ToggleListCheck(); // the user's click, not yet in the record
    // The result is the row after the branch. The whole tree is shown in rows 0 to 7, which gives
    // 8.
    const int end = forest.ShowBranch((*this)["Top"], /*expandAll=*/true);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,A2a,B,C,C1");
    EXPECT_EQ(RowsError(forest), "");
    // The record still says 1. Reading it again for a row that was already shown would lose the
    // user's click.
    EXPECT_FALSE(b->IsListChecked());
    // A2a had no row until now, so it holds no state of its own and follows its record.
    EXPECT_EQ((*this)["A2a"]->listChecked, CTreeListNode::kFromRecord);
    // A branch without a row gets none.
    CTreeListNode::Ptr c = forest.Take((*this)["C"]);
    EXPECT_EQ(forest.ShowBranch(c.get(), true), -1);
    EXPECT_EQ(c->children.front()->rowIndex, -1);
}

TEST_F(ForestTest, ShowBranchInTheMiddleRenumbersTheRowsAfterIt) {
    forest.Collapse((*this)["A"], 1, -1);
    EXPECT_EQ(RowLabels(forest), "Top,A,B,C");
    // A stays in row 1 and its branch fills rows 1 to 4, so 5 is the next row. B moves there from
    // row 2, and C goes from 3 to 6.
    EXPECT_EQ(forest.ShowBranch((*this)["A"], /*expandAll=*/true), 5);
    EXPECT_EQ(RowLabels(forest), "Top,A,A1,A2,A2a,B,C");
    EXPECT_EQ(RowsError(forest), "");
}

TEST_F(ForestTest, NodeAfterWalksPreOrder) {
    std::string all;
    std::string shown;
    // The loop has no condition because NodeAfter never signals the end with null: it returns the
    // node it was given when the branch has no further one.
    for (CTreeListNode* n = (*this)["Top"];;) {
        all += Label(n) + ",";
        CTreeListNode* next = CTreeListForest::NodeAfter((*this)["Top"], n, /*shownOnly=*/false);
        if (next == n) break;
        n = next;
    }
    for (CTreeListNode* n = (*this)["Top"];;) {
        shown += Label(n) + ",";
        CTreeListNode* next = CTreeListForest::NodeAfter((*this)["Top"], n, /*shownOnly=*/true);
        if (next == n) break;
        n = next;
    }
    EXPECT_EQ(all, "Top,A,A1,A2,A2a,B,C,C1,");
    EXPECT_EQ(shown, "Top,A,A1,A2,B,C,");
    // B lies outside the branch of A, so there is no next node within it and B itself comes back.
    EXPECT_EQ(CTreeListForest::NodeAfter((*this)["A"], (*this)["B"], false), (*this)["B"]);
}

TEST(ForestDepth, ChainOfAnyDepthIsShownAndFreedWithoutRecursion) {
    // Deep enough that a function calling itself once per level would be likely to run out of
    // stack, be it in showing, taking or freeing the chain.
    constexpr int kDepth = 300000;
    CTreeListForest forest;
    CTreeListNode* node = forest.AddRoot(Row("root"));
    for (int i = 0; i < kDepth; ++i) {
        node = forest.Insert(node, Row("n"), /*show=*/false, CTreeListForest::kAppend);
        // Opens the parent after each append; ShowBranch without expandAll would otherwise stop at
        // the first closed node.
        node->parent->collapsed = 0;
    }
    // The root and its 300000 descendants fill rows 0 to 300000, so the row after them is 300001.
    // The deepest node has that number as its level, since levels start at 1.
    EXPECT_EQ(forest.ShowBranch(forest.Roots().front().get(), /*expandAll=*/false), kDepth + 1);
    EXPECT_EQ(node->level, kDepth + 1);
    EXPECT_EQ(node->rowIndex, kDepth);
    CTreeListNode::Ptr taken = forest.Take(forest.Roots().front().get());
    EXPECT_EQ(forest.RowCount(), 0);
    // Frees the chain through its top node. Each node owns its children, so plain nested
    // destructors would go as deep as the chain.
    taken.reset();
    forest.AddRoot(Row("again"));
    forest.Clear();
    EXPECT_EQ(forest.CountNodes(), 0);
}

} // namespace
