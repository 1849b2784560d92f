// Pictures of a document window on the sample outline, for looking at (not compared): plain, zoomed, under a
// filter, with deleted items shown, with a note open, with several rows selected, and during a drag between two
// rows and onto one.
#include "dropevents.h"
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

    // A drag of the selected row shown over the upper quarter of another row, then over its middle.
    QVERIFY(w.Click("Garden shed"));
    const int target = w.RowOf("Reading list");
    QVERIFY(target >= 0);
    const QRect label = w.ctrl()->LabelRect(target);
    w.ctrl()->SetDragRunner([&](QDrag& drag) {
        for (const auto& [y, name] :
             {std::pair{1, "outline-drop-between"}, std::pair{label.height() / 2, "outline-drop-onto"}}) {
            QDragEnterEvent enter(droptest::AtRowY(label, y), Qt::CopyAction | Qt::MoveAction, drag.mimeData(),
                                  Qt::LeftButton, {});
            QApplication::sendEvent(w.ctrl()->viewport(), &enter);
            Save(w, name);
            QDragLeaveEvent leave;
            QApplication::sendEvent(w.ctrl()->viewport(), &leave);
        }
        return Qt::IgnoreAction;
    });
    droptest::PressAndDrag(w.ctrl()->viewport(), w.ctrl()->LabelRect(w.RowOf("Garden shed")).center());
}

QTEST_MAIN(TestOutlineShots)
#include "test_outlineshots.moc"
