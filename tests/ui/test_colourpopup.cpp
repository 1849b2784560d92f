// The colour popup: its layout, keyboard walk, chosen cell and its single pick or cancel report.
#include "treelist/colourpopup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {
using Popup = CColourPopup;
// Cell 1 of the table, and the initial colour of most popups here, so a report of kRed usually
// means that the popup fell back to what it was opened with.
constexpr std::uint32_t kRed = Popup::Rgb(255, 0, 0);

// A mouse move over the popup, whatever the cursor did before.
void MoveTo(QWidget* w, QPoint pos) {
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

class TestColourPopup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tableAndLayout();
    void chosenCell_data();
    void chosenCell();
    void keyboardWalk_data();
    void keyboardWalk();
    void endings_data();
    void endings();
    void bottomBoxPickKeepsThePopupOpen();
    void keepsOnTheScreen();
    void tooltipsNameTheColours();

private:
    // The position is relative to the owner, and an empty text leaves that box out. Nothing here
    // shows or deletes the popup: it is visible once constructed, and endings() checks that it
    // goes away by itself after it ends.
    Popup* Open(std::uint32_t colour, bool top, bool bottom, QPoint at = QPoint(20, 20)) {
        return new Popup(m_owner->mapToGlobal(at), colour, m_owner.get(),
                         top ? QStringLiteral("Pick a Color and ") : QString(),
                         bottom ? QStringLiteral("Enjoy Tarvo") : QString());
    }
    std::unique_ptr<QWidget> m_owner;
};

// Runs before each test function and each data row, so every popup gets a new owner. Open maps its
// position through the owner, hence the wait until the window is really on the screen.
void TestColourPopup::init() {
    m_owner = std::make_unique<QWidget>();
    m_owner->resize(300, 200);
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));
}

// Also runs when a failed check left the test early, so the next row does not inherit this owner.
void TestColourPopup::cleanup() {
    m_owner.reset();
}

void TestColourPopup::tableAndLayout() {
    const auto& table = Popup::Colours();
    QCOMPARE(table.size(), 40u);
    // Cells are numbered row by row, 8 to a row: 15 is the end of the second row (8 + 7), 27 the
    // fourth cell of the fourth row (24 + 3).
    QCOMPARE(QString(table[15].name), QStringLiteral("White"));
    QCOMPARE(table[15].colour, Popup::Rgb(255, 255, 255));
    QCOMPARE(table[27].colour, Popup::Rgb(204, 102, 0));
    Popup* p = Open(kRed, true, true);
    QCOMPARE(p->GetColumns(), 8);
    QCOMPARE(p->GetRows(), 5);
    QCOMPARE(p->GetBoxSize(), 18);
    // Cells follow the top box, the bottom box follows the cells, all inside the popup.
    QVERIFY(p->CellRect(0).top() > p->GetTopBox().bottom());
    QVERIFY(p->GetBottomBox().top() > p->CellRect(39).bottom());
    QVERIFY(p->rect().contains(p->GetBottomBox()));
    // CellAt must undo CellRect: the centre of a cell or box gives back its own number, while the
    // corner of the popup belongs to none.
    QCOMPARE(p->CellAt(p->CellRect(9).center()), 9);
    QCOMPARE(p->CellAt(p->GetTopBox().center()), Popup::kTopBox);
    QCOMPARE(p->CellAt(p->GetBottomBox().center()), Popup::kBottomBox);
    QCOMPARE(p->CellAt(QPoint(0, 0)), Popup::kNone);
    p->close();
}

void TestColourPopup::chosenCell_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("chosen");
    // Zero is a real colour, the first of the table, and does not mean that no colour was given.
    QTest::newRow("black is Black") << uint(0) << true << true << 0;
    QTest::newRow("red") << uint(kRed) << false << false << 1;
    // A colour missing from the table falls to the bottom box if there is one, and otherwise
    // leaves nothing chosen.
    QTest::newRow("unknown with a bottom box") << uint(Popup::Rgb(1, 2, 3)) << false << true << Popup::kBottomBox;
    QTest::newRow("unknown without") << uint(Popup::Rgb(1, 2, 3)) << true << false << Popup::kNone;
    QTest::newRow("top colour with a top box") << uint(Popup::kTopBoxColour) << true << false << Popup::kTopBox;
    // Without a top box its special colour is treated like any colour missing from the table.
    QTest::newRow("top colour without a top box") << uint(Popup::kTopBoxColour) << false << true << Popup::kBottomBox;
}

void TestColourPopup::chosenCell() {
    QFETCH(uint, colour);
    QFETCH(bool, top);
    QFETCH(bool, bottom);
    QFETCH(int, chosen);
    Popup* p = Open(colour, top, bottom);
    QCOMPARE(p->GetChosen(), chosen);
    // Chosen comes from the initial colour, current from the mouse and the keys, so a popup just
    // opened has no current cell whatever is chosen.
    QCOMPARE(p->GetCurrent(), Popup::kNone);
    p->grab(); // paints with the chosen cell
    p->close();
}

// The walk is a ring: top box, cells 0 to 39, bottom box and round again, with absent boxes
// skipped. Up and Down move 8 cells within the grid, Left and Right one.
void TestColourPopup::keyboardWalk_data() {
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    const int T = Popup::kTopBox, B = Popup::kBottomBox, N = Popup::kNone;
    const int down = Qt::Key_Down, up = Qt::Key_Up, right = Qt::Key_Right, left = Qt::Key_Left;
    QTest::newRow("down in the grid") << true << true << 3 << down << 11;
    QTest::newRow("down from the last row to the bottom box") << true << true << 35 << down << B;
    QTest::newRow("down from the last row, top box only") << true << false << 35 << down << T;
    // Leaving the grid loses the column: 35 is the fourth cell of the last row, yet the walk goes
    // on at 0 and not at 3. Going up from 3 likewise lands on 39, not 35.
    QTest::newRow("down from the last row, no boxes") << false << false << 35 << down << 0;
    QTest::newRow("down from the top box") << true << true << T << down << 0;
    QTest::newRow("down from the bottom box") << true << true << B << down << T;
    QTest::newRow("down from the bottom box, no top") << false << true << B << down << 0;
    // With no current cell Down goes to the bottom box, even though a top box is there.
    QTest::newRow("down with no cell") << true << true << N << down << B;
    QTest::newRow("up in the grid") << true << true << 11 << up << 3;
    QTest::newRow("up from the first row") << true << true << 3 << up << T;
    QTest::newRow("up from the first row, no boxes") << false << false << 3 << up << 39;
    QTest::newRow("up from the top box") << true << true << T << up << B;
    QTest::newRow("up from the top box, no bottom") << true << false << T << up << 39;
    QTest::newRow("up from the bottom box") << true << true << B << up << 39;
    QTest::newRow("right in a row") << true << true << 4 << right << 5;
    // Left and Right step by number, so they cross from one row to the next.
    QTest::newRow("right from a row's end") << true << true << 7 << right << 8;
    QTest::newRow("right from the last cell") << true << true << 39 << right << B;
    QTest::newRow("right from the last cell, top only") << true << false << 39 << right << T;
    QTest::newRow("right from the last cell, no boxes") << false << false << 39 << right << 0;
    QTest::newRow("right from the bottom box") << true << true << B << right << T;
    QTest::newRow("right from the top box") << true << true << T << right << 0;
    QTest::newRow("left in a row") << true << true << 5 << left << 4;
    QTest::newRow("left from a row's start") << true << true << 8 << left << 7;
    QTest::newRow("left from the first cell") << true << true << 0 << left << T;
    QTest::newRow("left from the first cell, bottom only") << false << true << 0 << left << B;
    QTest::newRow("left from the top box") << true << true << T << left << B;
    QTest::newRow("left from the bottom box") << true << true << B << left << 39;
    QTest::newRow("left with no cell, no boxes") << false << false << N << left << 39;
}

void TestColourPopup::keyboardWalk() {
    QFETCH(bool, top);
    QFETCH(bool, bottom);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    Popup* p = Open(kRed, top, bottom);
    // The mouse puts the walk at its start, and CellRect takes the box numbers as well as cells.
    // For kNone no move is sent, as the popup opens without a current cell.
    if (start != Popup::kNone) MoveTo(p, p->CellRect(start).center());
    QTRY_COMPARE(p->GetCurrent(), start);
    // Made after the move to the start, whose own report would otherwise be counted with the one
    // from the key.
    QSignalSpy changed(p, &Popup::ColourChanged);
    QTest::keyClick(p, Qt::Key(key));
    QCOMPARE(p->GetCurrent(), expected);
    QCOMPARE(changed.size(), 1);
    const std::uint32_t reported = changed.front().front().value<std::uint32_t>();
    // The bottom box stands for the colour the popup was opened with, here kRed. No row expects
    // kNone, so the last branch always gets a cell of the table.
    const std::uint32_t want = expected == Popup::kTopBox      ? Popup::kTopBoxColour
                               : expected == Popup::kBottomBox ? kRed
                                                               : Popup::Colours()[std::size_t(expected)].colour;
    QCOMPARE(reported, want);
    p->close();
}

void TestColourPopup::endings_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<uint>("colour");
    QTest::newRow("Enter on Blue") << "enter" << true << uint(Popup::Rgb(0, 0, 255));
    QTest::newRow("Space on Blue") << "space" << true << uint(Popup::Rgb(0, 0, 255));
    QTest::newRow("release on Blue") << "release" << true << uint(Popup::Rgb(0, 0, 255));
    // The cancelling rows also start on Blue, so getting kRed shows that the initial colour is
    // reported and not the one under the cursor.
    QTest::newRow("Escape reports the initial colour") << "escape" << false << uint(kRed);
    QTest::newRow("release outside") << "outside" << false << uint(kRed);
    QTest::newRow("top box") << "top" << true << uint(Popup::kTopBoxColour);
    QTest::newRow("another application") << "deactivate" << false << uint(kRed);
    QTest::newRow("closed from outside") << "close" << false << uint(kRed);
}

void TestColourPopup::endings() {
    QFETCH(QString, how);
    QFETCH(bool, picked);
    QFETCH(uint, colour);
    Popup* p = Open(kRed, true, true);
    // Becomes null when the popup is deleted, which lets the last check see that without touching
    // a dead object.
    QPointer<Popup> guard(p);
    QSignalSpy pick(p, &Popup::ColourPicked);
    QSignalSpy cancel(p, &Popup::ColourCancelled);
    MoveTo(p, p->CellRect(how == "top" ? Popup::kTopBox : 3).center());
    QTRY_COMPARE(p->GetCurrent(), how == "top" ? Popup::kTopBox : 3);
    if (how == "enter" || how == "top")
        QTest::keyClick(p, Qt::Key_Return);
    else if (how == "space")
        QTest::keyClick(p, Qt::Key_Space);
    else if (how == "release")
        QTest::mouseRelease(p, Qt::LeftButton, {}, p->CellRect(3).center());
    else if (how == "escape")
        QTest::keyClick(p, Qt::Key_Escape);
    else if (how == "outside")
        QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(p->width() + 30, p->height() + 30));
    else if (how == "deactivate")
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    else
        p->close();
    // Exactly one of the two signals, once: closing after a pick must not add a cancel.
    QCOMPARE(pick.size(), picked ? 1 : 0);
    QCOMPARE(cancel.size(), picked ? 0 : 1);
    QCOMPARE((picked ? pick : cancel).front().front().value<std::uint32_t>(), std::uint32_t(colour));
    // Polls, because the deletion may wait for the event loop.
    QTRY_VERIFY(!guard);
}

void TestColourPopup::bottomBoxPickKeepsThePopupOpen() {
    Popup* p = Open(kRed, true, true);
    QSignalSpy pick(p, &Popup::ColourPicked);
    QSignalSpy cancel(p, &Popup::ColourCancelled);
    QSignalSpy changed(p, &Popup::ColourChanged);
    MoveTo(p, p->GetBottomBox().center());
    QTRY_COMPARE(p->GetCurrent(), Popup::kBottomBox);
    // Moving onto the bottom box already reports the initial colour as a change.
    QCOMPARE(changed.front().front().value<std::uint32_t>(), kRed);
    QTest::keyClick(p, Qt::Key_Return);
    // Return on this box neither closes the popup nor reports an ending, unlike on a cell or the
    // top box. The Escape that follows then gives the single cancel.
    QVERIFY(p->isVisible());
    QCOMPARE(pick.size() + cancel.size(), 0);
    QTest::keyClick(p, Qt::Key_Escape);
    QCOMPARE(cancel.size(), 1);
}

void TestColourPopup::keepsOnTheScreen() {
    const QRect screen = m_owner->screen()->geometry();
    // Built directly, since Open takes positions relative to the owner. Only about 10 pixels are
    // left to the right, while 8 columns of 18 need at least 144, so the popup has to move left.
    Popup* right = new Popup(QPoint(screen.right() - 10, screen.top() + 10), kRed, m_owner.get(), {}, {});
    QVERIFY(right->geometry().right() <= screen.right());
    QVERIFY(right->geometry().left() >= screen.left());
    right->close();
    Popup* low = new Popup(QPoint(screen.left() + 10, screen.bottom() - 10), kRed, m_owner.get(), {}, {});
    // Opened above the owner instead of off the bottom.
    QCOMPARE(low->geometry().top(), screen.bottom() - 10 - low->height() - m_owner->height());
    low->close();
}

void TestColourPopup::tooltipsNameTheColours() {
    Popup* p = Open(kRed, true, true);
    QCOMPARE(p->ToolTipAt(p->CellRect(1).center()), QStringLiteral("Red"));
    QCOMPARE(p->ToolTipAt(p->CellRect(37).center()), QStringLiteral("Torquiose"));
    // The top box is no entry of the colour table, so its tip is empty.
    QCOMPARE(p->ToolTipAt(p->GetTopBox().center()), QString());
    p->close();
}

QTEST_MAIN(TestColourPopup)
#include "test_colourpopup.moc"
