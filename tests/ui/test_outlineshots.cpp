// Pictures of a document window on the sample outline, for looking at (not compared): plain, zoomed, under a
// filter, with deleted items shown, with a note open and with several rows selected.
#include "outlinefixture.h"

#include <QDir>

using outlinetest::Window;

namespace {

std::string Sample() {
    return testsupport::ReadFile(std::string(TARVO_SOURCE_DIR) + "/examples/welcome.xml");
}

void Save(Window& w, const char* name) {
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(TARVO_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
    QVERIFY(w.window->grab().save(path));
}

} // namespace

class TestOutlineShots : public QObject {
    Q_OBJECT

private slots:
    void shots();
};

void TestOutlineShots::shots() {
    Window w(Sample(), "welcome.xml", nullptr,
             testsupport::ReadFile(std::string(TARVO_SOURCE_DIR) + "/examples/settings/TarvoFilters.xml"));
    CConfiguration& config = *w.config;
    w.window->resize(900, 600);
    QVERIFY(w.Click("Projects"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+9")));
    Save(w, "outline-plain");

    QVERIFY(w.Click("Garden shed"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+PgUp")));
    QCOMPARE(w.ctrl()->GetRowLabel(0), std::string("Garden shed"));
    Save(w, "outline-zoomed");
    w.Key(QKeySequence(QStringLiteral("Ctrl+PgDown")));

    w.view()->OnSetFilter(config.FindListedFilter("Urgent"));
    QVERIFY(w.ctrl()->FilterActive());
    Save(w, "outline-filter");
    w.view()->OnSetFilter(-1);

    w.view()->OnShowDeleted(true);
    Save(w, "outline-show-deleted");
    w.view()->OnShowDeleted(false);

    QVERIFY(w.Click("Welcome to Tarvo"));
    w.Key(QKeySequence(Qt::Key_F7));
    QTest::keyClicks(w.note(), QStringLiteral("Typed just now. "));
    Save(w, "outline-note");

    // Several rows selected: each painted as selected, the note pane counting them.
    QVERIFY(w.Click("Garden shed"));
    for (const char* title : {"Welcome to Tarvo", "Projects"}) {
        const int row = w.RowOf(title);
        QVERIFY(row >= 0);
        QTest::mouseClick(w.ctrl()->viewport(), Qt::LeftButton, Qt::ControlModifier, w.ctrl()->LabelRect(row).center());
    }
    QCOMPARE(w.ctrl()->SelectedCount(), 3);
    Save(w, "outline-several-selected");
}

QTEST_MAIN(TestOutlineShots)
#include "test_outlineshots.moc"
