// Changes made to a document's file by other processes, told apart from the document's own saves.
#include "app/filechangewatcher.h"

#include "core/testsupport.h"
#include "data/outlinefile.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The longest a wait may take; a condition that is met earlier ends it.
constexpr int kWaitMs = 5000;
// Long enough for a change to have been seen: the watcher waits a quarter of a second for writes to settle.
constexpr int kQuietMs = 800;

// Runs a shell command as another program would change the file.
void RunElsewhere(const QString& command) {
    // The command runs in another process and is finished when this returns, but the watcher hears
    // of it only once the test handles events again.
    QProcess shell;
    shell.start("/bin/sh", {"-c", command});
    QVERIFY(shell.waitForFinished(kWaitMs));
    QCOMPARE(shell.exitCode(), 0);
}

// One item titled a. The title holds the first letter a in the text, which the sed command in the
// rows below relies on.
const char* kOutline = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo><item><title>a</title></item>"
                       "</VedovoZovoVudo>";

} // namespace

// Two ways to learn of a change are tested side by side: the ChangedElsewhere signal, which comes
// through the event loop, and ChangedSinceKnown(), which can be asked at any time. Watch() and
// NoteOwnSave() both make the file on disk the known one.
class TestFileChangeWatcher : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changesByAnotherProgram_data();
    void changesByAnotherProgram();
    void aChangeIsToldOnceAndAFurtherOneAgain();
    void ownSavesAreNotChanges();
    void aReloadMakesTheFileOnDiskTheKnownOne();

private:
    [[nodiscard]] QString FilePath() const { return QString::fromStdString(m_folder->Path("plan.xml")); }
    std::unique_ptr<testsupport::TempDir> m_folder;
};

void TestFileChangeWatcher::init() {
    m_folder = std::make_unique<testsupport::TempDir>("tarvo-watch");
    m_folder->Write("plan.xml", kOutline);
}

void TestFileChangeWatcher::cleanup() {
    m_folder.reset();
}

void TestFileChangeWatcher::changesByAnotherProgram_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("changedSinceKnown");
    QTest::newRow("written in place") << "printf more >> plan.xml" << false << true;
    // Only the title turns from a to b, so the size can't give the change away. The shell expands
    // the inner command before it opens plan.xml for writing, so sed still reads the old text. The
    // short sleep sets the time of writing apart from that of the first version.
    QTest::newRow("same size, new text") << "sleep 0.01; printf '%s' \"$(sed s/a/b/ plan.xml)\" > plan.xml" << false
                                         << true;
    QTest::newRow("replaced in one rename") << "printf new > .plan.tmp && mv .plan.tmp plan.xml" << false << true;
    // The signal comes, yet ChangedSinceKnown() is false: with the file gone, a save has nothing
    // to write over.
    QTest::newRow("removed") << "rm plan.xml" << true << false;
}

void TestFileChangeWatcher::changesByAnotherProgram() {
    QFETCH(QString, command);
    QFETCH(bool, removed);
    QFETCH(bool, changedSinceKnown);
    FileChangeWatcher watcher;
    watcher.Watch(FilePath());
    // Set up before the command, as a spy counts only what is sent after it was made.
    QSignalSpy changed(&watcher, &FileChangeWatcher::ChangedElsewhere);
    QVERIFY(!watcher.ChangedSinceKnown());
    RunElsewhere("cd '" + QString::fromStdString(m_folder->Path()) + "' && " + command);
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWaitMs);
    // The signal's argument tells a removed file from a changed one.
    QCOMPARE(changed.first().first().toBool(), removed);
    QCOMPARE(watcher.ChangedSinceKnown(), changedSinceKnown);
}

void TestFileChangeWatcher::aChangeIsToldOnceAndAFurtherOneAgain() {
    FileChangeWatcher watcher;
    watcher.Watch(FilePath());
    QSignalSpy changed(&watcher, &FileChangeWatcher::ChangedElsewhere);
    const QString folder = QString::fromStdString(m_folder->Path());
    // After a replace the old watch is on a file that is gone; the next change must still be seen.
    RunElsewhere("cd '" + folder + "' && printf one > .t && mv .t plan.xml");
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWaitMs);
    QTest::qWait(kQuietMs);
    // One replacement can cause several notices from the system, but must be reported once.
    QCOMPARE(changed.size(), 1);
    RunElsewhere("cd '" + folder + "' && printf two >> plan.xml");
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, kWaitMs);
    RunElsewhere("cd '" + folder + "' && rm plan.xml");
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 3, kWaitMs);
    QCOMPARE(changed.last().first().toBool(), true);
    // A file that comes back after its removal is a change again, this time with the removed flag
    // false.
    RunElsewhere("cd '" + folder + "' && printf back > plan.xml");
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 4, kWaitMs);
    QCOMPARE(changed.last().first().toBool(), false);
}

void TestFileChangeWatcher::ownSavesAreNotChanges() {
    int cell = 0;
    auto root = LoadOutline(FilePath().toStdString(), &cell);
    FileChangeWatcher watcher;
    watcher.Watch(FilePath());
    QSignalSpy changed(&watcher, &FileChangeWatcher::ChangedElsewhere);
    for (const char* title : {"saved once", "saved twice"}) {
        root->ChildAt(0)->SetTitle(title);
        SaveOutline(*root, FilePath().toStdString()); // replaces the file in one rename, as every save does
        // Called right after the save, before events are handled, so the watcher already knows the
        // new file when the notice of the rename arrives.
        watcher.NoteOwnSave();
        QVERIFY(!watcher.ChangedSinceKnown());
    }
    QTest::qWait(kQuietMs);
    QCOMPARE(changed.size(), 0);
    // After two own saves the path leads to a new file, and the watcher must still notice what
    // others do to it.
    RunElsewhere("printf x >> '" + FilePath() + "'");
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWaitMs);
}

void TestFileChangeWatcher::aReloadMakesTheFileOnDiskTheKnownOne() {
    FileChangeWatcher watcher;
    watcher.Watch(FilePath());
    RunElsewhere("printf x >> '" + FilePath() + "'");
    // Asks the watcher directly, so the test does not depend on the signal having been sent.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.ChangedSinceKnown(), kWaitMs);
    // Watching the same path again takes the file as it is now, which is what a reload needs: the
    // change just read must not be reported as new.
    watcher.Watch(FilePath());
    QVERIFY(!watcher.ChangedSinceKnown());
}

QTEST_MAIN(TestFileChangeWatcher)
#include "test_filechangewatcher.moc"
