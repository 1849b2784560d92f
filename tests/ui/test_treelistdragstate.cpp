// The tree-list control's drag state on its own: what a start sets, that a reset leaves nothing behind, and what
// leaves with a node whose row or subtree goes.
#include "treelist/treelistdragstate.h"

#include "treelist/treelistforest.h"

#include <QtTest>

#include <map>
#include <memory>
#include <string>

namespace {

// A > A1, A2 and B > B1, with B collapsed so that B1 has no row.
struct Nodes {
    Nodes() {
        named["A"] = forest.AddRoot(Row("A"));
        named["A1"] = forest.Insert(named["A"], Row("A1"), /*show=*/true, CTreeListForest::kAppend);
        named["A2"] = forest.Insert(named["A"], Row("A2"), /*show=*/true, CTreeListForest::kAppend);
        named["B"] = forest.AddRoot(Row("B"));
        named["B1"] = forest.Insert(named["B"], Row("B1"), /*show=*/false, CTreeListForest::kAppend);
    }
    static std::unique_ptr<CTreeListRow> Row(const char* label) {
        auto row = std::make_unique<CTreeListRow>();
        row->label = label;
        return row;
    }
    CTreeListNode* operator[](const QString& name) { return name.isEmpty() ? nullptr : named.at(name.toStdString()); }
    CTreeListForest forest;
    std::map<std::string, CTreeListNode*> named;
};

QPixmap Image() {
    QPixmap image(8, 4);
    image.fill(Qt::red);
    return image;
}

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
};

void TestTreeListDragState::startsEmpty() {
    VerifyEmpty(CTreeListDrag());
}

void TestTreeListDragState::startAndReset() {
    Nodes n;
    CTreeListDrag drag;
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
    QCOMPARE(drag.SetHilite(n["B"]), nullptr);
    QCOMPARE(drag.SetHilite(n["A2"]), n["B"]);
    drag.SetPos(QPoint(10, 20));
    drag.SetSource(2);
    drag.Reset();
    VerifyEmpty(drag);
}

void TestTreeListDragState::imageShownNeedsAnImage() {
    Nodes n;
    CTreeListDrag drag;
    drag.ShowImage(true);
    QVERIFY(!drag.ImageShown());
    drag.Start(0, n["A"], Image(), QPoint());
    drag.ShowImage(false);
    QVERIFY(!drag.ImageShown());
    drag.ShowImage(true);
    QVERIFY(drag.ImageShown());
}

void TestTreeListDragState::forgetSubtree_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("hilite");
    QTest::addColumn<QString>("subtree");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("hiliteStays");
    QTest::newRow("elsewhere") << "A1"
                               << "A2"
                               << "B" << false << true;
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
    QTest::newRow("a sibling is not inside") << "A1"
                                             << "A2"
                                             << "A1" << true << true;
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
    drag.ForgetHiddenRows();
    QCOMPARE(drag.Hilite(), n["A2"]);
    QCOMPARE(n["B1"]->rowIndex, -1);
    drag.SetHilite(n["B1"]);
    drag.ForgetHiddenRows();
    QCOMPARE(drag.Hilite(), nullptr);
    QVERIFY(drag.Active());
}

QTEST_MAIN(TestTreeListDragState)
#include "test_treelistdragstate.moc"
