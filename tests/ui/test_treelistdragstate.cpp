// The tree-list control's drag state on its own: what a start sets, that a reset leaves nothing behind, and what
// leaves with a node whose row or subtree goes; and the rules of drop places: the spot a point in a row names, what
// a spot means for the rows shown, and the places refused to the dragged rows.
#include "treelist/treelistdragstate.h"

#include "treelist/treelistforest.h"

#include <QtTest>

#include <map>
#include <memory>
#include <string>

namespace {

// A > A1, A2 > A2a and B > B1, with A2 and B collapsed so that A2a and B1 have no row.
struct Nodes {
    // The shown rows count from the top: A is 0, A1 is 1, A2 is 2 and B is 3. A2a and B1 go in
    // with show false, so their row index is -1, and the tests of hidden rows rely on that.
    Nodes() {
        named["A"] = forest.AddRoot(Row("A"));
        named["A1"] = forest.Insert(named["A"], Row("A1"), /*show=*/true, CTreeListForest::kAppend);
        named["A2"] = forest.Insert(named["A"], Row("A2"), /*show=*/true, CTreeListForest::kAppend);
        named["A2a"] = forest.Insert(named["A2"], Row("A2a"), /*show=*/false, CTreeListForest::kAppend);
        named["A2"]->collapsed = 1;
        named["B"] = forest.AddRoot(Row("B"));
        named["B1"] = forest.Insert(named["B"], Row("B1"), /*show=*/false, CTreeListForest::kAppend);
    }
    static std::unique_ptr<CTreeListRow> Row(const char* label) {
        auto row = std::make_unique<CTreeListRow>();
        row->label = label;
        return row;
    }
    // An empty name stands for no node, so a data row can say "no highlight" with "". A label that
    // was never added makes at() throw, where the map's own operator[] would quietly add a null
    // node.
    CTreeListNode* operator[](const QString& name) { return name.isEmpty() ? nullptr : named.at(name.toStdString()); }
    CTreeListForest forest;
    // Plain pointers that own nothing. They hold only while the forest keeps its nodes, and no
    // test here removes one.
    std::map<std::string, CTreeListNode*> named;
};

// The sides differ so that a swap of width and height would show in the size check. A new QPixmap
// has undefined content until it is filled.
QPixmap Image() {
    QPixmap image(8, 4);
    image.fill(Qt::red);
    return image;
}

// A failed check returns from this helper only: the test is marked as failed, but its caller runs
// on. Both callers therefore make this their last step.
void VerifyEmpty(const CTreeListDrag& drag) {
    QVERIFY(!drag.Active());
    QCOMPARE(drag.Source(), -1);
    QCOMPARE(drag.Target(), -1);
    QCOMPARE(drag.Node(), nullptr);
    QCOMPARE(drag.Hilite(), nullptr);
    QVERIFY(drag.Image().isNull());
    QCOMPARE(drag.Pos(), QPoint());
    QVERIFY(!drag.ImageShown());
}

} // namespace

class TestTreeListDragState : public QObject {
    Q_OBJECT

private slots:
    void startsEmpty();
    void startAndReset();
    void imageShownNeedsAnImage();
    void forgetSubtree_data();
    void forgetSubtree();
    void forgetHiddenRows();
    void dropSpotAt_data();
    void dropSpotAt();
    void normalisedPlace_data();
    void normalisedPlace();
    void refusedNodeDrop_data();
    void refusedNodeDrop();
};

void TestTreeListDragState::startsEmpty() {
    VerifyEmpty(CTreeListDrag());
}

void TestTreeListDragState::startAndReset() {
    Nodes n;
    CTreeListDrag drag;
    // The row and the node are passed separately; the row of A1 is 1, which Source() must give
    // back below.
    drag.Start(n["A1"]->rowIndex, n["A1"], Image(), QPoint(3, 7));
    QVERIFY(drag.Active());
    QCOMPARE(drag.Source(), 1);
    QCOMPARE(drag.Node(), n["A1"]);
    QCOMPARE(drag.Pos(), QPoint(3, 7));
    QCOMPARE(drag.Image().size(), QSize(8, 4));
    QVERIFY(drag.ImageShown());
    // A start leaves the target and the highlight to the first move.
    QCOMPARE(drag.Target(), -1);
    QCOMPARE(drag.Hilite(), nullptr);

    drag.SetTarget(n["B"]->rowIndex);
    // SetHilite returns the node highlighted before, so a caller can repaint the old row: null on
    // the first call, then B when the highlight moves on to A2.
    QCOMPARE(drag.SetHilite(n["B"]), nullptr);
    QCOMPARE(drag.SetHilite(n["A2"]), n["B"]);
    drag.SetPos(QPoint(10, 20));
    // By now the source, target, highlight, position and image all differ from their empty values,
    // so a field that Reset missed would fail in VerifyEmpty.
    drag.SetSource(2);
    drag.Reset();
    VerifyEmpty(drag);
}

void TestTreeListDragState::imageShownNeedsAnImage() {
    Nodes n;
    CTreeListDrag drag;
    // Asking for the image before a start has no effect, as there is no pixmap to show. After
    // Start the same call works, and hiding first proves that it is this call that brings the
    // image back.
    drag.ShowImage(true);
    QVERIFY(!drag.ImageShown());
    drag.Start(0, n["A"], Image(), QPoint());
    drag.ShowImage(false);
    QVERIFY(!drag.ImageShown());
    drag.ShowImage(true);
    QVERIFY(drag.ImageShown());
}

// "cancel" is the expected result of ForgetSubtree, true when the dragged node lies in the
// subtree. "hiliteStays" is judged apart from it, so the rows cover the combinations of the two.
void TestTreeListDragState::forgetSubtree_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("hilite");
    QTest::addColumn<QString>("subtree");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("hiliteStays");
    QTest::newRow("elsewhere") << "A1"
                               << "A2"
                               << "B" << false << true;
    // A2 is a child of A, so the highlight goes, while the dragged B lies outside and the drag may
    // go on.
    QTest::newRow("hilite inside") << "B"
                                   << "A2"
                                   << "A" << false << false;
    QTest::newRow("hilite is the subtree") << "B"
                                           << "A"
                                           << "A" << false << false;
    QTest::newRow("dragged inside") << "A1"
                                    << "B"
                                    << "A" << true << true;
    QTest::newRow("dragged is the subtree") << "A1"
                                            << "B"
                                            << "A1" << true << true;
    QTest::newRow("both inside") << "A1"
                                 << "A2"
                                 << "A" << true << false;
    // A1 and A2 share a parent, but only A1 is the subtree, so the highlight on A2 survives
    // although the drag has to end.
    QTest::newRow("a sibling is not inside") << "A1"
                                             << "A2"
                                             << "A1" << true << true;
    // With no highlight the expected node is n[""], which is null, so this row checks that a null
    // highlight is coped with.
    QTest::newRow("no highlight") << "A1"
                                  << ""
                                  << "B" << false << true;
}

void TestTreeListDragState::forgetSubtree() {
    QFETCH(QString, dragged);
    QFETCH(QString, hilite);
    QFETCH(QString, subtree);
    QFETCH(bool, cancel);
    QFETCH(bool, hiliteStays);
    Nodes n;
    CTreeListDrag drag;
    drag.Start(n[dragged]->rowIndex, n[dragged], Image(), QPoint());
    drag.SetHilite(n[hilite]);
    // The nodes are all still in the forest here, as they are for a caller that asks before it
    // removes the subtree.
    QCOMPARE(drag.ForgetSubtree(n[subtree]), cancel);
    QCOMPARE(drag.Hilite(), hiliteStays ? n[hilite] : nullptr);
    // Forgetting decides only; the caller cancels.
    QVERIFY(drag.Active());
    QCOMPARE(drag.Node(), n[dragged]);
}

void TestTreeListDragState::forgetHiddenRows() {
    Nodes n;
    CTreeListDrag drag;
    drag.Start(0, n["A"], Image(), QPoint());
    drag.SetHilite(n["A2"]);
    // A2 is collapsed but has a row of its own, so its highlight stays. B1 has row index -1, and
    // its highlight is dropped by the second call.
    drag.ForgetHiddenRows();
    QCOMPARE(drag.Hilite(), n["A2"]);
    QCOMPARE(n["B1"]->rowIndex, -1);
    drag.SetHilite(n["B1"]);
    drag.ForgetHiddenRows();
    QCOMPARE(drag.Hilite(), nullptr);
    // Losing the highlight does not end the drag, since the dragged A still has its row.
    QVERIFY(drag.Active());
    // A drop place on a row that went goes with it; one on a shown row stays.
    drag.SetPlace({n["A2"], DropSpot::kAfter});
    drag.ForgetHiddenRows();
    QCOMPARE(drag.Place().node, n["A2"]);
    drag.SetPlace({n["B1"], DropSpot::kBefore});
    drag.ForgetHiddenRows();
    QVERIFY(!drag.Place().IsValid());
}

void TestTreeListDragState::dropSpotAt_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("spot");
    // The enum travels through the table as an int, which needs no type registration and prints as
    // a number when a check fails.
    const int before = static_cast<int>(DropSpot::kBefore);
    const int onto = static_cast<int>(DropSpot::kOnto);
    const int after = static_cast<int>(DropSpot::kAfter);
    QTest::newRow("top edge") << 0 << 20 << before;
    // At height 20 a quarter is 5 pixels: 0 to 4 mean before, 5 to 14 onto and 15 to 19 after. The
    // rows test both sides of each border.
    QTest::newRow("last pixel of the upper quarter") << 4 << 20 << before;
    QTest::newRow("first pixel of the middle") << 5 << 20 << onto;
    QTest::newRow("last pixel of the middle") << 14 << 20 << onto;
    QTest::newRow("first pixel of the lower quarter") << 15 << 20 << after;
    QTest::newRow("bottom edge") << 19 << 20 << after;
    // Without height there are no quarters to compare with, and the answer is onto.
    QTest::newRow("a row of no height") << 0 << 0 << onto;
}

void TestTreeListDragState::dropSpotAt() {
    QFETCH(int, y);
    QFETCH(int, height);
    QFETCH(int, spot);
    QCOMPARE(static_cast<int>(DropSpotAt(y, height)), spot);
}

void TestTreeListDragState::normalisedPlace_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("spot");
    QTest::addColumn<QString>("placeNode");
    QTest::addColumn<int>("placeSpot");
    const int before = static_cast<int>(DropSpot::kBefore);
    const int onto = static_cast<int>(DropSpot::kOnto);
    const int after = static_cast<int>(DropSpot::kAfter);
    QTest::newRow("before a child") << "A1" << before << "A1" << before;
    QTest::newRow("after a leaf") << "A1" << after << "A1" << after;
    QTest::newRow("onto a leaf") << "A1" << onto << "A1" << onto;
    // A2 has a child, but it is hidden, so the gap below A2 really lies between siblings and the
    // place stays as it is.
    QTest::newRow("after a collapsed branch: its sibling") << "A2" << after << "A2" << after;
    // The gap below an open A is the one above A1. Both readings become one place, so the same gap
    // never means two different parents.
    QTest::newRow("after an open branch: before its first child") << "A" << after << "A1" << before;
    // A row without a parent has no siblings for a drop to join, so places beside it turn into the
    // row itself.
    QTest::newRow("before a row without a parent: onto it") << "A" << before << "A" << onto;
    QTest::newRow("after a collapsed row without a parent: onto it") << "B" << after << "B" << onto;
}

void TestTreeListDragState::normalisedPlace() {
    QFETCH(QString, node);
    QFETCH(int, spot);
    QFETCH(QString, placeNode);
    QFETCH(int, placeSpot);
    Nodes n;
    const TreeListDropPlace place = NormaliseDropPlace(n[node], static_cast<DropSpot>(spot));
    QCOMPARE(place.node, n[placeNode]);
    QCOMPARE(static_cast<int>(place.spot), placeSpot);
    // A point below the last row has no node; the result must be an invalid place, whatever the
    // spot.
    QVERIFY(!NormaliseDropPlace(nullptr, DropSpot::kOnto).IsValid());
}

void TestTreeListDragState::refusedNodeDrop_data() {
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("spot");
    QTest::addColumn<bool>("refused");
    const int before = static_cast<int>(DropSpot::kBefore);
    const int onto = static_cast<int>(DropSpot::kOnto);
    const int after = static_cast<int>(DropSpot::kAfter);
    QTest::newRow("before a sibling") << QStringList{"A1"} << "A2" << before << false;
    QTest::newRow("onto a sibling") << QStringList{"A1"} << "A2" << onto << false;
    QTest::newRow("onto another branch") << QStringList{"A1"} << "B" << onto << false;
    QTest::newRow("beside itself") << QStringList{"A2"} << "A2" << after << true;
    QTest::newRow("onto itself") << QStringList{"A2"} << "A2" << onto << true;
    QTest::newRow("onto its own parent") << QStringList{"A1"} << "A" << onto << true;
    QTest::newRow("beside its own descendant") << QStringList{"A2"} << "A2a" << before << true;
    QTest::newRow("onto its own descendant") << QStringList{"A"} << "A1" << onto << true;
    // A drop onto the present parent is refused only if it would move none of the rows. Here both
    // are already children of A; in the next row B1 comes from B, so the drop does something and
    // is allowed.
    QTest::newRow("two onto the parent they share") << QStringList{"A1", "A2"} << "A" << onto << true;
    QTest::newRow("two, one of them elsewhere") << QStringList{"A1", "B1"} << "A" << onto << false;
    // A1 alone could go onto A2a, but A2 cannot go below itself, and one forbidden node refuses
    // the whole drop.
    QTest::newRow("one of two into its own subtree") << QStringList{"A1", "A2"} << "A2a" << onto << true;
    // Rows without a parent are not moved, so B is refused even for a target outside its subtree.
    QTest::newRow("a row without a parent") << QStringList{"B"} << "A1" << onto << true;
    QTest::newRow("nothing dragged") << QStringList{} << "A1" << onto << true;
}

void TestTreeListDragState::refusedNodeDrop() {
    QFETCH(QStringList, dragged);
    QFETCH(QString, target);
    QFETCH(int, spot);
    QFETCH(bool, refused);
    Nodes n;
    std::vector<CTreeListNode*> nodes;
    for (const QString& name : dragged)
        nodes.push_back(n[name]);
    QCOMPARE(IsRefusedNodeDrop({n[target], static_cast<DropSpot>(spot)}, nodes), refused);
    // A default place has no node and is refused for every list of dragged nodes, the empty one
    // included.
    QVERIFY(IsRefusedNodeDrop({}, nodes));
}

// QPixmap needs a GUI application object, which this macro creates. The moc file is included
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestTreeListDragState)
#include "test_treelistdragstate.moc"
