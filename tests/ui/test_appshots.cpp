// Pictures of the main window, the filter bar and the About box, saved for a look by eye.
#include "appfixture.h"

#include "app/aboutbox.h"
#include "app/filterbar.h"
#include "dialogs/proptarvopage.h"
#include "outline/outlinectrl.h"
#include "settings/propdocument.h"
#include "treelist/appearance.h"
#include "treelist/colourpopup.h"

#include <QComboBox>
#include <QDir>
#include <QSplitter>
#include <QtTest>

namespace {

// The folder is made on each call because saving a picture creates no missing folders, and mkpath
// also succeeds when the folder is already there. TARVO_SCREENSHOT_DIR has to be a string literal,
// as it is joined to "/" at compile time.
QString ShotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    return QStringLiteral(TARVO_SCREENSHOT_DIR "/") + name;
}

// The note pane of a document's settings entry placed on one side.
void PlaceNotePane(const QString& configDir, const QString& documentName, NoteLocation location) {
    CConfiguration configuration(configDir.toStdString());
    CPropDocument* settings = configuration.GetDocumentSettings(documentName.toStdString());
    settings->LoadRadioFields();
    // The four checks act as one radio group, so the others are cleared along with setting the
    // wanted one: for kRight the values go in as 0, 1, 0, 0.
    for (NoteLocation each : {NoteLocation::kBottom, NoteLocation::kRight, NoteLocation::kTop, NoteLocation::kLeft})
        settings->SetLocationCheck(each, each == location ? 1 : 0);
    settings->OnOK();
    configuration.Save();
}

} // namespace

// A picture passes once it is saved. What it shows is compared with nothing; only the side note
// pane's direction and width are checked in code.
class TestAppShots : public QObject {
    Q_OBJECT

private slots:
    void windowWithTwoDocuments();
    void aboutBox();
    void windowLightAndDark();
};

void TestAppShots::windowWithTwoDocuments() {
    AppFixture f;
    f.WriteFilters({"Urgent", "Done", "Reading"}, "week");
    PlaceNotePane(f.ConfigDir(), "side.xml", NoteLocation::kRight);
    const QString below = QDir(TARVO_SOURCE_DIR).filePath("examples/welcome.xml");
    const QString side = f.WriteOutline("side.xml", {"Plan the garden", "Order seeds", "Reading list"});
    // The order given here fixes the indexes used below: the welcome outline is frame 0, and
    // side.xml is frame 1 and the last document.
    f.Start({below, side});
    f.Frame().resize(1000, 640);
    QVERIFY(QTest::qWaitForWindowExposed(&f.Frame()));

    // The side document: its note pane to the right at its stored width, not squeezed to nothing.
    QSplitter* splitter = f.FrameOf(1)->findChild<QSplitter*>();
    QCOMPARE(splitter->orientation(), Qt::Horizontal);
    const int stored = f.App().Documents().back()->GetOutlineCtrl()->GetDocumentSettings()->GetNoteViewWidth();
    // Without this check a stored width of 0 would let a pane squeezed to nothing pass the next
    // comparison.
    QVERIFY(stored > 0);
    QCOMPARE(splitter->sizes().at(1), stored);
    QVERIFY(f.Frame().grab().save(ShotPath("window-note-right.png")));

    f.Frame().ActivateChildFrame(f.FrameOf(0));
    CFilterBar* bar = f.Frame().FilterBar();
    const int index = bar->FilterCombo()->findText("Urgent");
    bar->FilterCombo()->setCurrentIndex(index);
    // Qt emits activated() for a user's choice but not for setCurrentIndex(), so the signal is
    // sent by hand to make the bar act on "Urgent".
    emit bar->FilterCombo()->activated(index);
    QCoreApplication::processEvents();
    QVERIFY(f.Frame().grab().save(ShotPath("window-note-below-filtered.png")));
    QVERIFY(bar->grab().save(ShotPath("filterbar-filter-chosen.png")));
}

void TestAppShots::aboutBox() {
    CAboutBox about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(about.grab().save(ShotPath("about.png")));
}

void TestAppShots::windowLightAndDark() {
    AppFixture f;
    const QString welcome = QDir(TARVO_SOURCE_DIR).filePath("examples/welcome.xml");
    f.Start({welcome});
    f.Frame().resize(1000, 640);
    QVERIFY(QTest::qWaitForWindowExposed(&f.Frame()));
    for (const Appearance appearance : {Appearance::kLight, Appearance::kDark}) {
        f.App().SetAppearance(appearance);
        QCoreApplication::processEvents();
        QVERIFY(f.Frame().grab().save(ShotPath("window-" + AppearanceKey(appearance) + ".png")));
        // The settings are read afresh in each round, after the appearance was set. The
        // configuration is declared before the page built on its settings, so it is destroyed
        // after it.
        CConfiguration shown(f.ConfigDir().toStdString());
        CPropTarvoPage page(*shown.GetAppSettings());
        page.LoadControls();
        page.resize(320, 260);
        // grab() renders a widget that was not shown, so the page needs a size but no show().
        QVERIFY(page.grab().save(ShotPath("preferences-tarvo-" + AppearanceKey(appearance) + ".png")));
        auto* popup = new CColourPopup(f.Frame().mapToGlobal(QPoint(40, 120)), CColourPopup::Rgb(255, 255, 0),
                                       &f.Frame(), QStringLiteral("Pick a Color and "), QStringLiteral("Enjoy Tarvo"));
        QVERIFY(popup->grab().save(ShotPath("colourpopup-" + AppearanceKey(appearance) + ".png")));
        QTest::keyClick(popup, Qt::Key_Escape);
    }
    // The loop ends on kDark, so the appearance is put back to kSystem here.
    ApplyAppearance(Appearance::kSystem);
}

QTEST_MAIN(TestAppShots)
#include "test_appshots.moc"
