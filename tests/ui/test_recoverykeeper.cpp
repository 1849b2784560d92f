// The recovery copy of a modified document: written after edits and between them, always whole, owner-only, and
// gone once the document is saved or closed without saving.
#include "app/recoverykeeper.h"

#include "data/outlinefile.h"
#include "data/recoverycopy.h"
#include "data/xmldom.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// Short enough for tests, in the same order as the real ones.
constexpr RecoveryKeeper::Timing kFast{20ms, 60ms, 300ms, 3000ms};
constexpr int kWaitMs = 10000;

std::string ItemsXml(int count) {
    std::string items;
    for (int i = 0; i < count; ++i)
        items += testsupport::ItemXml("item " + std::to_string(i), "", testsupport::ItemXml("child"));
    return items;
}

// A change as the outline makes one: the items, then the document counts as modified.
void Edit(testsupport::TestOutline& outline, int index, const std::string& title) {
    COutlineItem* item = outline.At({index});
    item->SetTitle(title);
    item->SetDirty(1);
}

} // namespace

class TestRecoveryKeeper : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyFollowsEditsAndIsOwnerOnly();
    void editsWhileALargeCopyIsWrittenEndInTheLatestState();
    void aStreamOfEditsCannotKeepThemOutOfTheCopyPastTheDeadline();
    void theCopyPastTheDeadlineHoldsTheTextBeingTyped();
    void savingRemovesTheCopy();
    void closingWithoutSavingRemovesTheCopyAndACrashKeepsIt();
    void writeNowNeedsNoEventLoop();
    void anAdoptedCopyIsKeptAndRemovedOnSave();
    void aFolderThatCannotBeMadeIsReported();
    void failedCopiesAreRetriedLessAndLessOftenUntilOneIsWritten();
    void pendingValuesOfAnUnmodifiedTreeAreKeptLikeEdits();
    void theEndOfTheKeeperDoesNotAskForPendingValues();

private:
    [[nodiscard]] std::string Expected(const std::string& original) const {
        return RecoveryHeader(original) + XmlDocument::WriteText(m_outline->root, false);
    }
    [[nodiscard]] QString Folder() const { return QString::fromStdString(RecoveryFolder(m_settings->Path())); }
    std::unique_ptr<RecoveryKeeper> MakeKeeper(const QString& original = "/home/u/plan.xml") {
        return std::make_unique<RecoveryKeeper>([this] { return &m_outline->root; }, Folder(), original, kFast,
                                                nullptr);
    }

    std::unique_ptr<testsupport::TempDir> m_settings;
    std::unique_ptr<testsupport::TestOutline> m_outline;
};

void TestRecoveryKeeper::init() {
    m_settings = std::make_unique<testsupport::TempDir>("tarvo-keeper");
    m_outline = std::make_unique<testsupport::TestOutline>(ItemsXml(20));
}

void TestRecoveryKeeper::cleanup() {
    m_outline.reset();
    m_settings.reset();
}

void TestRecoveryKeeper::copyFollowsEditsAndIsOwnerOnly() {
    auto keeper = MakeKeeper();
    QTest::qWait(100);
    QVERIFY2(ListRecoveryCopies(Folder().toStdString()).empty(), "an unmodified document has no copy");
    QString path;
    for (const char* title : {"first edit", "second edit", "third edit"}) {
        Edit(*m_outline, 3, title);
        QTRY_VERIFY_WITH_TIMEOUT(keeper->IsCopyCurrent(), kWaitMs);
        QCOMPARE(testsupport::ReadFile(keeper->CopyPath().toStdString()), Expected("/home/u/plan.xml"));
        if (path.isEmpty()) path = keeper->CopyPath();
        QCOMPARE(keeper->CopyPath(), path); // one copy per document, replaced each time
    }
    const std::vector<RecoveryCopy> copies = ListRecoveryCopies(Folder().toStdString());
    QCOMPARE(copies.size(), 1u);
    QCOMPARE(copies[0].originalPath, std::string("/home/u/plan.xml"));
    struct stat info {};
    QCOMPARE(::stat(copies[0].copyPath.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(::stat(Folder().toUtf8().constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
}

void TestRecoveryKeeper::editsWhileALargeCopyIsWrittenEndInTheLatestState() {
    m_outline = std::make_unique<testsupport::TestOutline>(ItemsXml(20000));
    auto keeper = MakeKeeper();
    QSignalSpy written(keeper.get(), &RecoveryKeeper::CopyWritten);
    Edit(*m_outline, 0, "start");
    // Edits keep arriving between the slices of the write, at every few events.
    int edits = 0;
    QTimer editor;
    editor.setInterval(3);
    connect(&editor, &QTimer::timeout, [&] {
        Edit(*m_outline, (edits * 7919) % 20000, "edit " + std::to_string(edits));
        if (++edits == 150) editor.stop();
    });
    QTimer::singleShot(70, &editor, qOverload<>(&QTimer::start));
    QTRY_VERIFY_WITH_TIMEOUT(edits == 150 && keeper->IsCopyCurrent(), 4 * kWaitMs);
    QCOMPARE(testsupport::ReadFile(keeper->CopyPath().toStdString()), Expected("/home/u/plan.xml"));
    QVERIFY(!written.isEmpty());
    // No staged text left behind: the copy, and the lock that marks it as held by this process.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder().toStdString()))
        files.insert(entry.path().string());
    QCOMPARE(files,
             (std::set<std::string>{keeper->CopyPath().toStdString(), keeper->CopyPath().toStdString() + ".lock"}));
}

void TestRecoveryKeeper::aStreamOfEditsCannotKeepThemOutOfTheCopyPastTheDeadline() {
    m_outline = std::make_unique<testsupport::TestOutline>(ItemsXml(20000));
    // Edits come faster than a sliced write of this tree can finish, and never stop.
    constexpr RecoveryKeeper::Timing kShortDeadline{20ms, 60ms, 200ms, 800ms};
    RecoveryKeeper keeper([this] { return &m_outline->root; }, Folder(), "/home/u/plan.xml", kShortDeadline, nullptr);
    QSignalSpy written(&keeper, &RecoveryKeeper::CopyWritten);
    int edits = 0;
    QTimer editor;
    editor.setInterval(1);
    connect(&editor, &QTimer::timeout, [&] { Edit(*m_outline, (edits++ * 7919) % 20000, "edit"); });
    editor.start();
    QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty(), kWaitMs);
    editor.stop();
    int cell = 0;
    const auto copy = LoadOutline(keeper.CopyPath().toStdString(), &cell);
    QCOMPARE(CountItems(*copy), 40000u); // a whole tree, not the start of one
}

// Past the deadline the copy is written apart from the window, from the tree and the typed text as they stood.
void TestRecoveryKeeper::theCopyPastTheDeadlineHoldsTheTextBeingTyped() {
    m_outline = std::make_unique<testsupport::TestOutline>(ItemsXml(20000));
    constexpr RecoveryKeeper::Timing kShortDeadline{20ms, 60ms, 200ms, 800ms};
    RecoveryKeeper keeper([this] { return &m_outline->root; }, Folder(), "/home/u/plan.xml", kShortDeadline, nullptr);
    keeper.SetPendingSource([this] { return PendingValues{{m_outline->At({5}), "note", "typed, not stored"}}; });
    QSignalSpy written(&keeper, &RecoveryKeeper::CopyWritten);
    int edits = 0;
    QTimer editor;
    editor.setInterval(1);
    connect(&editor, &QTimer::timeout, [&] { Edit(*m_outline, 100 + (edits++ * 7919) % 19000, "edit"); });
    editor.start();
    QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty(), kWaitMs);
    editor.stop();
    int cell = 0;
    const auto copy = LoadOutline(keeper.CopyPath().toStdString(), &cell);
    QCOMPARE(CountItems(*copy), 40000u);
    QCOMPARE(copy->ChildAt(5)->GetNote(), std::string("typed, not stored"));
    QVERIFY(m_outline->At({5})->GetNote().empty()); // the tree itself is untouched
}

void TestRecoveryKeeper::savingRemovesTheCopy() {
    auto keeper = MakeKeeper();
    Edit(*m_outline, 1, "changed");
    QTRY_VERIFY_WITH_TIMEOUT(keeper->IsCopyCurrent(), kWaitMs);
    const std::string copy = keeper->CopyPath().toStdString();
    QVERIFY(std::filesystem::exists(copy));
    m_outline->root.SetDirty(0); // what a save does to the tree
    QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(copy), kWaitMs);
    Edit(*m_outline, 1, "after the save");
    QTRY_VERIFY_WITH_TIMEOUT(keeper->IsCopyCurrent() && std::filesystem::exists(copy), kWaitMs);
}

void TestRecoveryKeeper::closingWithoutSavingRemovesTheCopyAndACrashKeepsIt() {
    auto keeper = MakeKeeper();
    Edit(*m_outline, 1, "changed");
    QTRY_VERIFY_WITH_TIMEOUT(keeper->IsCopyCurrent(), kWaitMs);
    const std::string copy = keeper->CopyPath().toStdString();
    // Gone without a word from the user (as the session ending might): the copy stays for the next start.
    keeper.reset();
    QVERIFY(std::filesystem::exists(copy));
    keeper = MakeKeeper();
    keeper->AdoptCopy(QString::fromStdString(copy));
    keeper->RemoveCopy(); // the user closed the document and did not save it
    keeper.reset();
    QVERIFY(!std::filesystem::exists(copy));
}

void TestRecoveryKeeper::writeNowNeedsNoEventLoop() {
    auto keeper = MakeKeeper(QString());
    Edit(*m_outline, 2, "just before the session ends");
    keeper->WriteNow();
    QVERIFY(keeper->IsCopyCurrent());
    QCOMPARE(testsupport::ReadFile(keeper->CopyPath().toStdString()), Expected(""));
    QVERIFY(keeper->CopyPath().contains("Untitled-"));
}

void TestRecoveryKeeper::anAdoptedCopyIsKeptAndRemovedOnSave() {
    const std::string copy = RecoveryFolder(m_settings->Path()) + "/plan-recovered.xml";
    MakeRecoveryFolder(RecoveryFolder(m_settings->Path()));
    m_outline->root.SetDirty(1); // a recovered document opens modified
    std::ofstream(copy) << Expected("/home/u/plan.xml");
    auto keeper = MakeKeeper();
    keeper->AdoptCopy(QString::fromStdString(copy));
    QVERIFY(keeper->IsCopyCurrent());
    Edit(*m_outline, 4, "more work");
    QTRY_VERIFY_WITH_TIMEOUT(keeper->IsCopyCurrent(), kWaitMs);
    QCOMPARE(keeper->CopyPath().toStdString(), copy);
    QCOMPARE(testsupport::ReadFile(copy), Expected("/home/u/plan.xml"));
    m_outline->root.SetDirty(0);
    QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(copy), kWaitMs);
}

void TestRecoveryKeeper::aFolderThatCannotBeMadeIsReported() {
    m_settings->Write("recovery", "a file where the folder should be");
    auto keeper = MakeKeeper();
    QSignalSpy failed(keeper.get(), &RecoveryKeeper::CopyFailed);
    Edit(*m_outline, 1, "changed");
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWaitMs);
    QVERIFY(failed.first().first().toString().contains("recovery"));
    QVERIFY(!keeper->IsCopyCurrent());
}

void TestRecoveryKeeper::failedCopiesAreRetriedLessAndLessOftenUntilOneIsWritten() {
    const std::string blocker = m_settings->Write("recovery", "a file where the folder should be");
    RecoveryKeeper::Timing timing = kFast;
    timing.retryFirst = 40ms;
    timing.retryLongest = 320ms;
    auto keeper = std::make_unique<RecoveryKeeper>([this] { return &m_outline->root; }, Folder(), "/home/u/plan.xml",
                                                   timing, nullptr);
    QSignalSpy failed(keeper.get(), &RecoveryKeeper::CopyFailed);
    QSignalSpy written(keeper.get(), &RecoveryKeeper::CopyWritten);
    Edit(*m_outline, 1, "changed");
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWaitMs);
    QVERIFY(keeper->IsFailing());
    QTest::qWait(1500);
    // Pauses of 40, 80, 160 and then 320 ms: a handful of tries, neither one per poll nor none at all.
    QVERIFY2(failed.size() >= 4 && failed.size() <= 12, qPrintable(QString::number(failed.size())));
    std::filesystem::remove(blocker);
    QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty(), 2000);
    QVERIFY(!keeper->IsFailing());
    QVERIFY(keeper->IsCopyCurrent());
}

// Text being typed into a document whose tree is as it was saved: the copy holds it, follows it and goes when it
// is gone, and the session's request to save includes it at once.
void TestRecoveryKeeper::pendingValuesOfAnUnmodifiedTreeAreKeptLikeEdits() {
    auto keeper = MakeKeeper();
    PendingValues pending;
    keeper->SetPendingSource([&pending] { return pending; });
    const std::string tree = XmlDocument::WriteText(m_outline->root, false);
    const auto copiedNote = [&keeper] {
        int cell = 0;
        return LoadOutline(keeper->CopyPath().toStdString(), &cell)->ChildAt(3)->GetNote();
    };
    for (const char* typed : {"typed", "typed on"}) {
        pending = {{m_outline->At({3}), "note", typed}};
        QVERIFY(!keeper->IsCopyCurrent());
        QTRY_VERIFY_WITH_TIMEOUT(keeper->IsCopyCurrent(), kWaitMs);
        QCOMPARE(copiedNote(), std::string(typed));
    }
    QCOMPARE(XmlDocument::WriteText(m_outline->root, false), tree);
    QCOMPARE(m_outline->root.IsDirty(), 0);
    const std::string copy = keeper->CopyPath().toStdString();
    pending.clear(); // typed back to what the item holds
    QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(copy), kWaitMs);
    pending = {{m_outline->At({3}), "note", "just before the session ends"}};
    keeper->WriteNow();
    QVERIFY(keeper->IsCopyCurrent());
    QCOMPARE(copiedNote(), std::string("just before the session ends"));
}

void TestRecoveryKeeper::theEndOfTheKeeperDoesNotAskForPendingValues() {
    auto keeper = MakeKeeper();
    bool windowGone = false;
    int askedAfter = 0;
    keeper->SetPendingSource([&] {
        if (windowGone) ++askedAfter;
        return PendingValues{{m_outline->At({1}), "note", "typed"}};
    });
    Edit(*m_outline, 1, "changed");
    keeper->WriteNow();
    const std::string copy = keeper->CopyPath().toStdString();
    windowGone = true;
    keeper.reset();
    QCOMPARE(askedAfter, 0);
    QVERIFY2(std::filesystem::exists(copy), "the modified tree keeps its copy");
}

QTEST_MAIN(TestRecoveryKeeper)
#include "test_recoverykeeper.moc"
