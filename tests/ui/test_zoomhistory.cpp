// The outline view's zoom history on its own: entries in the order zoomed, and what leaves with a removed item.
#include "outline/zoomhistory.h"

#include "data/outlineitem.h"

#include <QtTest>

#include <map>
#include <memory>
#include <string>

namespace {

// root > A > A1 > A1x, and root > B.
struct Items {
    // Parents are added before their children, because each later line looks its parent up in the
    // map.
    Items() {
        root.InitRoot(&dirty);
        named["root"] = &root;
        named["A"] = Add(&root, "A");
        named["A1"] = Add(named["A"], "A1");
        named["A1x"] = Add(named["A1"], "A1x");
        named["B"] = Add(&root, "B");
    }
    // The parent takes ownership of the item; the pointer returned, and kept in the map, is only a
    // reference to it.
    COutlineItem* Add(COutlineItem* parent, const char* title) {
        auto item = std::make_unique<COutlineItem>();
        item->SetTitle(title);
        return static_cast<COutlineItem*>(parent->Add(std::move(item), /*isProperty=*/false));
    }
    // Declared ahead of root, so it is destroyed after the item that was given its address.
    int dirty = 0;
    COutlineItem root;
    std::map<std::string, COutlineItem*> named;
};

// Climbs from the item towards the root and compares on the way, so an item counts as lying within
// itself. A null item lies in nothing.
bool IsWithin(const xml_item* item, const xml_item* subtree) {
    for (; item; item = item->GetParent())
        if (item == subtree) return true;
    return false;
}

QString Titles(const CZoomHistory& history) {
    QStringList titles;
    for (const COutlineItem* item : history.Entries())
        titles << (item->IsRoot() ? QStringLiteral("root") : QString::fromStdString(item->GetTitle()));
    return titles.join(',');
}

} // namespace

class TestZoomHistory : public QObject {
    Q_OBJECT

private slots:
    void zoomInAndOutInOrder();
    void removedItemTakesLaterEntries_data();
    void removedItemTakesLaterEntries();
};

// ZoomOut returns the entry being left, not the one arrived at: from root, A, A1 it gives A1, and
// Top then gives A. Reset discards what is there and starts again from one entry.
void TestZoomHistory::zoomInAndOutInOrder() {
    Items items;
    CZoomHistory history;
    QVERIFY(history.IsEmpty());
    QCOMPARE(history.Top(), nullptr);
    QCOMPARE(history.ZoomOut(), nullptr); // nothing to leave: no entry is made up
    history.Reset(&items.root);
    history.ZoomIn(items.named["A"]);
    history.ZoomIn(items.named["A1"]);
    QCOMPARE(Titles(history), QStringLiteral("root,A,A1"));
    QCOMPARE(history.Top(), items.named["A1"]);
    QCOMPARE(history.ZoomOut(), items.named["A1"]);
    QCOMPARE(history.Top(), items.named["A"]);
    history.Reset(&items.root);
    QCOMPARE(Titles(history), QStringLiteral("root"));
}

void TestZoomHistory::removedItemTakesLaterEntries_data() {
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("left");
    QTest::newRow("the last zoom") << "A1x"
                                   << "root,A,A1";
    QTest::newRow("a zoom in the middle takes the ones inside it") << "A1"
                                                                   << "root,A";
    QTest::newRow("the first zoom") << "A"
                                    << "root";
    QTest::newRow("an item outside every zoom") << "B"
                                                << "root,A,A1,A1x";
    // Every entry lies within root, so the predicate matches from the start, yet the first entry
    // has to survive.
    QTest::newRow("the whole outline keeps its entry") << "root"
                                                       << "root";
}

void TestZoomHistory::removedItemTakesLaterEntries() {
    QFETCH(QString, removed);
    QFETCH(QString, left);
    Items items;
    CZoomHistory history;
    history.Reset(&items.root);
    // Zooms from the outside in, so the items inside a removed one always come later in the
    // history.
    for (const char* name : {"A", "A1", "A1x"})
        history.ZoomIn(items.named[name]);
    const COutlineItem* gone = items.named.at(removed.toStdString());
    // The outline itself is left as it is; the predicate alone says which entries are affected.
    // For A1 it is false for root and A and true for A1, so A1 and the A1x behind it leave.
    history.DropFromFirst([gone](const COutlineItem* zoomed) { return IsWithin(zoomed, gone); });
    QCOMPARE(Titles(history), left);
}

// Items and history need no window, so an application object without GUI is enough.
QTEST_GUILESS_MAIN(TestZoomHistory)
#include "test_zoomhistory.moc"
