// The program's part in keeping work: copies kept for modified documents and removed when the user has had the last
// word, the start-up questions about copies a crash left, and Reload of a file changed by another program.
#include "appfixture.h"

#include "app/documentsafety.h"
#include "data/recoverycopy.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// The upper limit for each wait. The QTRY macros go on as soon as their condition holds, so the
// length costs time only when a case fails.
constexpr int kWaitMs = 10000;

} // namespace

class TestAppRecovery : public QObject {
    Q_OBJECT

private slots:
    void closingWithoutSavingRemovesTheCopy();
    void anExitAfterTheQuestionsRemovesEveryCopy();
    void startUpAsksAboutEachLeftCopy();
    void withoutAScreenTheCopiesWaitAndAreNamed();
    void reloadTakesTheFileAsItIsNow();
    void aCopyThatCannotBeWrittenIsSaidInTheWindow();

private:
    static std::string Folder(const AppFixture& app) { return RecoveryFolder(app.ConfigDir().toStdString()); }
    // Changes the content and sets the modified flag as well. The outline needs at least one top
    // item, because the first one is edited.
    static void Modify(CTarvoDoc& doc) {
        doc.GetRoot()->ChildAt(0)->SetAttribute("edited", "1");
        doc.SetModified();
    }
};

void TestAppRecovery::closingWithoutSavingRemovesTheCopy() {
    AppFixture app;
    app.Start({app.WriteOutline("a.xml", {"one"})});
    CTarvoDoc* doc = app.App().Documents().front();
    Modify(*doc);
    // Waits for the copy to exist first; otherwise the empty folder at the end would prove
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(ListRecoveryCopies(Folder(app)).size(), 1u, kWaitMs);
    // Refuses the saving, so the changes are given up on purpose and their copy has no further
    // use.
    app.answerYes = false;
    QVERIFY(app.App().CloseDocument(doc));
    QVERIFY(ListRecoveryCopies(Folder(app)).empty());
}

// The same rule for closing everything at once. Both copies must be there before the closing
// starts, so that neither can be missed.
void TestAppRecovery::anExitAfterTheQuestionsRemovesEveryCopy() {
    AppFixture app;
    app.Start({app.WriteOutline("a.xml", {"one"}), app.WriteOutline("b.xml", {"two"})});
    for (CTarvoDoc* doc : app.App().Documents())
        Modify(*doc);
    QTRY_COMPARE_WITH_TIMEOUT(ListRecoveryCopies(Folder(app)).size(), 2u, kWaitMs);
    app.answerYes = false;
    QVERIFY(app.App().CloseAllDocuments());
    QVERIFY(ListRecoveryCopies(Folder(app)).empty());
}

// Five files lie in the folder: one to recover over an existing file, one to recover without a
// file, one to discard, one to keep for later, and one unfinished. The answers are chosen by the
// path of the copy, so the order of the questions does not matter.
void TestAppRecovery::startUpAsksAboutEachLeftCopy() {
    AppFixture app;
    const QString plan = app.WriteOutline("plan.xml", {"on disk"});
    const std::string folder = Folder(app);
    MakeRecoveryFolder(folder);
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder + "/" + name) << text;
        return folder + "/" + name;
    };
    const std::string recovered = write("plan-1.xml", RecoveryCopyText(plan.toStdString(), "recovered"));
    const std::string untitled = write("Untitled-2.xml", RecoveryCopyText("", "never saved"));
    const std::string discarded = write("gone-3.xml", RecoveryCopyText("/nowhere/gone.xml", "gone"));
    const std::string later = write("later-4.xml", RecoveryCopyText("/nowhere/later.xml", "later"));
    // What a run killed in the middle of writing a copy leaves; it is nobody's copy, and no question.
    const std::string unfinished = write(".tarvo-stage-Ab12Cd", RecoveryCopyText("/nowhere/half.xml", "half"));
    // Makes the file five minutes old, so that it does not look like one being written at this
    // moment.
    std::filesystem::last_write_time(unfinished,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    QStringList asked;
    app.recoveryQuestion = [&](QWidget*, const RecoveryCopy& copy) {
        asked << QString::fromStdString(copy.originalPath);
        if (copy.copyPath == discarded) return RecoveryChoice::kDiscard;
        if (copy.copyPath == later) return RecoveryChoice::kLater;
        return RecoveryChoice::kRecover;
    };
    // The recovered file is on the command line too: it opens once, as the recovered document.
    app.Start({plan});
    // Four questions for five files: the unfinished one is left out, and is gone afterwards.
    QCOMPARE(asked.size(), 4);
    const std::vector<CTarvoDoc*> docs = app.App().Documents();
    // Plan and the untitled outline. Discarding and postponing open nothing, and plan.xml from the
    // command line adds no third document.
    QCOMPARE(docs.size(), 2u);
    // Gives null when no document has the path. A document never saved has an empty path, so an
    // empty QString finds the untitled one.
    const auto byPath = [&](const QString& path) {
        for (CTarvoDoc* doc : docs)
            if (doc->GetPathName() == path) return doc;
        return static_cast<CTarvoDoc*>(nullptr);
    };
    CTarvoDoc* fromPlan = byPath(plan);
    QVERIFY(fromPlan);
    QCOMPARE(TopTitles(*fromPlan), QStringList{"recovered"});
    QVERIFY(fromPlan->IsModified());
    QCOMPARE(fromPlan->GetTitle(), QString("plan.xml"));
    CTarvoDoc* fresh = byPath(QString());
    QVERIFY(fresh);
    QCOMPARE(TopTitles(*fresh), QStringList{"never saved"});
    QVERIFY(fresh->IsModified());
    // Without a file of its own the document gets a title as a new one does, not the name of its
    // copy.
    QVERIFY(fresh->GetTitle().startsWith("Tarvo"));
    QVERIFY(!std::filesystem::exists(discarded));
    QVERIFY(std::filesystem::exists(later));
    QVERIFY(!std::filesystem::exists(unfinished));
    QVERIFY2(std::filesystem::exists(recovered), "the copy stays until the recovered document is saved");
    // The recovered document goes on with the copy it came from and does not begin a second one
    // beside it.
    QCOMPARE(app.App().SafetyOf(fromPlan)->Keeper().CopyPath().toStdString(), recovered);
    QVERIFY(fromPlan->Save());
    QVERIFY(testsupport::ReadFile(plan.toStdString()).find("<title>recovered</title>") != std::string::npos);
    // The copy need not be gone the moment Save() returns, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(recovered), kWaitMs);
}

void TestAppRecovery::withoutAScreenTheCopiesWaitAndAreNamed() {
    AppFixture app;
    const std::string folder = Folder(app);
    MakeRecoveryFolder(folder);
    const std::string copy = folder + "/plan-1.xml";
    std::ofstream(copy) << RecoveryCopyText("/nowhere/plan.xml", "kept");
    app.Start(); // no question set: the offscreen platform cannot show one
    // Only the new, empty document opens. The copy is neither recovered nor discarded without an
    // answer, and a single message names the folder where it waits.
    QCOMPARE(app.App().Documents().size(), 1u);
    QVERIFY(std::filesystem::exists(copy));
    QCOMPARE(app.messages.size(), 1);
    QVERIFY(app.messages.first().contains(QString::fromStdString(folder)));
}

void TestAppRecovery::reloadTakesTheFileAsItIsNow() {
    AppFixture app;
    const QString plan = app.WriteOutline("plan.xml", {"before"});
    app.Start({plan});
    CTarvoDoc* doc = app.App().Documents().front();
    FileChangedBar* bar = app.App().SafetyOf(doc)->Bar();
    QVERIFY(app.App().FrameOf(doc)->isAncestorOf(bar));
    // The new content is written under another name and then put in place of plan.xml, as programs
    // do that save through a temporary file. The old file is removed before the last rename
    // because QFile::rename() does not overwrite. For a moment no plan.xml exists, and the change
    // must be noticed all the same.
    app.WriteOutline(".plan.tmp", {"after"});
    QVERIFY(QFile::rename(app.FilePath(".plan.tmp"), app.FilePath("x")) && QFile::remove(plan) &&
            QFile::rename(app.FilePath("x"), plan));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kWaitMs);
    QPushButton* reload = nullptr;
    // The button is found by its text, which includes the ampersand that marks the shortcut
    // letter.
    for (QPushButton* button : bar->findChildren<QPushButton*>())
        if (button->text() == "&Reload") reload = button;
    reload->click();
    // The document is fetched again at each try and doc is not used after the click, so the case
    // holds even if reloading puts a new document object in place of the old.
    QTRY_COMPARE_WITH_TIMEOUT(TopTitles(*app.App().Documents().front()), QStringList{"after"}, kWaitMs);
    QCOMPARE(app.App().Documents().size(), 1u);
    QVERIFY(!app.App().Documents().front()->IsModified());
}

void TestAppRecovery::aCopyThatCannotBeWrittenIsSaidInTheWindow() {
    AppFixture app;
    const std::string blocker = Folder(app);
    // A plain file with the folder's name keeps the folder from being created, so writing the copy
    // fails.
    std::ofstream(blocker) << "a file where the folder should be";
    app.Start({app.WriteOutline("a.xml", {"one", "two"})});
    app.Frame().resize(720, 360);
    CTarvoDoc* doc = app.App().Documents().front();
    RecoveryFailedBar* bar = app.App().SafetyOf(doc)->RecoveryBar();
    QVERIFY(app.App().FrameOf(doc)->isAncestorOf(bar));
    Modify(*doc);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kWaitMs);
    QVERIFY(bar->Text().contains(QString::fromStdString(blocker)));
    std::filesystem::create_directories(TARVO_SCREENSHOT_DIR);
    app.Frame().grab().save(TARVO_SCREENSHOT_DIR "/recovery-failed-window.png");
    // With the obstacle gone the program has to try again by itself: no further edit is made, yet
    // the bar must disappear and one copy must be in the folder.
    std::filesystem::remove(blocker);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), kWaitMs);
    QCOMPARE(ListRecoveryCopies(Folder(app)).size(), 1u);
}

QTEST_MAIN(TestAppRecovery)
#include "test_apprecovery.moc"
