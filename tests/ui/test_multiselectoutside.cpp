// The real program on an X server of its own (Xvfb), driven with xdotool as a user would: a click, a Shift+click and
// a Ctrl+click select three rows, Shift+Right indents them, Ctrl+S saves, and the saved file has the new shape.
#include "data/outlinefile.h"
#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include "xdesktop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <map>

namespace {

using xdesktop::Desktop;
using xdesktop::WaitFor;
using xdesktop::XServer;

// Longer than a double-click, so that two clicks on one row stay two clicks.
constexpr int kClickGapMs = 600;

// A click at y in the window, with keys held (e.g. "ctrl"), then a pause longer than a double-click.
void Click(const Desktop& desktop, const QString& window, int x, int y, const QString& held = {}) {
    if (!held.isEmpty()) desktop.Do({"keydown", held});
    desktop.Do({"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"});
    if (!held.isEmpty()) desktop.Do({"keyup", held});
    QTest::qWait(kClickGapMs);
}

// The title the outline copies for the row at y: the row a plain click there selects.
QString TitleAt(const Desktop& desktop, const QString& window, int x, int y) {
    desktop.Run("xclip", {"-selection", "clipboard", "-i", "/dev/null"});
    Click(desktop, window, x, y);
    desktop.Do({"key", "ctrl+c"});
    QTest::qWait(200);
    return desktop.Run("xclip", {"-selection", "clipboard", "-o"}).section('\n', 0, 0).trimmed();
}

std::string Outline() {
    std::string items;
    for (const char* title : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
        items += testsupport::ItemXml(title);
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo uploadFile=\"0\" uniqueTime=\"0\">" + items +
           "</VedovoZovoVudo>";
}

// The saved tree: one dot per level below the top items, "|" between items.
QString ShapeOf(const std::string& path) {
    int cell = 0;
    std::unique_ptr<COutlineItem> root = LoadOutline(path, &cell);
    QStringList items;
    WalkPreOrder(*root, [&](const COutlineItem& item) {
        if (item.IsRoot()) return WalkStep::kContinue;
        int depth = 0;
        for (const COutlineItem* up = item.ParentItem(); up && !up->IsRoot(); up = up->ParentItem())
            ++depth;
        items << QString(depth, '.') + QString::fromStdString(item.GetTitle());
        return WalkStep::kContinue;
    });
    return items.join('|');
}

} // namespace

class TestMultiSelectOutside : public QObject {
    Q_OBJECT

private slots:
    void clicksWithKeysSelectRowsThatIndentTogether();
};

void TestMultiSelectOutside::clicksWithKeysSelectRowsThatIndentTogether() {
    const XServer server;
    if (server.Display().isEmpty() || QStandardPaths::findExecutable("xclip").isEmpty())
        QSKIP("no Xvfb, xdotool and xclip to drive a real window");
    const Desktop desktop(server.Display());
    const testsupport::TempDir scratch("tarvo-multiselect");
    const QString config = QString::fromStdString(scratch.Path("settings"));
    const std::string plan = scratch.Write("plan.xml", Outline());
    QProcess tarvo;
    tarvo.setProcessEnvironment(desktop.Environment());
    tarvo.start(TARVO_EXE, {"--config-dir", config, QString::fromStdString(plan)});
    const QString window = desktop.WaitForWindow("plan.xml");
    QVERIFY2(!window.isEmpty(), "the window never showed");

    // The rows' places on the screen, found as a user finds them: by clicking and looking at what is copied. Each
    // row is first hit within a step of its top edge, so a click a little below that lands inside it.
    constexpr int x = 150;
    constexpr int step = 6;
    std::map<QString, int> top;
    for (int y = 40; y < 600 && !top.count("Epsilon"); y += step)
        top.emplace(TitleAt(desktop, window, x, y), y);
    for (const char* title : {"Beta", "Gamma", "Epsilon"})
        QVERIFY2(top.count(title), title);
    const auto rowY = [&](const char* title) { return top.at(title) + step / 2 + 1; };

    // Beta, Shift+click Gamma, Ctrl+click Epsilon; then Shift+Right and Ctrl+S.
    Click(desktop, window, x, rowY("Beta"));
    Click(desktop, window, x, rowY("Gamma"), "shift");
    Click(desktop, window, x, rowY("Epsilon"), "ctrl");
    desktop.Do({"key", "--delay", "200", "shift+Right", "ctrl+s"});
    const QString expected = "Alpha|.Beta|.Gamma|Delta|.Epsilon";
    const bool saved = WaitFor([&] { return ShapeOf(plan) == expected; });
    if (!saved) desktop.Shoot("multiselect-outside");
    QCOMPARE(ShapeOf(plan), expected);
    tarvo.kill();
    tarvo.waitForFinished();
}

QTEST_MAIN(TestMultiSelectOutside)
#include "test_multiselectoutside.moc"
