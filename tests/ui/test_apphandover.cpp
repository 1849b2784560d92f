// What the running program does with what later copies hand it and with the copies a crash left: one message for
// all handed-over files that cannot be opened, one document per file while the recovery questions are up, and
// no question about a copy that a running copy of Tarvo still keeps.
#include "appfixture.h"

#include "app/documentsafety.h"
#include "app/instancechecker.h"
#include "app/recoverycopyhold.h"
#include "data/recoverycopy.h"
#include "testsupport/testoutline.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr int kWaitMs = 10000;

// A later copy on a thread of its own (the running copy answers from this thread's event loop).
bool HandOver(const QString& configDir, const QStringList& files) {
    bool confirmed = false;
    std::unique_ptr<QThread> later(QThread::create([&] {
        CInstanceChecker second(configDir);
        confirmed = second.LockStartup() && second.ActivatePreviousInstance(files);
    }));
    later->start();
    QElapsedTimer clock;
    clock.start();
    while (!later->isFinished() && clock.elapsed() < kWaitMs)
        QTest::qWait(20);
    later->wait();
    return confirmed;
}

} // namespace

class TestAppHandover : public QObject {
    Q_OBJECT

private slots:
    void handedOverFilesThatCannotBeOpenedAreOneMessage();
    void aFileHandedOverDuringTheRecoveryQuestionOpensOnce();
    void recoveringAFileThatIsAlreadyOpen_data();
    void recoveringAFileThatIsAlreadyOpen();
    void copiesARunningCopyKeepsAreNotOffered();

private:
    static std::string Folder(const AppFixture& app) { return RecoveryFolder(app.ConfigDir().toStdString()); }
    static std::string WriteCopy(const AppFixture& app, const std::string& name, const std::string& text) {
        MakeRecoveryFolder(Folder(app));
        const std::string path = Folder(app) + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

void TestAppHandover::handedOverFilesThatCannotBeOpenedAreOneMessage() {
    AppFixture app;
    QCOMPARE(app.StartGuarded(), CTarvoApp::StartResult::kRunning);
    app.messages.clear();
    QStringList missing;
    for (int i = 0; i < 50; ++i)
        missing << app.FilePath(QString("gone-%1.xml").arg(i));
    QVERIFY(HandOver(app.ConfigDir(), missing + QStringList{app.WriteOutline("here.xml", {"x"})}));
    QTRY_COMPARE_WITH_TIMEOUT(app.messages.size(), 1, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(app.messages.size(), 1);
    for (const QString& path : missing)
        QVERIFY2(app.messages.first().contains(path), qPrintable(path));
    QCOMPARE(app.App().Documents().size(), 2u); // the new document and here.xml
}

void TestAppHandover::aFileHandedOverDuringTheRecoveryQuestionOpensOnce() {
    AppFixture app;
    const QString plan = app.WriteOutline("plan.xml", {"on disk"});
    const std::string copy = WriteCopy(app, "plan-1.xml", RecoveryCopyText(plan.toStdString(), "recovered"));
    bool handedOver = false;
    app.recoveryQuestion = [&](QWidget*, const RecoveryCopy&) {
        // The user starts Tarvo on the file again while the question waits for an answer.
        handedOver = HandOver(app.ConfigDir(), {plan});
        return RecoveryChoice::kRecover;
    };
    QCOMPARE(app.StartGuarded(), CTarvoApp::StartResult::kRunning);
    QVERIFY(handedOver);
    QTest::qWait(100);
    const std::vector<CTarvoDoc*> docs = app.App().Documents();
    QCOMPARE(docs.size(), 1u);
    QCOMPARE(docs.front()->GetPathName(), plan);
    QCOMPARE(TopTitles(*docs.front()), QStringList{"recovered"});
    QVERIFY(docs.front()->IsModified());
    QVERIFY(std::filesystem::exists(copy));
}

void TestAppHandover::recoveringAFileThatIsAlreadyOpen_data() {
    QTest::addColumn<bool>("openOneModified");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("told");
    // Unmodified, the open document holds nothing the recovered one lacks: the recovered one takes its place.
    QTest::newRow("open, nothing unsaved") << false << QStringList{"recovered"} << false;
    // Both hold unsaved work: the open one stays, the copy waits for the next start, and the user is told.
    QTest::newRow("open with unsaved changes") << true << QStringList{"on disk"} << true;
}

void TestAppHandover::recoveringAFileThatIsAlreadyOpen() {
    QFETCH(bool, openOneModified);
    QFETCH(QStringList, titles);
    QFETCH(bool, told);
    AppFixture app;
    const QString plan = app.WriteOutline("plan.xml", {"on disk"});
    const std::string copy = WriteCopy(app, "plan-1.xml", RecoveryCopyText(plan.toStdString(), "recovered"));
    app.recoveryQuestion = [&](QWidget*, const RecoveryCopy&) {
        // However it came to be open while the question was up.
        CTarvoDoc* open = app.App().OpenDocumentFile(plan);
        if (openOneModified) {
            open->GetRoot()->ChildAt(0)->SetAttribute("edited", "1");
            open->SetModified();
        }
        return RecoveryChoice::kRecover;
    };
    app.Start();
    const std::vector<CTarvoDoc*> docs = app.App().Documents();
    QCOMPARE(docs.size(), 1u);
    QCOMPARE(TopTitles(*docs.front()), titles);
    QVERIFY(docs.front()->IsModified());
    QVERIFY2(std::filesystem::exists(copy), "the recovered changes are kept in either case");
    QCOMPARE(app.messages.size(), told ? 1 : 0);
    if (told) {
        QVERIFY(app.messages.first().contains(QString::fromStdString(copy)));
        QVERIFY2(!RecoveryCopyHold::IsHeld(QString::fromStdString(copy)), "offered again at the next start");
    } else {
        QCOMPARE(app.App().SafetyOf(docs.front())->Keeper().CopyPath().toStdString(), copy);
    }
}

void TestAppHandover::copiesARunningCopyKeepsAreNotOffered() {
    AppFixture app;
    const std::string kept = WriteCopy(app, "kept-1.xml", RecoveryCopyText("/nowhere/kept.xml", "kept"));
    const std::string left = WriteCopy(app, "left-2.xml", RecoveryCopyText("/nowhere/left.xml", "left"));
    const std::string crashed = WriteCopy(app, "crashed-3.xml", RecoveryCopyText("/nowhere/crashed.xml", "crashed"));
    // A running copy (this process) keeps one; the lock of another names a process that has ended.
    const auto hold = RecoveryCopyHold::Take(QString::fromStdString(kept));
    QVERIFY(hold);
    QProcess ended;
    ended.start("true");
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    std::ofstream(crashed + ".lock") << deadPid << "\ntarvo\n" << QSysInfo::machineHostName().toStdString() << "\n";

    QStringList asked;
    app.recoveryQuestion = [&](QWidget*, const RecoveryCopy& copy) {
        asked << QString::fromStdString(copy.originalPath);
        return RecoveryChoice::kDiscard;
    };
    app.Start();
    QCOMPARE(asked, (QStringList{"/nowhere/left.xml", "/nowhere/crashed.xml"}));
    QVERIFY2(std::filesystem::exists(kept), "a copy a running copy keeps is never discarded by another");
    QVERIFY(!std::filesystem::exists(left));
    QVERIFY(!std::filesystem::exists(crashed));
}

QTEST_MAIN(TestAppHandover)
#include "test_apphandover.moc"
