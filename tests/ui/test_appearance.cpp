// Light, dark and the desktop's appearance: what the control and the note pane paint, and where the choice is kept.
#include "appfixture.h"
#include "treelistfixture.h"

#include "app/appicons.h"
#include "app/childframe.h"
#include "dialogs/proptarvopage.h"
#include "outline/outlinectrl.h"
#include "outline/tarvonoteview.h"
#include "settings/configuration.h"
#include "treelist/appearance.h"

#include "data/readablecolour.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // The filter has no owner to clear it: Qt drops a destroyed filter object from the widget by
    // itself, so a counter may go before its widget or after it.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets the event go on, so the widget still paints as usual while it is
    // counted. Paint events of child widgets are not seen here.
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// The darkest and the lightest pixel of an area, by lightness.
struct Extremes {
    QColor darkest;
    QColor lightest;
};

// Both edges are scanned, because QRect::right() and bottom() name the last pixel inside the area.
// The limits start at 256 and -1, outside the 0 to 255 of lightness, so the first pixel sets both
// extremes. On a tie the first pixel in reading order stays. An empty area gives back white as the
// darkest and black as the lightest.
Extremes ExtremesIn(const QImage& image, const QRect& area) {
    Extremes e{Qt::white, Qt::black};
    int low = 256;
    int high = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < low) {
                low = c.lightness();
                e.darkest = c;
            }
            if (c.lightness() > high) {
                high = c.lightness();
                e.lightest = c;
            }
        }
    }
    return e;
}

// QColor::rgb() puts the alpha in the top byte; the mask takes it off, so opaque red goes from
// 0xFFFF0000 to 0xFF0000 before the contrast is computed.
std::uint32_t Rgb(const QColor& c) {
    return c.rgb() & 0xFFFFFFu;
}

// A key that was never written reads as an empty string, which lets the round trip case tell "no
// choice made yet" from a stored "system".
QString Stored(const QString& configDir) {
    return QSettings(QDir(configDir).filePath("Tarvo.ini"), QSettings::IniFormat)
        .value(CTarvoApp::kAppearanceKey)
        .toString();
}

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keysReadBackAsTheirAppearance_data();
    void keysReadBackAsTheirAppearance();
    void systemGivesBackTheDesktopPalette();
    void rowsFollowTheApplicationPalette_data();
    void rowsFollowTheApplicationPalette();
    void itemColoursAreReadableOnTheirRow_data();
    void itemColoursAreReadableOnTheirRow();
    void aPaletteChangeRepaintsOnce();
    void notePaneBaseFollowsTheAppearance();
    void appearanceRoundTripsThroughTheIni();
    void preferencesPageChoosesTheAppearance();
    void toolbarGlyphsTurnLightOnDark();

private:
    // The palette before any case has applied one. Later cases compare against it, because the
    // desktop running the tests may itself be light or dark.
    QPalette m_desktop;
};

// Runs once, ahead of the first case, so no appearance has been applied yet.
void TestAppearance::initTestCase() {
    m_desktop = QApplication::palette();
}

// Runs after each case and after each data row, also when it failed, so that a dark palette does
// not leak into the next one.
void TestAppearance::cleanup() {
    ApplyAppearance(Appearance::kSystem);
    // Some cases set a palette as the desktop would, which System does not take back.
    QApplication::setPalette(QPalette());
    // Delivers the pending palette changes now, so that they do not arrive in the middle of the
    // next case.
    QCoreApplication::processEvents();
}

// "canonical" marks the spellings that AppearanceKey() writes itself. " Dark " is read as dark but
// would be written back as "dark", so only its reading is checked; the unknown and the empty key
// fall back to the system's appearance.
void TestAppearance::keysReadBackAsTheirAppearance_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("appearance");
    QTest::addColumn<bool>("canonical");
    QTest::newRow("system") << "system" << int(Appearance::kSystem) << true;
    QTest::newRow("light") << "light" << int(Appearance::kLight) << true;
    QTest::newRow("dark") << "dark" << int(Appearance::kDark) << true;
    QTest::newRow("capitals and spaces") << " Dark " << int(Appearance::kDark) << false;
    QTest::newRow("unknown") << "purple" << int(Appearance::kSystem) << false;
    QTest::newRow("empty") << "" << int(Appearance::kSystem) << false;
}

void TestAppearance::keysReadBackAsTheirAppearance() {
    QFETCH(QString, key);
    QFETCH(int, appearance);
    QFETCH(bool, canonical);
    const Appearance read = AppearanceFromKey(key);
    QCOMPARE(int(read), appearance);
    if (canonical) QCOMPARE(AppearanceKey(read), key);
}

// Goes through dark and light before returning to the system, so the desktop's style and palette
// have to survive two switches, not just one.
void TestAppearance::systemGivesBackTheDesktopPalette() {
    // Noted before the first switch, since applying dark replaces the style with Fusion.
    const QString style = QApplication::style()->name();
    ApplyAppearance(Appearance::kDark);
    QCOMPARE(CurrentAppearance(), Appearance::kDark);
    QVERIFY(IsDarkPalette(QApplication::palette()));
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    ApplyAppearance(Appearance::kLight);
    QVERIFY(!IsDarkPalette(QApplication::palette()));
    ApplyAppearance(Appearance::kSystem);
    QCOMPARE(CurrentAppearance(), Appearance::kSystem);
    QCOMPARE(QApplication::style()->name(), style);
    QCOMPARE(QApplication::palette().color(QPalette::Base), m_desktop.color(QPalette::Base));
    QCOMPARE(QApplication::palette().color(QPalette::Text), m_desktop.color(QPalette::Text));
}

void TestAppearance::rowsFollowTheApplicationPalette_data() {
    QTest::addColumn<int>("appearance");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << int(Appearance::kLight) << false;
    QTest::newRow("dark") << int(Appearance::kDark) << true;
}

void TestAppearance::rowsFollowTheApplicationPalette() {
    QFETCH(int, appearance);
    QFETCH(bool, dark);
    ApplyAppearance(Appearance(appearance));
    TestTreeList ctrl;
    SampleForest f(ctrl);
    // The selection goes to C so that B, the row measured below, is painted on the plain base
    // colour and not on a highlight.
    ctrl.SelectRow(f["C"]->rowIndex);
    QVERIFY(ShowActive(ctrl));
    const QImage shot = ctrl.viewport()->grab().toImage();
    const QRect label = ctrl.LabelRect(f["B"]->rowIndex);
    // One pixel is taken off each side so that whatever is drawn along the label's border does not
    // count as an extreme.
    const Extremes e = ExtremesIn(shot, label.adjusted(1, 1, -1, -1));
    // The background is the lightness the row's far end shows; the text is the other extreme.
    const QColor background = shot.pixelColor(label.right() - 2, label.center().y());
    const QColor text = dark ? e.lightest : e.darkest;
    QCOMPARE(background, QApplication::palette().color(QPalette::Base));
    // The limits leave a wide gap between text and background. On dark the background must be
    // under 60 and the text over 180, so a mid grey of 120 fails as either.
    if (dark) {
        QVERIFY2(background.lightness() < 60, qPrintable(background.name()));
        QVERIFY2(text.lightness() > 180, qPrintable(text.name()));
    } else {
        QVERIFY2(background.lightness() > 200, qPrintable(background.name()));
        QVERIFY2(text.lightness() < 60, qPrintable(text.name()));
    }
    // The tree lines and the expand box are drawn too, in neither the base nor nothing.
    const QRect box = ctrl.ExpandBox(f["C"]->level, ctrl.RowRect(f["C"]->rowIndex));
    // Halfway down the left side of the box, so the sample hits its outline and not the sign
    // inside it.
    const QColor boxEdge = shot.pixelColor(box.left(), box.center().y());
    QVERIFY(boxEdge != QApplication::palette().color(QPalette::Base));
    // The outline stays on the background's side of the middle. An edge of lightness 160 passes on
    // light and fails on dark, where it would stand out too strongly.
    QCOMPARE(dark, boxEdge.lightness() < 128);
}

// "changed" says whether the item's own colour is too close to the row's background to be drawn as
// it is. Yellow appears in both appearances, since it must be adjusted on light and left alone on
// dark.
void TestAppearance::itemColoursAreReadableOnTheirRow_data() {
    QTest::addColumn<int>("appearance");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("changed");
    QTest::newRow("yellow on light") << int(Appearance::kLight) << QColor(255, 255, 0) << true;
    QTest::newRow("red on light") << int(Appearance::kLight) << QColor(200, 0, 0) << false;
    QTest::newRow("navy on dark") << int(Appearance::kDark) << QColor(0, 0, 128) << true;
    QTest::newRow("yellow on dark") << int(Appearance::kDark) << QColor(255, 255, 0) << false;
}

void TestAppearance::itemColoursAreReadableOnTheirRow() {
    QFETCH(int, appearance);
    QFETCH(QColor, colour);
    QFETCH(bool, changed);
    ApplyAppearance(Appearance(appearance));
    TestTreeList ctrl;
    SampleForest f(ctrl);
    // Set before the control is shown, so that the grabbed picture already has B in this colour.
    ctrl.textColours[f["B"]] = colour;
    ctrl.SelectRow(f["C"]->rowIndex);
    QVERIFY(ShowActive(ctrl));
    const QImage shot = ctrl.viewport()->grab().toImage();
    const QColor base = QApplication::palette().color(QPalette::Base);
    const Extremes e = ExtremesIn(shot, ctrl.LabelRect(f["B"]->rowIndex).adjusted(1, 1, -1, -1));
    // The glyphs' solid pixels carry the colour as drawn: the one furthest from the base.
    const QColor drawn = IsDarkPalette(QApplication::palette()) ? e.lightest : e.darkest;
    const QColor expected = changed ? ReadableOn(colour, base) : colour;
    // Guards the data: in a "changed" row ReadableOn() must really return another colour,
    // otherwise the comparison below would also pass with no adjustment at all. For the other rows
    // it holds by construction.
    QCOMPARE(changed, expected != colour);
    // Each channel may be off by two for rounding in the drawing; an expected 128 accepts 126 to
    // 130.
    QVERIFY2(qAbs(drawn.red() - expected.red()) <= 2 && qAbs(drawn.green() - expected.green()) <= 2 &&
                 qAbs(drawn.blue() - expected.blue()) <= 2,
             qPrintable(drawn.name() + " drawn, " + expected.name() + " expected"));
    // Measured on the pixel as drawn, not on the computed colour. The 0.1 makes room for the small
    // channel differences accepted above.
    QVERIFY(readable::ContrastRatio(Rgb(drawn), Rgb(base)) >= readable::kMinimumContrast - 0.1);
    // The row keeps its colour: the adjustment is the painting's alone.
    QCOMPARE(ctrl.textColours[f["B"]], colour);
}

// The counter is installed once the control is on screen, and the paints left over from showing it
// are drained before the count is set to zero. Only paints that follow the palette change are
// counted.
void TestAppearance::aPaletteChangeRepaintsOnce() {
    TestTreeList ctrl;
    SampleForest f(ctrl);
    QVERIFY(ShowActive(ctrl));
    PaintCounter counter(ctrl.viewport());
    QCoreApplication::processEvents();
    counter.count = 0;
    QApplication::setPalette(TarvoDarkPalette());
    // Several rounds, because a second repaint could be posted while the first is handled; a
    // single round might end before it arrives.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(counter.count, 1);
    // grab() makes the viewport paint again, so this look at the picture has to come after the
    // count is compared.
    QCOMPARE(ctrl.viewport()->grab().toImage().pixelColor(ctrl.viewport()->width() - 2, ctrl.viewport()->height() - 2),
             TarvoDarkPalette().color(QPalette::Base));
}

void TestAppearance::notePaneBaseFollowsTheAppearance() {
    AppFixture f;
    f.Start();
    const QPlainTextEdit* editor = f.FrameOf(0)->GetNoteView()->GetEditor();
    // Both lambdas ask the editor's palette on each call, so they give the colour of the moment
    // and not the one from the start.
    const auto base = [editor] { return editor->palette().color(QPalette::Base).rgb() & 0xFFFFFFu; };
    const auto text = [editor] { return editor->palette().color(QPalette::Text).rgb() & 0xFFFFFFu; };
    // The windows take a new application palette from the event loop.
    const auto choose = [&f](Appearance appearance) {
        f.App().SetAppearance(appearance);
        QCoreApplication::processEvents();
    };
    // Nothing is chosen yet, so the expected note colour depends on the desktop the test runs on.
    QCOMPARE(base(),
             IsDarkPalette(QApplication::palette()) ? CTarvoNoteView::kDarkNoteBase : CTarvoNoteView::kLightNoteBase);
    choose(Appearance::kDark);
    QCOMPARE(base(), CTarvoNoteView::kDarkNoteBase);
    QVERIFY(readable::ContrastRatio(text(), base()) >= readable::kMinimumContrast);
    choose(Appearance::kLight);
    QCOMPARE(base(), CTarvoNoteView::kLightNoteBase);
    QVERIFY(readable::ContrastRatio(text(), base()) >= readable::kMinimumContrast);
    // A dark desktop palette, without Tarvo's own, darkens the note too.
    choose(Appearance::kSystem);
    QCOMPARE(base(), IsDarkPalette(m_desktop) ? CTarvoNoteView::kDarkNoteBase : CTarvoNoteView::kLightNoteBase);
    // Set on the application directly and not through SetAppearance(), as a desktop that turns
    // dark would do it; the choice stays at System.
    QApplication::setPalette(TarvoDarkPalette());
    QCoreApplication::processEvents();
    QCOMPARE(base(), CTarvoNoteView::kDarkNoteBase);
    // Puts the desktop's palette back while the frame still exists; cleanup() runs only after the
    // fixture is gone.
    QApplication::setPalette(QPalette());
    QCoreApplication::processEvents();
}

void TestAppearance::appearanceRoundTripsThroughTheIni() {
    AppFixture f;
    f.Start();
    QCOMPARE(CurrentAppearance(), Appearance::kSystem);
    // Starting alone stores no choice; the key appears with the first SetAppearance().
    QVERIFY(Stored(f.ConfigDir()).isEmpty());
    f.App().SetAppearance(Appearance::kDark);
    QCOMPARE(Stored(f.ConfigDir()), QStringLiteral("dark"));
    // A fresh start of the same profile comes up dark before any window is drawn.
    ApplyAppearance(Appearance::kSystem);
    f.Start();
    QCOMPARE(CurrentAppearance(), Appearance::kDark);
    QVERIFY(IsDarkPalette(f.Frame().palette()));
    f.App().SetAppearance(Appearance::kLight);
    QCOMPARE(Stored(f.ConfigDir()), QStringLiteral("light"));
    f.App().SetAppearance(Appearance::kSystem);
    // Going back to System is written out as a value of its own, the key is not removed.
    QCOMPARE(Stored(f.ConfigDir()), QStringLiteral("system"));
    // A read-only run (the screenshot job) applies but writes nothing.
    f.App().SetSettingsReadOnly(true);
    f.App().SetAppearance(Appearance::kDark);
    QCOMPARE(Stored(f.ConfigDir()), QStringLiteral("system"));
    QCOMPARE(CurrentAppearance(), Appearance::kDark);
}

void TestAppearance::preferencesPageChoosesTheAppearance() {
    QTemporaryDir dir;
    CConfiguration configuration(dir.path().toStdString());
    std::vector<Appearance> kept;
    int owner = 0;
    // The keeper stands in for the program's storing of the choice and only records what it is
    // given. The address of owner identifies it, and the same address takes it away at the end,
    // before the vector it refers to is gone.
    SetAppearanceKeeper(&owner, [&kept](Appearance a) { kept.push_back(a); });
    CPropTarvoPage page(*configuration.GetAppSettings());
    page.LoadControls();
    QVERIFY(page.AppearanceButton(Appearance::kSystem)->isChecked());
    // OK without a change keeps nothing.
    page.OnOK();
    QVERIFY(kept.empty());
    page.AppearanceButton(Appearance::kDark)->setChecked(true);
    QVERIFY(!page.AppearanceButton(Appearance::kSystem)->isChecked());
    page.OnOK();
    // One entry in total, so the first OK, made without a change, really added none.
    QCOMPARE(kept.size(), std::size_t(1));
    QCOMPARE(kept.front(), Appearance::kDark);
    // The keeper here applies nothing, so the new appearance does not depend on it.
    QCOMPARE(CurrentAppearance(), Appearance::kDark);
    page.LoadControls();
    QVERIFY(page.AppearanceButton(Appearance::kDark)->isChecked());
    DropAppearanceKeeper(&owner);
}

void TestAppearance::toolbarGlyphsTurnLightOnDark() {
    AppIcons::InitResources();
    // The icon is made once, before any switch, and drawn in both appearances. It must therefore
    // pick its colours when it is drawn; a picture remembered from light would fail.
    const QIcon icon = AppIcons::Toolbar(QStringLiteral("textcolour"));
    ApplyAppearance(Appearance::kLight);
    const QImage light = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    ApplyAppearance(Appearance::kDark);
    const QImage dark = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    // The loops take their bounds from the light picture and use them on both, so the sizes must
    // agree first.
    QCOMPARE(dark.size(), light.size());
    int glyph = 0;
    int coloured = 0;
    for (int y = 0; y < light.height(); ++y) {
        for (int x = 0; x < light.width(); ++x) {
            const QColor was = light.pixelColor(x, y);
            const QColor now = dark.pixelColor(x, y);
            // Faint pixels are the soft edges of the drawing, where the colour is too mixed to
            // judge.
            if (was.alpha() < 100) continue;
            if (was.hslSaturation() > 100) {
                // The letter's red bar keeps its colour.
                QCOMPARE(now, was);
                // Pixels are sorted by how they look in light: strongly coloured ones must stay
                // identical, dark and nearly grey ones must turn light. One with lightness 90 and
                // saturation 40 belongs to neither group and is not checked.
                ++coloured;
            } else if (was.lightness() < 60 && was.hslSaturation() < 70) {
                QVERIFY2(now.lightness() > 190, qPrintable(now.name()));
                ++glyph;
            }
        }
    }
    // Without these two counts a blank picture would pass, as the loops would have found nothing
    // to check.
    QVERIFY(glyph > 0);
    QVERIFY(coloured > 0);
}

QTEST_MAIN(TestAppearance)
#include "test_appearance.moc"
