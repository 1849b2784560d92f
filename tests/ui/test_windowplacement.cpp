// Where the main window opens: a table of stored rectangles against screens.
#include "app/windowplacement.h"

#include <QtTest>

#include <optional>

// Runs PlaceMainWindow over a table of stored rectangles and available screen areas and compares
// the rectangle it returns. Each row gives an optional stored rectangle, the list of screens and
// the expected place, and the first screen in the list is passed as the primary one. The
// declaration here lets Qt carry the optional rectangle through the test table. Everything is
// computed from plain rectangles, so neither a window nor an application object is needed.
Q_DECLARE_METATYPE(std::optional<QRect>)

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

namespace {
const QSize kMinimum(320, 240);
const QRect kWide(0, 0, 1600, 1000);     // one screen, 1600 by 1000 available
const QRect kHalved(0, 0, 800, 500);     // the same screen at a scale factor of 2
const QRect kRight(1600, 0, 1280, 1024); // a second screen to the right
const QRect kPanel(0, 32, 1600, 968);    // a panel takes the top 32 pixels
} // namespace

void TestWindowPlacement::placement_data() {
    QTest::addColumn<std::optional<QRect>>("stored");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("first start: three quarters, centred")
        << std::optional<QRect>() << QList<QRect>{kWide} << QRect(200, 125, 1200, 750);
    // Three quarters of 800 by 500 is 600 by 375. The spare height of 125 halves to 62.5, which is
    // rounded down to 62.
    QTest::newRow("first start at a scale factor of 2")
        << std::optional<QRect>() << QList<QRect>{kHalved} << QRect(100, 62, 600, 375);
    // The size comes from the area below the panel: three quarters of 968 is 726. Half of the
    // remaining 242 is 121, and the panel's 32 on top gives 153.
    QTest::newRow("first start below a panel")
        << std::optional<QRect>() << QList<QRect>{kPanel} << QRect(200, 153, 1200, 726);
    QTest::newRow("a rectangle on the screen stays")
        << std::optional<QRect>(QRect(50, 40, 800, 640)) << QList<QRect>{kWide} << QRect(50, 40, 800, 640);
    QTest::newRow("the old default top of 0 goes below the panel")
        << std::optional<QRect>(QRect(50, 0, 800, 640)) << QList<QRect>{kPanel} << QRect(50, 32, 800, 640);
    // The height of 640 is cut to 500. The width of 800 fits exactly, but only from x = 0, so the
    // left edge moves as well.
    QTest::newRow("too tall for the scaled screen is shrunk")
        << std::optional<QRect>(QRect(50, 0, 800, 640)) << QList<QRect>{kHalved} << QRect(0, 0, 800, 500);
    QTest::newRow("half off the right edge is moved in")
        << std::optional<QRect>(QRect(1200, 100, 800, 600)) << QList<QRect>{kWide} << QRect(800, 100, 800, 600);
    QTest::newRow("on a screen that is gone goes to the primary")
        << std::optional<QRect>(QRect(2000, 100, 800, 600)) << QList<QRect>{kWide} << QRect(800, 100, 800, 600);
    QTest::newRow("on the second screen stays there") << std::optional<QRect>(QRect(1700, 100, 800, 600))
                                                      << QList<QRect>{kWide, kRight} << QRect(1700, 100, 800, 600);
    // The rectangle spans x from 1500 to 2300: 100 pixels lie on the first screen and 700 on the
    // second, so it moves right to 1600.
    QTest::newRow("across two screens goes onto the one it covers most")
        << std::optional<QRect>(QRect(1500, 100, 800, 600)) << QList<QRect>{kWide, kRight}
        << QRect(1600, 100, 800, 600);
    QTest::newRow("far off every screen")
        << std::optional<QRect>(QRect(-9000, -9000, 700, 500)) << QList<QRect>{kWide} << QRect(0, 0, 700, 500);
    QTest::newRow("too small grows to the minimum")
        << std::optional<QRect>(QRect(10, 10, 5, 5)) << QList<QRect>{kWide} << QRect(10, 10, 320, 240);
}

void TestWindowPlacement::placement() {
    QFETCH(std::optional<QRect>, stored);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceMainWindow(stored, screens, screens.front(), kMinimum), placed);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
