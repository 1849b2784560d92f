// Texts drawn into cells land where QPainter::drawText(rect, left | top | single line) puts them, are cut at the
// cell's edges only when they do not fit, and a layout kept for a repeated text is drawn at each new cell.
#include "outline/celltextdrawer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The fill is needed because a new QImage holds undefined pixels, so two images could differ
// before anything is drawn; InkOutside also counts whatever is not white as ink.
QImage Blank() {
    QImage image(400, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// A pixel size, unlike a point size, does not depend on the resolution of the device painted on.
QFont TextFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    return font;
}

// Drawn by QPainter::drawText into the same cell, as the printout drew its cells before.
QImage ByDrawText(const QRect& cell, const QString& text) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setFont(TextFont());
    painter.setPen(Qt::black);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    return image;
}

// The drawer takes its font when it is built, so it gets the same one as the painter. It is new on
// each call, so reuse=true covers only the first drawing of a kept text here; repeats are left to
// aKeptLayoutIsDrawnAtEachCell.
QImage ByDrawer(const QRect& cell, const QString& text, bool reuse) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setFont(TextFont());
    painter.setPen(Qt::black);
    CCellTextDrawer drawer(TextFont(), &image);
    drawer.Draw(painter, cell, text, reuse);
    return image;
}

// Whether any pixel outside area is not white.
bool InkOutside(const QImage& image, const QRect& area) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!area.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        }
    }
    return false;
}

} // namespace

class TestCellTextDrawer : public QObject {
    Q_OBJECT
private slots:
    void drawsAsDrawText_data();
    void drawsAsDrawText();
    void cutsATextWiderThanItsCell();
    void aKeptLayoutIsDrawnAtEachCell();
};

void TestCellTextDrawer::drawsAsDrawText_data() {
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reuse");
    QTest::newRow("fits") << QRect(10, 10, 300, 30) << QStringLiteral("Weekly plan") << false;
    QTest::newRow("fits, kept") << QRect(10, 10, 300, 30) << QStringLiteral("12/31/2026") << true;
    QTest::newRow("wider than the cell") << QRect(10, 10, 60, 30) << QStringLiteral("Mañana weekly plan") << false;
    // Text 14 pixels high in a cell of 8 has to be cut at the lower edge.
    QTest::newRow("lower than the cell") << QRect(10, 10, 300, 8) << QStringLiteral("Ägypten") << true;
    QTest::newRow("indented") << QRect(30, 40, 200, 30) << QStringLiteral("        nested") << false;
}

void TestCellTextDrawer::drawsAsDrawText() {
    QFETCH(QRect, cell);
    QFETCH(QString, text);
    QFETCH(bool, reuse);
    QCOMPARE(ByDrawer(cell, text, reuse), ByDrawText(cell, text));
}

void TestCellTextDrawer::cutsATextWiderThanItsCell() {
    const QRect cell(10, 10, 50, 30);
    const QImage drawn = ByDrawer(cell, QStringLiteral("a title far wider than its cell"), false);
    QVERIFY(!InkOutside(drawn, cell));
    // The same text in a cell 380 wide does reach past the narrow one, so the check above cannot
    // pass just because the text was short.
    QVERIFY(InkOutside(ByDrawer(QRect(10, 10, 380, 30), QStringLiteral("a title far wider than its cell"), false),
                       cell));
}

void TestCellTextDrawer::aKeptLayoutIsDrawnAtEachCell() {
    QImage image = Blank();
    QImage expected = Blank();
    {
        // Both painters end with this block, before the images are compared.
        QPainter painter(&image);
        painter.setFont(TextFont());
        CCellTextDrawer drawer(TextFont(), &image);
        QPainter reference(&expected);
        reference.setFont(TextFont());
        // The second cell moves the kept layout in both directions. The third is only 20 wide, so
        // a layout first drawn uncut in 100 pixels must now be cut.
        for (const QRect& cell : {QRect(10, 10, 100, 30), QRect(150, 60, 100, 30), QRect(10, 60, 20, 30)}) {
            drawer.Draw(painter, cell, QStringLiteral("x yes"), /*reuse=*/true);
            reference.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("x yes"));
        }
    }
    QCOMPARE(image, expected);
}

QTEST_MAIN(TestCellTextDrawer)
#include "test_celltextdrawer.moc"
