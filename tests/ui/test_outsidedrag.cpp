// Rows dragged with the mouse in the real program, as a user drags them: between two rows of one window (after a
// drag that Escape cancelled), two selected rows together, and from one Tarvo to another (a copy, and a move with
// Shift held), each result saved with Ctrl+S and read back from the file. Runs on an X server of its own (Xvfb),
// driven with xdotool.
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"
#include "xdesktop.h"

#include <QProcess>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using xdesktop::Desktop;
using xdesktop::kWaitMs;
using xdesktop::WaitFor;
using xdesktop::XServer;

std::string Outline(const std::vector<std::string>& titles) {
    std::string items;
    for (const std::string& title : titles)
        items += testsupport::ItemXml(title);
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo uploadFile=\"0\" uniqueTime=\"0\">" + items +
           "</VedovoZovoVudo>";
}

// The titles of a saved file in their order.
QStringList SavedTitles(const QString& path) {
    const QString text = QString::fromStdString(testsupport::ReadFile(path.toStdString()));
    QStringList titles;
    for (qsizetype at = text.indexOf("<title>"); at >= 0; at = text.indexOf("<title>", at + 1)) {
        const qsizetype end = text.indexOf("</title>", at);
        titles << text.mid(at + 7, end - at - 7);
    }
    return titles;
}

// A window of the program and where its rows lie on the screen.
struct Rows {
    QString window;
    int x = 0;      // a column inside the titles
    int top = -1;   // the top of the first row
    int height = 0; // of a row
    [[nodiscard]] int Y(int row, int eighths) const { return top + row * height + height * eighths / 8; }
};

int GeometryValue(const QString& shell, const QString& name) {
    for (const QString& line : shell.split('\n'))
        if (line.startsWith(name + '=')) return line.section('=', 1).toInt();
    return -1;
}

// Finds the rows of window by what the selection changes: the first row selected, then the second; the band of
// the screen that differs between the two pictures is those two rows.
Rows FindRows(const Desktop& desktop, const QString& window, const testsupport::TempDir& scratch) {
    Rows rows{window};
    const QString shell = desktop.Do({"getwindowgeometry", "--shell", window});
    const int left = GeometryValue(shell, "X");
    const int top = GeometryValue(shell, "Y");
    const int height = GeometryValue(shell, "HEIGHT");
    rows.x = left + 120;
    desktop.Do({"mousemove", "--window", window, "120", QString::number(height / 2), "click", "1"});
    desktop.Do({"key", "--delay", "100", "Home"});
    QTest::qWait(500);
    const QImage before = desktop.Screen(QString::fromStdString(scratch.Path("before.png")));
    desktop.Do({"key", "Down"});
    QTest::qWait(500);
    const QImage after = desktop.Screen(QString::fromStdString(scratch.Path("after.png")));
    if (before.isNull() || after.isNull()) return rows;
    int first = -1;
    int last = -1;
    for (int y = std::max(top, 0); y < std::min(top + height, before.height()); ++y) {
        if (before.pixel(rows.x, y) == after.pixel(rows.x, y)) {
            // A grid line between the two rows is the same in both; the band ends after a longer run.
            if (first >= 0 && y - last > 4) break;
            continue;
        }
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return rows;
    rows.top = first;
    rows.height = (last - first + 2) / 2;
    return rows;
}

// A drag with the left button from one point to another in steps, as a hand moves; Shift held on the way when
// shift, Escape pressed before the button is let go when escape.
void DragMouse(const Desktop& desktop, QPoint from, QPoint to, bool shift = false, bool escape = false) {
    desktop.Do({"mousemove", QString::number(from.x()), QString::number(from.y())});
    desktop.Do({"mousedown", "1"});
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint at = from + (to - from) * step / kSteps;
        desktop.Do({"mousemove", QString::number(at.x()), QString::number(at.y())});
        if (step == 2 && shift) desktop.Do({"keydown", "shift"});
        QTest::qWait(80);
    }
    desktop.Do({"mousemove", QString::number(to.x()), QString::number(to.y() + 1)});
    QTest::qWait(200);
    if (escape) {
        desktop.Do({"key", "Escape"});
        QTest::qWait(200);
    }
    desktop.Do({"mouseup", "1"});
    if (shift) desktop.Do({"keyup", "shift"});
    QTest::qWait(500);
}

void Save(const Desktop& desktop, const Rows& rows) {
    desktop.Do({"mousemove", QString::number(rows.x), QString::number(rows.Y(0, 4)), "click", "1"});
    desktop.Do({"key", "ctrl+s"});
}

} // namespace

class TestOutsideDrag : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void betweenTwoRows();
    void fromOneTarvoToAnother();

private:
    std::unique_ptr<XServer> m_server;
};

void TestOutsideDrag::initTestCase() {
    std::filesystem::create_directories(TARVO_SCREENSHOT_DIR);
    m_server = std::make_unique<XServer>();
    if (m_server->Display().isEmpty()) QSKIP("no Xvfb and xdotool to drive a real window");
}

void TestOutsideDrag::betweenTwoRows() {
    const Desktop desktop(m_server->Display());
    const testsupport::TempDir scratch("tarvo-drag");
    const QString config = QString::fromStdString(scratch.Path("settings"));
    const QString plan =
        QString::fromStdString(scratch.Write("plan.xml", Outline({"Alpha", "Beta", "Gamma", "Delta"})));
    QProcess tarvo;
    tarvo.setProcessEnvironment(desktop.Environment());
    tarvo.start(TARVO_EXE, {"--config-dir", config, plan});
    const QString window = desktop.WaitForWindow("plan.xml");
    QVERIFY2(!window.isEmpty(), "the window never showed");
    const Rows rows = FindRows(desktop, window, scratch);
    if (rows.top < 0) desktop.Shoot("outsidedrag-no-rows");
    QVERIFY2(rows.top >= 0 && rows.height > 8, "the rows were not found on the screen");
    // Rows: the file's top row, Alpha, Beta, Gamma, Delta. A drag of Delta to before Alpha, cancelled with Escape,
    // then one into the upper quarter of Beta's row.
    DragMouse(desktop, {rows.x, rows.Y(4, 4)}, {rows.x, rows.Y(1, 1)}, /*shift=*/false, /*escape=*/true);
    DragMouse(desktop, {rows.x, rows.Y(4, 4)}, {rows.x, rows.Y(2, 1)});
    Save(desktop, rows);
    const QStringList expected{"Alpha", "Delta", "Beta", "Gamma"};
    const bool saved = WaitFor([&] { return SavedTitles(plan) == expected; });
    if (!saved) desktop.Shoot("outsidedrag-between-rows");
    QCOMPARE(SavedTitles(plan), expected);

    // Alpha clicked, Beta added with Ctrl+click, both dragged from Beta into the lower quarter of Gamma's row.
    desktop.Do({"mousemove", QString::number(rows.x), QString::number(rows.Y(1, 4)), "click", "1"});
    desktop.Do({"keydown", "ctrl"});
    desktop.Do({"mousemove", QString::number(rows.x), QString::number(rows.Y(3, 4)), "click", "1"});
    desktop.Do({"keyup", "ctrl"});
    QTest::qWait(300);
    DragMouse(desktop, {rows.x, rows.Y(3, 4)}, {rows.x, rows.Y(4, 7)});
    Save(desktop, rows);
    const QStringList both{"Delta", "Gamma", "Alpha", "Beta"};
    const bool bothSaved = WaitFor([&] { return SavedTitles(plan) == both; });
    if (!bothSaved) desktop.Shoot("outsidedrag-several-rows");
    QCOMPARE(SavedTitles(plan), both);
    tarvo.terminate();
    QVERIFY(tarvo.waitForFinished(kWaitMs));
}

void TestOutsideDrag::fromOneTarvoToAnother() {
    const Desktop desktop(m_server->Display());
    const testsupport::TempDir scratch("tarvo-drag2");
    // Two settings folders: two programs, as two users' sessions or two profiles run them.
    const QString planPath = QString::fromStdString(scratch.Write("plan.xml", Outline({"Alpha", "Beta", "Gamma"})));
    const QString otherPath = QString::fromStdString(scratch.Write("other.xml", Outline({"One", "Two"})));
    QProcess first;
    QProcess second;
    first.setProcessEnvironment(desktop.Environment());
    second.setProcessEnvironment(desktop.Environment());
    first.start(TARVO_EXE, {"--config-dir", QString::fromStdString(scratch.Path("first")), planPath});
    const QString planWindow = desktop.WaitForWindow("plan.xml");
    second.start(TARVO_EXE, {"--config-dir", QString::fromStdString(scratch.Path("second")), otherPath});
    const QString otherWindow = desktop.WaitForWindow("other.xml");
    QVERIFY2(!planWindow.isEmpty() && !otherWindow.isEmpty(), "the windows never showed");
    // Side by side: there is no window manager to place them.
    desktop.Do({"windowsize", "--sync", planWindow, "500", "600"});
    desktop.Do({"windowmove", "--sync", planWindow, "0", "0"});
    desktop.Do({"windowsize", "--sync", otherWindow, "500", "600"});
    desktop.Do({"windowmove", "--sync", otherWindow, "520", "0"});
    QTest::qWait(1000);
    const Rows plan = FindRows(desktop, planWindow, scratch);
    const Rows other = FindRows(desktop, otherWindow, scratch);
    if (plan.top < 0 || other.top < 0) desktop.Shoot("outsidedrag-two-no-rows");
    QVERIFY2(plan.top >= 0 && other.top >= 0, "the rows were not found on the screen");

    // Alpha into the lower quarter of One: a copy after it.
    DragMouse(desktop, {plan.x, plan.Y(1, 4)}, {other.x, other.Y(1, 7)});
    Save(desktop, other);
    const QStringList copied{"One", "Alpha", "Two"};
    const bool copiedSaved = WaitFor([&] { return SavedTitles(otherPath) == copied; });
    if (!copiedSaved) desktop.Shoot("outsidedrag-copy");
    QCOMPARE(SavedTitles(otherPath), copied);

    // Gamma with Shift onto the middle of Two: it moves there and leaves the first program's document.
    DragMouse(desktop, {plan.x, plan.Y(3, 4)}, {other.x, other.Y(3, 4)}, /*shift=*/true);
    Save(desktop, other);
    const QStringList moved{"One", "Alpha", "Two", "Gamma"};
    const bool movedSaved = WaitFor([&] { return SavedTitles(otherPath) == moved; });
    if (!movedSaved) desktop.Shoot("outsidedrag-move");
    QCOMPARE(SavedTitles(otherPath), moved);
    Save(desktop, plan);
    const QStringList left{"Alpha", "Beta"};
    const bool leftSaved = WaitFor([&] { return SavedTitles(planPath) == left; });
    if (!leftSaved) desktop.Shoot("outsidedrag-source");
    QCOMPARE(SavedTitles(planPath), left);
    first.terminate();
    second.terminate();
    QVERIFY(first.waitForFinished(kWaitMs));
    QVERIFY(second.waitForFinished(kWaitMs));
}

QTEST_GUILESS_MAIN(TestOutsideDrag)
#include "test_outsidedrag.moc"
