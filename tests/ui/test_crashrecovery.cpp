// The real program killed after edits and started again: its recovery copy brings the edits back, a note still
// being typed among them. Runs on an X server of its own (Xvfb), driven with xdotool as a user would.
#include "data/recoverycopy.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"
#include "xdesktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <filesystem>

#include <functional>

namespace {

using xdesktop::Desktop;
using xdesktop::kWaitMs;
using xdesktop::WaitFor;
using xdesktop::XServer;

std::string Outline() {
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo uploadFile=\"0\" uniqueTime=\"0\">" +
           testsupport::ItemXml("Alpha") + testsupport::ItemXml("Beta") + "</VedovoZovoVudo>";
}

} // namespace

class TestCrashRecovery : public QObject {
    Q_OBJECT

private slots:
    void editsSurviveAKill();
};

void TestCrashRecovery::editsSurviveAKill() {
    std::filesystem::create_directories(TARVO_SCREENSHOT_DIR);
    const XServer server;
    if (server.Display().isEmpty()) QSKIP("no Xvfb and xdotool to drive a real window");
    const Desktop desktop(server.Display());
    const testsupport::TempDir scratch("tarvo-crash");
    const QString config = QString::fromStdString(scratch.Path("settings"));
    const QString plan = QString::fromStdString(scratch.Write("plan.xml", Outline()));
    const std::string folder = RecoveryFolder(config.toStdString());

    QProcess first;
    first.setProcessEnvironment(desktop.Environment());
    first.start(TARVO_EXE, {"--config-dir", config, plan});
    const QString window = desktop.WaitForWindow("plan.xml");
    QVERIFY2(!window.isEmpty(), "the window never showed");
    // A click gives the outline the focus (there is no window manager to do it); then a new sibling of Alpha.
    desktop.Do({"mousemove", "--window", window, "200", "300", "click", "1"});
    desktop.Do({"key", "--delay", "100", "Home", "Down", "Insert"});
    QTest::qWait(300);
    desktop.Do({"type", "--delay", "30", "Work of the afternoon"});
    desktop.Do({"key", "Return"});
    const bool copied = WaitFor([&] {
        const auto copies = ListRecoveryCopies(folder);
        return copies.size() == 1 &&
               testsupport::ReadFile(copies[0].copyPath).find("Work of the afternoon") != std::string::npos;
    });
    if (!copied) desktop.Shoot("crashrecovery-before-kill");
    QVERIFY2(copied, "the edit never reached a recovery copy");
    // F7 goes to the note pane; what is typed there stays in the pane until it is left, and is never left here.
    desktop.Do({"key", "F7"});
    QTest::qWait(300);
    desktop.Do({"type", "--delay", "30", "Typed in the note pane"});
    const bool noted = WaitFor([&] {
        const auto copies = ListRecoveryCopies(folder);
        return copies.size() == 1 &&
               testsupport::ReadFile(copies[0].copyPath).find("Typed in the note pane") != std::string::npos;
    });
    if (!noted) desktop.Shoot("crashrecovery-note-before-kill");
    QVERIFY2(noted, "the note being typed never reached the recovery copy");
    first.kill();
    QVERIFY(first.waitForFinished(kWaitMs));
    QVERIFY(testsupport::ReadFile(plan.toStdString()).find("afternoon") == std::string::npos);
    QCOMPARE(ListRecoveryCopies(folder).at(0).originalPath, plan.toStdString());

    QProcess second;
    second.setProcessEnvironment(desktop.Environment());
    second.start(TARVO_EXE, {"--config-dir", config});
    // The main window and the question above it carry the same name.
    const QString question = desktop.WaitForWindow("^Tarvo$", 2);
    if (question.isEmpty()) desktop.Shoot("crashrecovery-no-question");
    QVERIFY2(!question.isEmpty(), "no question about the copy");
    desktop.Do({"windowfocus", "--sync", question});
    desktop.Do({"key", "r"});
    const QString recovered = desktop.WaitForWindow("plan.xml");
    if (recovered.isEmpty()) desktop.Shoot("crashrecovery-not-recovered");
    QVERIFY2(!recovered.isEmpty(), "the recovered document did not open");
    desktop.Do({"mousemove", "--window", recovered, "200", "300", "click", "1"});
    desktop.Do({"key", "ctrl+s"});
    const bool saved = WaitFor(
        [&] { return testsupport::ReadFile(plan.toStdString()).find("Work of the afternoon") != std::string::npos; });
    if (!saved) desktop.Shoot("crashrecovery-not-saved");
    QVERIFY2(saved, "the recovered edit was not saved to the document's own file");
    QVERIFY2(testsupport::ReadFile(plan.toStdString()).find("<note>Typed in the note pane</note>") != std::string::npos,
             "the recovered note was not saved with the document");
    QVERIFY2(WaitFor([&] { return ListRecoveryCopies(folder).empty(); }), "the copy outlived the save");
    second.terminate();
    QVERIFY(second.waitForFinished(kWaitMs));
}

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "test_crashrecovery.moc"
