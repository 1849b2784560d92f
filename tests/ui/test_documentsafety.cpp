// One document's safety on the real document window: the bar for changes other programs make to its file (with and
// without unsaved edits), the question before a save writes over them, its own saves, and its recovery copy.
#include "app/documentsafety.h"

#include "outlinefixture.h"

#include "outline/documenthistory.h"
#include "treelist/celledit.h"

#include "data/outlinefile.h"
#include "data/recoverycopy.h"

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <unistd.h>

namespace {

// An upper limit, not a delay: the QTRY macros poll and go on as soon as their condition holds, so
// only a failing test waits this long.
constexpr int kWaitMs = 8000;
// Waited out in full, because that nothing happened can only be shown by letting time pass.
constexpr int kQuietMs = 800;

// Runs the command in a separate process and blocks until it ends. waitForFinished() handles none
// of this program's events, so a change made here can't bring up the bar before the test itself
// waits. A failed QVERIFY or QCOMPARE returns from this helper only: the test is marked as failed,
// but its remaining lines still run.
void RunElsewhere(const QString& command) {
    QProcess shell;
    shell.start("/bin/sh", {"-c", command});
    QVERIFY(shell.waitForFinished(kWaitMs));
    QCOMPARE(shell.exitCode(), 0);
}

// Uses isHidden(), a widget's own state, since isVisible() is also false whenever a parent is not
// on screen. The texts keep their ampersands and come in child order, so the tests compare the
// order of the buttons too.
QStringList ShownButtons(const QWidget* bar) {
    QStringList shown;
    for (const QPushButton* button : bar->findChildren<QPushButton*>())
        if (!button->isHidden()) shown << button->text();
    return shown;
}

// Matches the full text with its ampersand, whether the button is hidden or not, and gives null
// when there is none.
QPushButton* Button(const QWidget* bar, const QString& text) {
    for (QPushButton* button : bar->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// Answers the next message box, keeping its text; a box that never comes leaves the text empty.
void AnswerNextQuestion(QMessageBox::StandardButton answer, QString* text) {
    // Must be called before the step that asks. That step blocks in the message box's own event
    // loop, and the zero timer fires there. If no box comes, the timer fires at the next event
    // handling, finds no modal box and leaves the text untouched.
    QTimer::singleShot(0, [answer, text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            // The click ends the box's loop and lets the blocked call go on, so the text is taken
            // first. The answer has to be one of the box's own buttons.
            box->button(answer)->click();
        }
    });
}

} // namespace

// Qt Test calls init() and cleanup() around each data row as well as around each plain test, so a
// row starts with a new window, file and safety object and can damage them freely. Changes from
// outside go through RunElsewhere(), and the results are read from the bar, the signals and the
// files on disk.
class TestDocumentSafety : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changedElsewhere_data();
    void changedElsewhere();
    void reloadAsksOnlyWhenUnsavedChangesWouldBeLost_data();
    void reloadAsksOnlyWhenUnsavedChangesWouldBeLost();
    void savingOverAChangeElsewhereAsksFirst_data();
    void savingOverAChangeElsewhereAsksFirst();
    void savingThroughALinkPutInPlaceOfTheFileAsksNamingItsTarget_data();
    void savingThroughALinkPutInPlaceOfTheFileAsksNamingItsTarget();
    void ownSavesShowNoBarAndAskNothing();
    void copyWhileModifiedGoneOnSaveAndOnClose();
    void aCopyThatCannotBeWrittenIsShownUntilOneIs_data();
    void aCopyThatCannotBeWrittenIsShownUntilOneIs();
    void textBeingTypedIsCopiedWithoutBeingStored_data();
    void textBeingTypedIsCopiedWithoutBeingStored();

private:
    // Lies within the window's own temporary folder. The tests with a blocked copy count on it
    // being the entry named recovery there.
    [[nodiscard]] QString Folder() const { return QString::fromStdString(RecoveryFolder(m_window->Folder().Path())); }
    // Takes the document's file in the state it has at this moment, so a test that prepares the
    // file differently has to call this again afterwards. The bar is put into the window by hand,
    // as nothing else here gives it a place.
    void MakeSafety() {
        m_safety = std::make_unique<CDocumentSafety>(*m_window->doc, Folder());
        m_safety->Bar()->setParent(m_window->window.get());
    }
    [[nodiscard]] FileChangedBar* Bar() const { return m_safety->Bar(); }

    // Declared before m_safety, which is built on this window's document: members are destroyed in
    // reverse order, so the safety object goes first here too.
    std::unique_ptr<outlinetest::Window> m_window;
    std::unique_ptr<CDocumentSafety> m_safety;
};

void TestDocumentSafety::init() {
    m_window = std::make_unique<outlinetest::Window>();
    MakeSafety();
}

void TestDocumentSafety::cleanup() {
    // The safety object refers to the window's document, so it has to go while that still exists.
    m_safety.reset();
    m_window.reset();
}

// Each of three kinds of change, writing in place, replacing by rename and removing, comes once
// with and once without unsaved edits. The edits decide between Ignore and Keep mine, and a
// removed file offers no Reload, as there is nothing to load.
void TestDocumentSafety::changedElsewhere_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    const QString changed = "plan.xml was changed by another program";
    QTest::newRow("written, no edits") << false << "printf x >> plan.xml" << changed
                                       << QStringList{"&Reload", "&Ignore"};
    QTest::newRow("written, unsaved edits")
        << true << "printf x >> plan.xml" << changed << QStringList{"&Reload", "&Keep mine"};
    // The new text is written under another name and renamed over plan.xml, so the path then leads
    // to a different file than the one first watched.
    QTest::newRow("replaced, no edits") << false << "cp plan.xml .p && printf x >> .p && mv .p plan.xml" << changed
                                        << QStringList{"&Reload", "&Ignore"};
    // The copy holds the same bytes as before: a replaced file is reported even when its text is
    // equal.
    QTest::newRow("replaced, unsaved edits")
        << true << "cp plan.xml .p && mv .p plan.xml" << changed << QStringList{"&Reload", "&Keep mine"};
    QTest::newRow("removed, no edits") << false << "rm plan.xml"
                                       << "plan.xml was removed by another program" << QStringList{"&Ignore"};
    QTest::newRow("removed, unsaved edits") << true << "rm plan.xml"
                                            << "plan.xml was removed by another program" << QStringList{"&Keep mine"};
}

void TestDocumentSafety::changedElsewhere() {
    QFETCH(bool, unsaved);
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    if (unsaved) {
        // The item is changed directly, so the document has to be marked as modified in a separate
        // call.
        m_window->Item("Delta")->SetTitle("Delta, edited");
        m_window->doc->SetModified();
    }
    // Makes sure that the bar seen later comes from the command and not from the setup.
    QVERIFY(Bar()->isHidden());
    RunElsewhere("cd '" + QString::fromStdString(m_window->Folder().Path()) + "' && " + command);
    QTRY_VERIFY_WITH_TIMEOUT(!Bar()->isHidden(), kWaitMs);
    QCOMPARE(Bar()->findChild<QLabel*>()->text(), text);
    QCOMPARE(ShownButtons(Bar()), buttons);
    // Item() finds by title. With unsaved edits the item is now called "Delta, edited", so the
    // lookup gives null and both sides are true; a reload from the file would bring Delta back and
    // fail the comparison.
    QCOMPARE(m_window->Item("Delta") == nullptr, unsaved); // nothing reloaded by itself
}

void TestDocumentSafety::reloadAsksOnlyWhenUnsavedChangesWouldBeLost_data() {
    QTest::addColumn<bool>("editAfterTheBar");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("reloads");
    // No is the answer to a question that should not come: if it came, it would be declined, and
    // the expected single reload would be missing.
    QTest::newRow("no edits") << false << QMessageBox::No << 1;
    // The bar came up while the document had nothing unsaved; the edit made since is what the question protects.
    QTest::newRow("edited since, yes") << true << QMessageBox::Yes << 1;
    QTest::newRow("edited since, no") << true << QMessageBox::No << 0;
}

void TestDocumentSafety::reloadAsksOnlyWhenUnsavedChangesWouldBeLost() {
    QFETCH(bool, editAfterTheBar);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, reloads);
    // The safety object only asks for the reload by this signal, so the test counts requests and
    // does not look at the document's content.
    QSignalSpy reload(m_safety.get(), &CDocumentSafety::ReloadRequested);
    RunElsewhere("printf x >> '" + m_window->path + "'");
    QTRY_VERIFY_WITH_TIMEOUT(!Bar()->isHidden(), kWaitMs);
    // Done only once the bar is up, so the click has to look at the state of the document at that
    // time, not at the one the bar was shown with.
    if (editAfterTheBar) m_window->doc->SetModified();
    QString asked;
    // Set up before the click, because click() does not return until the question is answered.
    AnswerNextQuestion(answer, &asked);
    Button(Bar(), "&Reload")->click();
    QCOMPARE(reload.size(), reloads);
    QCOMPARE(asked.isEmpty(), !editAfterTheBar);
    // After a No the bar stays, so the user can still choose; it goes only when the reload was
    // requested.
    QCOMPARE(Bar()->isHidden(), reloads == 1);
}

void TestDocumentSafety::savingOverAChangeElsewhereAsksFirst_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("yes") << QMessageBox::Yes << true;
    QTest::newRow("no") << QMessageBox::No << false;
}

// Changes both the document and its file, saves, and then saves once more to see what the first
// answer left behind.
void TestDocumentSafety::savingOverAChangeElsewhereAsksFirst() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, overwritten);
    const std::string path = m_window->path.toStdString();
    // Not a title: a save first writes the rows' texts back into the items.
    m_window->Item("Delta")->SetAttribute("mine", "1");
    m_window->doc->SetModified();
    // The other program's text is an empty outline without the word mine, which later tells whose
    // text the file holds. No events are handled between this write and Save(), so the question
    // can't depend on the bar having been shown.
    RunElsewhere("printf '<VedovoZovoVudo/>' > '" + m_window->path + "'");
    QString asked;
    AnswerNextQuestion(answer, &asked);
    QCOMPARE(m_window->doc->Save(), overwritten);
    QCOMPARE(asked, QString("plan.xml was changed by another program since you opened it. Overwrite it?"));
    QCOMPARE(testsupport::ReadFile(path).find("mine") != std::string::npos, overwritten);
    // A declined save has to leave the document modified, or the edits would look stored when they
    // are not.
    QCOMPARE(m_window->doc->IsModified(), !overwritten);
    QVERIFY2(m_window->errors.isEmpty(), "a save the user declined is no error");
    // Once written over, the file is the document's own again.
    QString again;
    AnswerNextQuestion(QMessageBox::No, &again);
    m_window->doc->SetModified();
    // After a Yes the file is known again: the second save asks nothing and succeeds, although No
    // stands ready. After a No the file is still the other program's: the question returns, is
    // declined, and Save() gives false. Both results therefore equal overwritten.
    QCOMPARE(m_window->doc->Save(), overwritten);
    QCOMPARE(again.isEmpty(), overwritten);
}

// The link at open and the link at save decide whether to ask: a question is due when the path now
// leads to another file than the one the document took. An empty written stands for a declined
// save, which leaves both targets as they were.
void TestDocumentSafety::savingThroughALinkPutInPlaceOfTheFileAsksNamingItsTarget_data() {
    QTest::addColumn<QString>("linkAtOpen"); // what plan.xml links to when the document takes it; "" for no link
    QTest::addColumn<QString>("linkAtSave");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("written"); // the file that holds the document after the save; "" for none
    QTest::newRow("became a link, no") << ""
                                       << "theirs.xml" << QMessageBox::No << true << "";
    QTest::newRow("became a link, yes") << ""
                                        << "theirs.xml" << QMessageBox::Yes << true << "theirs.xml";
    // The link is put in place anew but leads to the same file, so no question is due. With No as
    // the answer, an unwanted question would make the save fail.
    QTest::newRow("the same link as at open") << "mine.xml"
                                              << "mine.xml" << QMessageBox::No << false << "mine.xml";
    QTest::newRow("a link gone elsewhere, no") << "mine.xml"
                                               << "theirs.xml" << QMessageBox::No << true << "";
}

void TestDocumentSafety::savingThroughALinkPutInPlaceOfTheFileAsksNamingItsTarget() {
    QFETCH(QString, linkAtOpen);
    QFETCH(QString, linkAtSave);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(QString, written);
    const QString folder = QString::fromStdString(m_window->Folder().Path());
    const QString cd = "cd '" + folder + "' && ";
    // Both possible targets start without the attribute set below, so finding it later shows which
    // file was written.
    RunElsewhere(cd + "printf '<VedovoZovoVudo/>' > mine.xml && printf '<VedovoZovoVudo/>' > theirs.xml");
    if (!linkAtOpen.isEmpty()) {
        // The target first gets a copy of plan.xml, so the document's path still leads to the same
        // outline after it turns into a link.
        RunElsewhere(cd + "cp plan.xml " + linkAtOpen + " && ln -sf " + linkAtOpen + " plan.xml");
        // Dropped first, since MakeSafety() alone would build the new object while the old one
        // still exists.
        m_safety.reset();
        MakeSafety(); // takes the file as it is now, a link
    }
    m_window->Item("Delta")->SetAttribute("mine", "1");
    m_window->doc->SetModified();
    // The link is made under another name and renamed over plan.xml, so the path is never missing
    // in between. The options -n and -T keep ln and mv from following an existing link into a
    // directory.
    RunElsewhere(cd + "ln -sfn " + linkAtSave + " .link && mv -T .link plan.xml");
    QString question;
    AnswerNextQuestion(answer, &question);
    QCOMPARE(m_window->doc->Save(), !written.isEmpty());
    QCOMPARE(!question.isEmpty(), asked);
    // The question has to give the full path of the link's target, as the name plan.xml alone
    // would not tell which file is about to be written over.
    if (asked) QVERIFY2(question.contains(QDir(folder).filePath(linkAtSave)), qPrintable(question));
    for (const QString name : {"mine.xml", "theirs.xml"}) {
        const bool holdsIt =
            testsupport::ReadFile(QDir(folder).filePath(name).toStdString()).find("mine=") != std::string::npos;
        // Checks both files in each row, so a save into the wrong target is noticed as well as a
        // missing one. With an empty written, neither may hold the document.
        QCOMPARE(holdsIt, name == written);
    }
    // A save that renamed its new file over plan.xml would replace the link itself and leave the
    // target with the old text.
    QVERIFY2(QFileInfo(QDir(folder).filePath("plan.xml")).isSymLink(), "the link stays a link");
    QCOMPARE(m_window->doc->IsModified(), written.isEmpty());
}

void TestDocumentSafety::ownSavesShowNoBarAndAskNothing() {
    // The second round shows that the first save was taken over as the known state of the file;
    // otherwise the document would be asked about its own writing.
    for (const char* value : {"first", "second"}) {
        m_window->Item("Delta")->SetAttribute("edit", value);
        m_window->doc->SetModified();
        QString asked;
        // An unwanted question would be answered No, so Save() would fail as well as the text
        // being set.
        AnswerNextQuestion(QMessageBox::No, &asked);
        QVERIFY(m_window->doc->Save());
        QVERIFY(asked.isEmpty());
    }
    QVERIFY(m_window->doc->SaveAs(QString::fromStdString(m_window->Dir("elsewhere.xml"))));
    // Gives a late notice of one of the three saves time to arrive before the bar is checked.
    QTest::qWait(kQuietMs);
    QVERIFY(Bar()->isHidden());
    // The watch followed the document to its new file.
    RunElsewhere("printf x >> '" + QString::fromStdString(m_window->Dir("elsewhere.xml")) + "'");
    QTRY_VERIFY_WITH_TIMEOUT(!Bar()->isHidden(), kWaitMs);
    QCOMPARE(Bar()->findChild<QLabel*>()->text(), QString("elsewhere.xml was changed by another program"));
}

// Follows one copy through its life: it appears after an edit, goes with a save, appears again,
// and goes when the document is closed without saving.
void TestDocumentSafety::copyWhileModifiedGoneOnSaveAndOnClose() {
    const std::string folder = Folder().toStdString();
    m_window->Item("Delta")->SetAttribute("unsaved", "work");
    m_window->doc->SetModified();
    // The copy is written some time after the document is marked, so the test polls the folder.
    QTRY_VERIFY_WITH_TIMEOUT(ListRecoveryCopies(folder).size() == 1, kWaitMs);
    const RecoveryCopy copy = ListRecoveryCopies(folder).front();
    // The copy records which file it belongs to.
    QCOMPARE(QString::fromStdString(copy.originalPath), m_window->path);
    QVERIFY(testsupport::ReadFile(copy.copyPath).find("unsaved=\"work\"") != std::string::npos);
    QVERIFY(m_window->doc->Save());
    QTRY_VERIFY_WITH_TIMEOUT(ListRecoveryCopies(folder).empty(), kWaitMs);
    // Marking the document is enough to get a new copy, even with no further change to its items.
    m_window->doc->SetModified();
    QTRY_VERIFY_WITH_TIMEOUT(ListRecoveryCopies(folder).size() == 1, kWaitMs);
    // The document is still marked as modified here, so the copy must go because of the close and
    // not because the edits were stored.
    m_safety->DocumentClosed(); // the close prompt was answered No
    // Also when the copy was still being flushed: it must not come back once the flush is done.
    QTRY_VERIFY_WITH_TIMEOUT(ListRecoveryCopies(folder).empty(), kWaitMs);
    QTest::qWait(300);
    QVERIFY(ListRecoveryCopies(folder).empty());
}

// Each blocker puts something unusable where the recovery folder belongs, and mend takes the
// obstacle away. The reason is the system's own error text, which the bar has to pass on.
void TestDocumentSafety::aCopyThatCannotBeWrittenIsShownUntilOneIs_data() {
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("mend");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file in its place") << "printf x > recovery"
                                         << "rm recovery"
                                         << "Not a directory";
    // Mode 500 lets the owner list and enter the folder but not create files in it; 700 gives that
    // right back.
    QTest::newRow("read-only folder") << "mkdir recovery && chmod 500 recovery"
                                      << "chmod 700 recovery"
                                      << "Permission denied";
}

void TestDocumentSafety::aCopyThatCannotBeWrittenIsShownUntilOneIs() {
    QFETCH(QString, blocker);
    QFETCH(QString, mend);
    QFETCH(QString, reason);
    // Permission bits do not stop the superuser, so this row could not fail as intended. The other
    // row works for any user.
    if (reason == "Permission denied" && ::geteuid() == 0) QSKIP("the superuser writes into a read-only folder");
    using namespace std::chrono_literals;
    const QString settings = QString::fromStdString(m_window->Folder().Path());
    // Has to come before the new safety object, so that its first try already meets the obstacle.
    RunElsewhere("cd '" + settings + "' && " + blocker);
    m_safety.reset();
    // Sets the intervals explicitly where MakeSafety() leaves them at their defaults, so that the
    // first try and the later ones fall within this test's waits.
    m_safety = std::make_unique<CDocumentSafety>(*m_window->doc, Folder(),
                                                 RecoveryKeeper::Timing{20ms, 60ms, 300ms, 3000ms, 50ms, 200ms});
    RecoveryFailedBar* bar = m_safety->RecoveryBar();
    bar->setParent(m_window->window.get());
    m_window->window->show();
    m_window->Item("Delta")->SetAttribute("unsaved", "work");
    m_window->doc->SetModified();
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isHidden(), kWaitMs);
    QVERIFY2(bar->Text().contains(Folder()) && bar->Text().contains(reason), qPrintable(bar->Text()));
    std::filesystem::create_directories(TARVO_SCREENSHOT_DIR);
    bar->grab().save(QString(TARVO_SCREENSHOT_DIR "/recovery-failed-bar-%1.png").arg(QTest::currentDataTag()));
    QTest::qWait(300); // several tries, still failing: the bar stays
    QVERIFY(!bar->isHidden());
    // No edit follows the mending: the bar can go only if the copy is tried again without the user
    // doing anything.
    RunElsewhere("cd '" + settings + "' && " + mend);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), kWaitMs);
    QCOMPARE(ListRecoveryCopies(Folder().toStdString()).size(), 1u);
}

void TestDocumentSafety::textBeingTypedIsCopiedWithoutBeingStored_data() {
    QTest::addColumn<bool>("inNote");
    QTest::newRow("note pane") << true;
    QTest::newRow("title editor") << false;
}

// A long note typed into an unmodified document without leaving it, or a title not yet entered: a crash must not
// lose it, and keeping it must not store it (the whole note is to be one undo step once it is stored).
void TestDocumentSafety::textBeingTypedIsCopiedWithoutBeingStored() {
    QFETCH(bool, inNote);
    const std::string folder = Folder().toStdString();
    QVERIFY(m_window->Click("Delta"));
    // The casts give both branches the same type, which the conditional operator needs.
    QWidget* editor = inNote ? static_cast<QWidget*>(m_window->note())
                             : static_cast<QWidget*>(m_window->ctrl()->OpenLabelEditor(m_window->RowOf("Delta"), 0));
    QVERIFY(editor);
    editor->setFocus();
    // The ampersand and angle brackets have to be escaped in XML, so comparing them after loading
    // also shows that the copy is well formed.
    QTest::keyClicks(editor, "Tom & <Jerry> said");
    // Lists and loads the copy anew at each call, so it sees later writes. at(0) throws on an
    // empty list, hence the wait for one copy before the first call.
    const auto copied = [&] {
        int cell = 0;
        const auto copy = LoadOutline(ListRecoveryCopies(folder).at(0).copyPath, &cell);
        // Delta is the fourth child of the root, counted from zero.
        const COutlineItem* delta = copy->ChildAt(3);
        return inNote ? delta->GetNote() : delta->GetTitle();
    };
    QTRY_VERIFY_WITH_TIMEOUT(ListRecoveryCopies(folder).size() == 1, kWaitMs);
    QCOMPARE(copied(), std::string("Tom & <Jerry> said"));
    QTest::keyClicks(editor, " and more");
    // Writes before it returns, so the next line can compare without waiting.
    m_safety->Keeper().WriteNow(); // what the session's request to save its data does
    QCOMPARE(copied(), std::string("Tom & <Jerry> said and more"));

    // The document still counts as unmodified although a copy exists: text in an open editor is
    // kept without marking the document.
    QVERIFY(!m_window->doc->IsModified());
    QVERIFY2(!m_window->doc->GetHistory()->CanUndo(), "keeping the text made an undo step");
    QCOMPARE(m_window->Item("Delta")->GetNote(), std::string());
    if (inNote) {
        // The editor's own flag has to survive the copying, as it still holds text that the item
        // does not have.
        QVERIFY(m_window->note()->document()->isModified());
        // Stored once the user leaves it: one step for all that was typed.
        m_window->ctrl()->setFocus();
        QCOMPARE(m_window->doc->GetHistory()->UndoName(), QString("Note"));
        QCOMPARE(m_window->Item("Delta")->GetNote(), std::string("Tom & <Jerry> said and more"));
    } else {
        // The title editor must still be the same open one, so the user can go on typing after a
        // copy was made.
        QCOMPARE(m_window->ctrl()->ActiveEditor(), editor);
    }
}

QTEST_MAIN(TestDocumentSafety)
#include "test_documentsafety.moc"
