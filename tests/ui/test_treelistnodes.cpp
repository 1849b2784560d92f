// Node operations of the tree-list control and the invariants of its rows.
#include "treelistfixture.h"

#include <QtTest>

// Checks that inserting, expanding, collapsing, removing and moving nodes keeps the visible rows
// in step with the node forest. A typical test fills a TestTreeList from SampleForest, runs an
// operation and compares the row labels joined by commas. RowInvariantError adds what labels
// cannot show, such as levels and row indices. A node without a row has rowIndex -1, and rows
// shift as branches open and close, so an index has to be read at the moment of use. FitText is
// tested apart from any control, and the depth test builds its own chain of nodes.
class TestTreeListNodes : public QObject {
    Q_OBJECT

private slots:
    void freshForestShowsExpandedBranches();
    void insertNode_data();
    void insertNode();
    void collapseHidesEveryDescendantAndExpandShowsChildrenOnly();
    void childMarkedExpandedUnderCollapsedParent();
    void expandAllShowsWholeSubtree();
    void removeNodeAndRowsSelectsNeighbour_data();
    void removeNodeAndRowsSelectsNeighbour();
    void removeNodeOutsideForestChangesNothing();
    void removingAShownNodeTakesItsRows();
    void findNodeAfterWalksPreOrder();
    void selectionFollowsNodes();
    void copySubtreeMovesItemsAndKeepsHiddenOnes();
    void fitText_data();
    void fitText();
    void deepTreeNeedsNoStack();
};

// The starting state that other tests rely on: A2 and C are collapsed, so A2a and C1 count among
// the 8 nodes but have no row, which leaves 6 rows with C at index 5.
void TestTreeListNodes::freshForestShowsExpandedBranches() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,A1,A2,B,C"));
    QCOMPARE(RowInvariantError(ctrl), QString());
    QCOMPARE(ctrl.CountNodes(), 8);
    QCOMPARE(ctrl.FindRowIndex(f["A2a"]), -1);
    QCOMPARE(ctrl.FindRowIndex(f["C"]), 5);
    QVERIFY(ctrl.IsRootNode(f.top));
    QVERIFY(!ctrl.IsRootNode(f["A"]));
    QVERIFY(CTreeListCtrl::IsInSubtree(f["A"], f["A2a"]));
    QVERIFY(!CTreeListCtrl::IsInSubtree(f["A2"], f["A1"]));
}

// In the column where, 0 makes X the last child of the reference, 1 puts it directly before the
// reference and 2 after the reference and its whole subtree.
void TestTreeListNodes::insertNode_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("where");
    QTest::addColumn<bool>("show");
    QTest::addColumn<QString>("rows");

    QTest::newRow("before B, shown") << "B" << 1 << true << "Top,A,A1,A2,X,B,C";
    QTest::newRow("after A, shown, after its subtree") << "A" << 2 << true << "Top,A,A1,A2,X,B,C";
    QTest::newRow("after C, shown") << "C" << 2 << true << "Top,A,A1,A2,B,C,X";
    QTest::newRow("last child of top, shown") << "Top" << 0 << true << "Top,A,A1,A2,B,C,X";
    // C already hides C1, so X joins it without a row although showing was asked for. The leaf B
    // in the next entry hides nothing, and X appears at once.
    QTest::newRow("under collapsed C, shown") << "C" << 0 << true << "Top,A,A1,A2,B,C";
    QTest::newRow("under leaf B, shown") << "B" << 0 << true << "Top,A,A1,A2,B,X,C";
    // The children of a node are either all shown or all hidden. A hidden X under A therefore
    // takes A1 and A2 off the list and leaves A collapsed.
    QTest::newRow("under expanded A, hidden: A collapses") << "A" << 0 << false << "Top,A,B,C";
    QTest::newRow("under collapsed A2, hidden") << "A2" << 0 << false << "Top,A,A1,A2,B,C";
}

void TestTreeListNodes::insertNode() {
    QFETCH(QString, reference);
    QFETCH(int, where);
    QFETCH(bool, show);
    QFETCH(QString, rows);
    TestTreeList ctrl;
    SampleForest f(ctrl);
    CTreeListNode* ref = f[reference.toStdString()];
    auto row = MakeRow("X");
    row->checked = 1;
    CTreeListNode* x = ctrl.InsertNode(ref, std::move(row), show, where);
    QVERIFY(x);
    QCOMPARE(Join(RowLabels(ctrl)), rows);
    QCOMPARE(RowInvariantError(ctrl), QString());
    // A child lies one level below its reference, a sibling on the same one: X under A2 (level 3)
    // gets 4, X before B (level 2) gets 2.
    QCOMPARE(x->level, where == 0 ? ref->level + 1 : ref->level);
    // A shown row takes its check state from the record.
    if (x->rowIndex >= 0) QVERIFY(ctrl.GetCheck(x->rowIndex));
    QCOMPARE(ctrl.InsertNode(nullptr, MakeRow("Y"), true, 0), nullptr);
}

void TestTreeListNodes::collapseHidesEveryDescendantAndExpandShowsChildrenOnly() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    ctrl.ExpandNode(f["A2"], f["A2"]->rowIndex, false);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,A1,A2,A2a,B,C"));
    ctrl.CollapseNode(f["A"]);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,B,C"));
    QCOMPARE(f["A"]->collapsed, 1);
    // Collapsing A also resets A2, which was open. That is why expanding A again brings back A1
    // and A2 but not A2a.
    QCOMPARE(f["A2"]->collapsed, 1);
    QCOMPARE(f["A2a"]->rowIndex, -1);
    // The return value is the row of the last child shown: A is at row 1, A1 goes to 2 and A2 to
    // 3.
    const int last = ctrl.ExpandNode(f["A"], 1, false);
    QCOMPARE(last, 3);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,A1,A2,B,C"));
    QCOMPARE(RowInvariantError(ctrl), QString());
    // Nothing to expand: the given row comes back.
    QCOMPARE(ctrl.ExpandNode(f["B"], 4, false), 4);
    QCOMPARE(ctrl.ExpandNode(f["A"], 1, false), 1);
}

void TestTreeListNodes::childMarkedExpandedUnderCollapsedParent() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    // C1 gets a child and is marked expanded while C is collapsed (an item saved expanded).
    ctrl.InsertNode(f["C1"], MakeRow("C1a"), false, CTreeListCtrl::kAppend);
    // The flag now says expanded while C1a has no row. The invariant check accepts this state,
    // since it objects only when some child is shown.
    f["C1"]->collapsed = 0;
    ctrl.ExpandNode(f["C"], f["C"]->rowIndex, false);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,A1,A2,B,C,C1"));
    // There is no row to take away here, yet the call must still set the flag to collapsed; the
    // expand after it then shows C1a.
    ctrl.CollapseNode(f["C1"]);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,A1,A2,B,C,C1"));
    QCOMPARE(f["C1"]->collapsed, 1);
    ctrl.ExpandNode(f["C1"], f["C1"]->rowIndex, false);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,A1,A2,B,C,C1,C1a"));
    QCOMPARE(RowInvariantError(ctrl), QString());
}

void TestTreeListNodes::expandAllShowsWholeSubtree() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    ctrl.InsertNode(f["C1"], MakeRow("C1a"), false, CTreeListCtrl::kAppend);
    f["C1"]->collapsed = 0; // marked expanded without rows: ExpandAll still shows its child
    int last = -1;
    ctrl.ExpandAll(f.top, last);
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,A1,A2,A2a,B,C,C1,C1a"));
    QCOMPARE(last, 8);
    QCOMPARE(RowInvariantError(ctrl), QString());
    // The command works on the selected row; Collapse then takes every row below it.
    ctrl.SelectRow(0);
    QVERIFY(ctrl.ExecuteCommand(static_cast<int>(TreeListCommand::Collapse)));
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top"));
    // One level means the direct children of Top. A stays closed although it was open before the
    // collapse.
    QVERIFY(ctrl.ExecuteCommand(static_cast<int>(TreeListCommand::ExpandOneLevel)));
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,A,B,C"));
    QVERIFY(ctrl.ExecuteCommand(static_cast<int>(TreeListCommand::ExpandAll)));
    QCOMPARE(ctrl.GetItemCount(), 9);
    QVERIFY(!ctrl.ExecuteCommand(12345));
}

void TestTreeListNodes::removeNodeAndRowsSelectsNeighbour_data() {
    QTest::addColumn<QString>("victim");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("selected");
    QTest::newRow("last row selects the one before") << "C"
                                                     << "Top,A,A1,A2,B"
                                                     << "B";
    // A leaves together with A1 and A2, so B moves from row 4 to row 1, the row A held, and gets
    // the selection.
    QTest::newRow("middle row selects the row that moved up") << "A"
                                                              << "Top,B,C"
                                                              << "B";
    QTest::newRow("leaf") << "A1"
                          << "Top,A,A2,B,C"
                          << "A2";
}

void TestTreeListNodes::removeNodeAndRowsSelectsNeighbour() {
    QFETCH(QString, victim);
    QFETCH(QString, rows);
    QFETCH(QString, selected);
    TestTreeList ctrl;
    SampleForest f(ctrl);
    CTreeListNode* node = f[victim.toStdString()];
    ctrl.SelectRow(node->rowIndex);
    const int before = ctrl.CountNodes();
    // The size of the subtree with hidden nodes included: A, A1, A2 and A2a make 4, C and C1 make
    // 2. Removing A thus takes the forest from 8 nodes to 4.
    const int subtree = victim == "A" ? 4 : victim == "C" ? 2 : 1;
    ctrl.RemoveNodeAndRows(node, node->rowIndex);
    QCOMPARE(Join(RowLabels(ctrl)), rows);
    QCOMPARE(ctrl.CountNodes(), before - subtree);
    QVERIFY(ctrl.GetSelectedIndex() >= 0);
    QCOMPARE(QString::fromStdString(ctrl.GetNode(ctrl.GetSelectedIndex())->row->label), selected);
    QCOMPARE(RowInvariantError(ctrl), QString());
}

void TestTreeListNodes::removeNodeOutsideForestChangesNothing() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    // This node lives on the test's stack and hangs under no root. RemoveNode has to return false
    // and leave it alone, because the test itself destroys it.
    CTreeListNode stranger(MakeRow("stranger"));
    QVERIFY(!ctrl.RemoveNode(&stranger, true));
    QCOMPARE(ctrl.GetItemCount(), 6);
    QCOMPARE(ctrl.CountNodes(), 8);
}

void TestTreeListNodes::removingAShownNodeTakesItsRows() {
    // A destroyed node must not stay behind as a row.
    TestTreeList ctrl;
    SampleForest f(ctrl);
    QVERIFY(ctrl.RemoveNode(f["A"], true));
    QCOMPARE(Join(RowLabels(ctrl)), QStringLiteral("Top,B,C"));
    ctrl.RemoveRootNode(f.top);
    QCOMPARE(ctrl.GetItemCount(), 0);
    QCOMPARE(ctrl.CountNodes(), 0);
    ctrl.grab(); // painting an empty list is fine
}

void TestTreeListNodes::findNodeAfterWalksPreOrder() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    QStringList all;
    QStringList shown;
    // FindNodeAfter signals the end by giving back the node it was handed, so both loops stop on
    // next == n. The first pass visits hidden nodes too; the second, with the last argument true,
    // only nodes with a row.
    for (CTreeListNode* n = f.top;;) {
        all << QString::fromStdString(n->row->label);
        CTreeListNode* next = ctrl.FindNodeAfter(f.top, n, true, false);
        if (next == n) break;
        n = next;
    }
    for (CTreeListNode* n = f.top;;) {
        shown << QString::fromStdString(n->row->label);
        CTreeListNode* next = ctrl.FindNodeAfter(f.top, n, true, true);
        if (next == n) break;
        n = next;
    }
    QCOMPARE(all.join(','), QStringLiteral("Top,A,A1,A2,A2a,B,C,C1"));
    QCOMPARE(shown.join(','), QStringLiteral("Top,A,A1,A2,B,C"));
    // The last node of a subtree, and a node outside it, give themselves back.
    QCOMPARE(ctrl.FindNodeAfter(f["A"], f["A2a"], true, false), f["A2a"]);
    QCOMPARE(ctrl.FindNodeAfter(f["A"], f["B"], true, false), f["B"]);
}

void TestTreeListNodes::selectionFollowsNodes() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    ctrl.SelectRow(f["B"]->rowIndex);
    ctrl.CollapseNode(f["A"]);
    // B slides from row 4 to row 2 once A1 and A2 are gone: the selection stays with the node, not
    // with the row number.
    QCOMPARE(ctrl.GetSelectedIndex(), 2);
    QCOMPARE(ctrl.GetSelectedItem(), f["B"]->row->item);
    // A is collapsed at this point, so A1 has rowIndex -1 and row 1, A itself, is selected.
    ctrl.SelectRow(f["A1"]->rowIndex == -1 ? 1 : f["A1"]->rowIndex);
    ctrl.ExpandNode(f["A"], 1, false);
    ctrl.SelectRow(f["A1"]->rowIndex);
    ctrl.CollapseNode(f["A"]);
    QCOMPARE(ctrl.GetSelectedIndex(), -1);
    QCOMPARE(ctrl.GetSelectedItem(), nullptr);
}

void TestTreeListNodes::copySubtreeMovesItemsAndKeepsHiddenOnes() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    // An item without a row (a hidden one) between A's children keeps its place among them.
    COutlineItem* aItem = static_cast<COutlineItem*>(f["A"]->row->item);
    auto hidden = std::make_unique<COutlineItem>();
    hidden->SetTitle("hidden");
    aItem->InsertChild(std::move(hidden), xml_item::kInsertAfter, f["A1"]->row->item);
    // The target comes first, the source second. aItem is read again afterwards and has a new
    // parent, so the item object itself moved, along with its children A1, hidden and A2.
    QVERIFY(ctrl.CopySubtree(f["B"], f["A"], CTreeListCtrl::kAppend));
    QCOMPARE(aItem->GetParent(), f["B"]->row->item);
    QCOMPARE(aItem->GetCount(false), 3);
    QCOMPARE(static_cast<COutlineItem*>(aItem->GetAt(1, false))->GetTitle(), std::string("hidden"));
    QCOMPARE(f.items.dirty, 1);
}

void TestTreeListNodes::fitText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("empty") << "" << 0 << 2 << false;
    QTest::newRow("fits") << "Pay bills" << 400 << 6 << false;
    QTest::newRow("too wide") << "Pay the electricity bill before Friday" << 80 << 6 << true;
    QTest::newRow("narrower than one character") << "Wide" << 3 << 2 << true;
}

void TestTreeListNodes::fitText() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, margin);
    QFETCH(bool, shortened);
    // Widths differ from font to font, so the table holds no expected cut; the checks below
    // compare measured widths instead.
    const QFontMetrics fm(QApplication::font());
    const QString fitted = CTreeListCtrl::FitText(fm, text, width, margin);
    if (!shortened) {
        QCOMPARE(fitted, text);
        return;
    }
    QVERIFY(fitted.endsWith(QStringLiteral("...")));
    const QString prefix = fitted.chopped(3);
    QVERIFY(text.startsWith(prefix));
    QVERIFY(!prefix.isEmpty());
    // The longest prefix that fits with the dots, or the first character when none does.
    const int e = fm.horizontalAdvance(QStringLiteral("..."));
    // A prefix of one character is exempt, as it is kept even when it is too wide. A longer one
    // must stay strictly below the width with dots and margin counted in.
    if (prefix.size() > 1) QVERIFY(fm.horizontalAdvance(prefix) + e + margin < width);
    if (prefix.size() < text.size() - 1)
        QVERIFY(fm.horizontalAdvance(text.left(prefix.size() + 1)) + e + margin >= width);
}

// Builds a chain of 100001 nodes. An operation that called itself once per level would nest about
// 100000 calls and could exhaust the stack.
void TestTreeListNodes::deepTreeNeedsNoStack() {
    constexpr int kDepth = 100000;
    TestTreeList ctrl;
    CTreeListNode* top = ctrl.AddRootNode(MakeRow("top"));
    CTreeListNode* n = top;
    for (int i = 0; i < kDepth; ++i) {
        // Each node becomes the only child of the one before it. After the loop n is the deepest
        // node, which the FindNodeAfter check near the end needs.
        n = ctrl.InsertNode(n, MakeRow("n"), false, CTreeListCtrl::kAppend);
    }
    for (CTreeListNode* m = top; m; m = m->children.empty() ? nullptr : m->children.front().get())
        m->collapsed = 0;
    int last = 0;
    ctrl.RestoreExpansion(top, last);
    QCOMPARE(ctrl.GetItemCount(), kDepth + 1);
    QCOMPARE(last, kDepth);
    QCOMPARE(RowInvariantError(ctrl), QString());
    ctrl.SelectRow(kDepth);
    ctrl.EnsureVisible(kDepth, false);
    ctrl.grab();
    ctrl.CollapseNode(top);
    QCOMPARE(ctrl.GetItemCount(), 1);
    ctrl.ExpandAll(top, last);
    QCOMPARE(ctrl.GetItemCount(), kDepth + 1);
    QCOMPARE(ctrl.CountNodes(), kDepth + 1);
    QCOMPARE(ctrl.FindNodeAfter(top, n, true, false), n);
    // Parents hold their children through smart pointers, so plain destruction would nest one
    // destructor call per level.
    ctrl.DeleteAllNodes();
    QCOMPARE(ctrl.GetItemCount(), 0);
}

QTEST_MAIN(TestTreeListNodes)
#include "test_treelistnodes.moc"
