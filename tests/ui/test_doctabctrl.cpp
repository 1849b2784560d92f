// The document tab bar following its windows, and the filter bar's states and combo.
#include "app/doctabctrl.h"
#include "app/editbuttonsrule.h"
#include "app/filterbar.h"

#include <QAction>
#include <QComboBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Drives the tab bar and the filter bar without a main window: plain widgets stand for document
// windows, and signal spies count what the bars report. State goes into the tab bar through
// UpdateTabs, which takes the window list and the current window; a user's choice comes back as
// WindowChosen. The filter bar is likewise filled and set by calls, and reports through
// FlatViewClicked and FilterChosen. The tests check both directions, above all that a state set by
// code is not reported as a choice. The rule for greying the edit buttons is tested apart, as
// plain functions of their arguments.
class TestDocTabCtrl : public QObject {
    Q_OBJECT

private slots:
    void tabsFollowWindows();
    void clickChoosesWindowUpdateDoesNot();
    void ampersandInTitleIsShown();
    void dragOverATabChoosesItsWindow();
    void filterComboIsSortedWithEmptyFirst();
    void settingStatesReportsNothing();
    void choosingReportsTheName();
    // Qt Test pairs this slot with the test by the _data suffix and runs it first; editButtonsRule
    // then runs once per row.
    void editButtonsRule_data();
    void editButtonsRule();
};

void TestDocTabCtrl::tabsFollowWindows() {
    QWidget frame;
    CDocTabCtrl tabs(&frame);
    // A child of a hidden parent reports isVisible() as false, so the frame must be shown before
    // the bar's own hiding and showing can be told apart.
    frame.show();
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    a->setWindowTitle("a.xml");
    b->setWindowTitle("b.xml");
    tabs.UpdateTabs({}, nullptr);
    QVERIFY(!tabs.isVisible());
    tabs.UpdateTabs({a.get()}, a.get());
    QVERIFY(tabs.isVisible());
    tabs.UpdateTabs({a.get(), b.get()}, b.get());
    QCOMPARE(tabs.count(), 2);
    QCOMPARE(tabs.tabText(1), QString("b.xml"));
    QCOMPARE(tabs.currentIndex(), 1);
    // The window list stays the same in the next update, so this checks that the text of an
    // existing tab is refreshed, not just that of a new one.
    b->setWindowTitle("renamed.xml");
    tabs.UpdateTabs({a.get(), b.get()}, a.get());
    QCOMPARE(tabs.tabText(1), QString("renamed.xml"));
    QCOMPARE(tabs.currentIndex(), 0);
    // Dropping the first window moves the second from index 1 to 0, and WindowAt has to follow
    // that shift.
    tabs.UpdateTabs({b.get()}, b.get());
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.WindowAt(0), b.get());
    tabs.UpdateTabs({}, nullptr);
    QCOMPARE(tabs.count(), 0);
    QVERIFY(!tabs.isVisible());
}

void TestDocTabCtrl::dragOverATabChoosesItsWindow() {
    CDocTabCtrl tabs;
    QWidget a, b;
    a.setWindowTitle("a.xml");
    b.setWindowTitle("b.xml");
    tabs.UpdateTabs({&a, &b}, &a);
    // Size and showing give the tabs a real layout, from which the drag positions below are taken.
    tabs.resize(400, 30);
    tabs.show();
    QSignalSpy chosen(&tabs, &CDocTabCtrl::WindowChosen);
    QMimeData data;
    data.setText("Dragged row");
    const QPoint overB = tabs.tabRect(1).center();
    // The drag enters over tab 0, which is already current: the bar accepts it, since Qt sends
    // moves on to a widget that took the enter, but no window is reported.
    QDragEnterEvent enter(tabs.tabRect(0).center(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&tabs, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(chosen.count(), 0);
    QDragMoveEvent move(overB, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&tabs, &move);
    // The tab's document shows, to take the drop in its rows; the bar itself takes none.
    QCOMPARE(tabs.currentIndex(), 1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<QWidget*>(), &b);
    QVERIFY(!move.isAccepted());
}

void TestDocTabCtrl::clickChoosesWindowUpdateDoesNot() {
    CDocTabCtrl tabs;
    QWidget a, b;
    QSignalSpy chosen(&tabs, &CDocTabCtrl::WindowChosen);
    tabs.UpdateTabs({&a, &b}, &b);
    // The current tab goes from 1 to 0 here by code alone, and the spy must still count nothing.
    tabs.UpdateTabs({&a, &b}, &a);
    QCOMPARE(chosen.count(), 0);
    tabs.resize(300, 30);
    tabs.show();
    // Tab 0 is current, so clicking tab 1 is a real change.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().value<QWidget*>(), &b);
}

void TestDocTabCtrl::ampersandInTitleIsShown() {
    CDocTabCtrl tabs;
    QWidget a;
    a.setWindowTitle("R&D.xml");
    tabs.UpdateTabs({&a}, &a);
    // QTabBar reads a single ampersand as a mnemonic mark; doubled, it is drawn as one.
    QCOMPARE(tabs.tabText(0), QString("R&&D.xml"));
}

void TestDocTabCtrl::filterComboIsSortedWithEmptyFirst() {
    CFilterBar bar;
    bar.SetFilterNames({"urgent", "Done", "Reading", "done"});
    QComboBox* combo = bar.FilterCombo();
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    // Sorting ignores case: by character code "Reading" would come before "done". Names that
    // differ in case alone both stay.
    QCOMPARE(shown, (QStringList{"", "Done", "done", "Reading", "urgent"}));
    QCOMPARE(bar.FilterIndex(), 0);
    bar.SelectFilter("Reading");
    QCOMPARE(bar.FilterText(), QString("Reading"));
    // An unknown name does not keep the old choice: the index falls from 3, "Reading", back to the
    // empty entry at 0.
    bar.SelectFilter("gone");
    QCOMPARE(bar.FilterIndex(), 0);
}

void TestDocTabCtrl::settingStatesReportsNothing() {
    CFilterBar bar;
    QSignalSpy flat(&bar, &CFilterBar::FlatViewClicked);
    QSignalSpy chosen(&bar, &CFilterBar::FilterChosen);
    bar.SetFilterNames({"Done"});
    bar.SetFlatView(true);
    bar.SetShowDeleted(true);
    bar.SelectFilter("Done");
    QVERIFY(bar.IsFlatView() && bar.IsShowDeleted() && !bar.IsShowChecked());
    QCOMPARE(flat.count() + chosen.count(), 0);
    // Flat view was set to true above, so the click turns it off and the signal carries the new
    // state, false.
    QTest::mouseClick(bar.FlatViewButton(), Qt::LeftButton);
    QCOMPARE(flat.count(), 1);
    QCOMPARE(flat.first().first().toBool(), false);
}

void TestDocTabCtrl::choosingReportsTheName() {
    CFilterBar bar;
    bar.SetFilterNames({"Urgent", "Done"});
    bar.show();
    QSignalSpy chosen(&bar, &CFilterBar::FilterChosen);
    bar.FilterCombo()->setFocus();
    // The names were given as Urgent, Done but are listed sorted, so one step down from the empty
    // entry lands on "Done".
    QTest::keyClick(bar.FilterCombo(), Qt::Key_Down);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), QString("Done"));
}

void TestDocTabCtrl::editButtonsRule_data() {
    QTest::addColumn<int>("comboIndex");
    QTest::addColumn<bool>("flatView");
    QTest::addColumn<bool>("greyed");
    QTest::newRow("no filter, flat off") << 0 << false << false;
    QTest::newRow("no filter, flat on") << 0 << true << true;
    // Index 2 stands for a chosen filter; either a filter or flat view is enough to grey the
    // buttons.
    QTest::newRow("a filter, flat off") << 2 << false << true;
    QTest::newRow("a filter, flat on") << 2 << true << true;
    // A combo without a selection counts as not its first entry.
    QTest::newRow("no selection, flat off") << -1 << false << true;
}

void TestDocTabCtrl::editButtonsRule() {
    QFETCH(int, comboIndex);
    QFETCH(bool, flatView);
    QTEST(EditButtonsRule::Greyed(comboIndex, flatView), "greyed");
    // This form takes the chosen name instead of an index; the empty name is the combo's first
    // entry, no filter.
    QCOMPARE(EditButtonsRule::GreyedAfterChoice(""), false);
    QCOMPARE(EditButtonsRule::GreyedAfterChoice("Done"), true);
}

QTEST_MAIN(TestDocTabCtrl)
#include "test_doctabctrl.moc"
