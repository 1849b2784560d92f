// Pictures of the control, the editors, the colour popup and the image strip, saved for a look by eye.
#include "treelistfixture.h"

#include "treelist/cellcombo.h"
#include "treelist/colourpopup.h"
#include "treelist/duedatedlg.h"

#include <QAbstractItemView>
#include <QDir>
#include <QPainter>
#include <QtTest>

namespace {

// Creates the folder on each call, since saving a pixmap into a missing folder fails. The macro
// has to be a string literal, because the slash is joined to it at compile time.
QString ShotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    return QStringLiteral(TARVO_SCREENSHOT_DIR "/") + name;
}

// Enlarges without smoothing, so each source pixel becomes a block of factor by factor pixels and
// stays countable by eye.
QPixmap Scaled(const QPixmap& pixmap, int factor) {
    return pixmap.scaled(pixmap.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

// The pictures themselves are not compared with anything. A test fails when a window does not
// become active, a file cannot be saved or one of the few state checks does not hold.
class TestTreeListShots : public QObject {
    Q_OBJECT

private slots:
    void treeWithFocusedCell();
    void openCombo();
    void colourPopup();
    void imageStrip();
    void dueDateWithReminder();
};

// The dialog is shown without a modal loop of its own, so the test can grab it and then close it
// with reject.
void TestTreeListShots::dueDateWithReminder() {
    CDueDateDlg dialog;
    dialog.SetDate(QDateTime(QDate(2026, 5, 14), QTime(0, 0)));
    dialog.SetReminderMinutes(20);
    QVERIFY(ShowActive(dialog));
    QVERIFY(dialog.grab().save(ShotPath(QStringLiteral("duedate-remind.png"))));
    dialog.reject();
}

void TestTreeListShots::treeWithFocusedCell() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    int last = 0;
    ctrl.ExpandNode(f["A2"], f["A2"]->rowIndex, false);
    // C's row is read only after A2 has opened: the new row for A2a has pushed C from 5 to 6.
    ctrl.ExpandNode(f["C"], f["C"]->rowIndex, false);
    f["A1"]->row->texts = {"", "3", "05/14/2024", "work"};
    f["A1"]->row->cellKinds[1] = 1;
    f["A1"]->row->cellKinds[3] = 1;
    // This title and the twenty digits below are wider than their columns of 200 and 70 pixels, so
    // the picture shows how cells cut their text.
    f["A2a"]->row->label = "A rather long title that does not fit into the column";
    f["A2a"]->row->texts = {"", "12345678901234567890", "-", ""};
    ctrl.SetCheck(f["A1"]->rowIndex, true);
    ctrl.SetCheck(f["B"]->rowIndex, true);
    ctrl.bold[f["A"]] = true;
    ctrl.textColours[f["B"]] = QColor(200, 0, 0);
    ctrl.textColours[f["C1"]] = QColor(0, 128, 0);
    ctrl.SelectRow(f["A1"]->rowIndex);
    ctrl.SetFocusColumn(1);
    (void)last;
    QVERIFY(ShowActive(ctrl));
    const QPixmap shot = ctrl.grab();
    QVERIFY(shot.save(ShotPath(QStringLiteral("treelist.png"))));
    QVERIFY(Scaled(shot.copy(0, 0, 260, 200), 3).save(ShotPath(QStringLiteral("treelist-zoom.png"))));
    ctrl.SetFocusColumn(0);
    ctrl.SelectRow(f["C"]->rowIndex);
    QVERIFY(ctrl.grab().save(ShotPath(QStringLiteral("treelist-label-focus.png"))));
}

void TestTreeListShots::openCombo() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    f["A1"]->row->cellKinds[1] = 1;
    f["A1"]->row->cellChoices[1] = {"1", "2", "3", "4", "5"};
    QVERIFY(ShowActive(ctrl));
    ctrl.SelectRow(f["A1"]->rowIndex);
    ctrl.SetFocusColumn(1);
    QTest::keyClick(&ctrl, Qt::Key_Return);
    auto* combo = ctrl.findChild<CCellCombo*>();
    QVERIFY(combo);
    // The list may appear only after some events have run, hence the wait instead of a single
    // check.
    QTRY_VERIFY(combo->view()->isVisible());
    // The list is a window of its own: put both into one picture.
    const QPixmap list = combo->view()->window()->grab();
    const QPixmap back = ctrl.grab();
    // The height of the list is added in full, which leaves room for it even when it opens at the
    // lower edge of the control.
    QPixmap both(back.width(), std::max(back.height(), 0) + list.height());
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawPixmap(0, 0, back);
    // Converts the corner of the list window to screen coordinates and then to the control's, so
    // the list is drawn where it really opened.
    const QPoint at = ctrl.mapFromGlobal(combo->view()->window()->mapToGlobal(QPoint(0, 0)));
    p.drawPixmap(at, list);
    p.end();
    QVERIFY(both.save(ShotPath(QStringLiteral("treelist-combo.png"))));
    QTest::keyClick(combo->view(), Qt::Key_Escape);
}

void TestTreeListShots::colourPopup() {
    QWidget owner;
    owner.resize(300, 200);
    QVERIFY(ShowActive(owner));
    auto* popup = new CColourPopup(owner.mapToGlobal(QPoint(20, 20)), CColourPopup::Rgb(255, 0, 0), &owner,
                                   QStringLiteral("Pick a Color and "), QStringLiteral("Enjoy Tarvo"));
    {
        const QPoint at = popup->CellRect(10).center();
        // The move is sent straight to the popup, so the result does not depend on where the real
        // pointer is. Widget and screen positions are both given and must name the same point.
        QMouseEvent move(QEvent::MouseMove, at, popup->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &move);
    }
    QTRY_COMPARE(popup->GetCurrent(), 10);
    QVERIFY(Scaled(popup->grab(), 2).save(ShotPath(QStringLiteral("colourpopup.png"))));
    QTest::keyClick(popup, Qt::Key_Escape);
}

void TestTreeListShots::imageStrip() {
    CImageStrip strip;
    QPixmap one(CImageStrip::kWidth * CImageStrip::kCount, CImageStrip::kHeight);
    one.fill(Qt::white);
    {
        QPainter p(&one);
        p.drawPixmap(0, 0, strip.Strip(1.0));
    }
    QVERIFY(Scaled(one, 3).save(ShotPath(QStringLiteral("imagestrip-1x.png"))));
    QPixmap two = strip.Strip(2.0);
    QImage white(two.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    {
        QPainter p(&white);
        QImage pixels = two.toImage();
        // With a pixel ratio of 2 the painter would draw the image at half its pixel size. A ratio
        // of 1 maps each image pixel to one pixel of the white image.
        pixels.setDevicePixelRatio(1.0);
        p.drawImage(0, 0, pixels);
    }
    // Two halves, four times the 1x size, for a close look at each picture.
    const QPixmap big = QPixmap::fromImage(white).scaled(two.size() * 2);
    // The first part holds 15 pictures, each four times kWidth wide: twice from the 2x strip and
    // twice from the scaling above. The second part takes whatever width remains.
    const int half = 15 * CImageStrip::kWidth * 4;
    QVERIFY(big.copy(0, 0, half, big.height()).save(ShotPath(QStringLiteral("imagestrip-2x-a.png"))));
    QVERIFY(big.copy(half, 0, big.width() - half, big.height()).save(ShotPath(QStringLiteral("imagestrip-2x-b.png"))));
    for (int i = 0; i < strip.Count(); ++i)
        QVERIFY(!strip.Pixmap(i).isNull());
    // Valid indices run from 0 to Count() - 1; the values just outside both ends must give a null
    // pixmap.
    QVERIFY(strip.Pixmap(-1).isNull());
    QVERIFY(strip.Pixmap(strip.Count()).isNull());
}

QTEST_MAIN(TestTreeListShots)
#include "test_treelistshots.moc"
