// The File menu's save, which writes while the window goes on: the file read back is whole and holds the tree as
// it stood when the save began; an edit made meanwhile keeps the document modified for the next save; a save that
// fails midway leaves the old file and the document modified; closing waits for a save in flight.
#include "outlinefixture.h"

#include "outline/documenthistory.h"

#include "data/outlinefile.h"

#include <QSignalSpy>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using outlinetest::Window;
using testsupport::ReadFile;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Bold on a row, a change the file shows as dispBold="yes" on that item.
void MakeBold(Window& w, const std::string& title) {
    QVERIFY(w.Click(title));
    QVERIFY(w.view()->RunCommand(cmdid::kBold));
    QVERIFY(w.Item(title)->IsBold());
}

// The saved file, loaded as a document would load it: a file cut short raises here.
std::unique_ptr<COutlineItem> LoadSaved(const Window& w) {
    static int cell = 0;
    return LoadOutline(w.path.toStdString(), &cell);
}

bool IsBoldInFile(const Window& w, const std::string& title) {
    auto root = LoadSaved(w);
    bool bold = false;
    WalkPreOrder(*root, [&](COutlineItem& item) {
        if (!item.IsRoot() && item.GetTitle() == title) bold = item.IsBold();
    });
    return bold;
}

// What saves left beside the document: temporary files they did not remove.
std::vector<std::string> SaveLeftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find("tarvo-save") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// Files may not grow beyond bytes while it lives; a process started meanwhile keeps the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestBackgroundSave : public QObject {
    Q_OBJECT

private slots:
    void savesTheTreeWhileTheWindowGoesOn();
    void anEditDuringTheSaveLandsInTheNextSave();
    void saveAskedForAgainWhileSavingWritesTheLaterChanges();
    void aSaveThatFailsMidwayLeavesTheOldFile();
    void closingWaitsForTheSaveInFlight();
};

void TestBackgroundSave::savesTheTreeWhileTheWindowGoesOn() {
    Window w;
    MakeBold(w, "Delta");
    QSignalSpy saved(w.doc.get(), &CTarvoDoc::Saved);
    QVERIFY(w.doc->SaveInBackground());
    QVERIFY(w.doc->IsSaving());
    QVERIFY(w.doc->IsModified()); // not before the file is whole on disk
    QTRY_VERIFY(!w.doc->IsSaving());
    QCOMPARE(saved.count(), 1);
    QVERIFY(!w.doc->IsModified());
    QVERIFY(w.doc->GetHistory()->IsAtSavedState());
    QVERIFY(IsBoldInFile(w, "Delta"));
    QVERIFY(w.errors.isEmpty());
    QCOMPARE(SaveLeftovers(w.Folder().Path()), std::vector<std::string>{});
}

void TestBackgroundSave::anEditDuringTheSaveLandsInTheNextSave() {
    Window w;
    MakeBold(w, "Delta");
    QVERIFY(w.doc->SaveInBackground());
    MakeBold(w, "Alpha");
    QTRY_VERIFY(!w.doc->IsSaving());
    // The file holds the tree as it was when the save began, whole.
    QVERIFY(IsBoldInFile(w, "Delta"));
    QVERIFY(!IsBoldInFile(w, "Alpha"));
    QVERIFY(w.doc->IsModified());
    // No undo leads back to a state that counts as saved: the file holds one the history has left.
    QVERIFY(w.view()->RunCommand(cmdid::kUndo));
    QVERIFY(!w.Item("Alpha")->IsBold());
    QVERIFY(w.doc->IsModified());
    QVERIFY(w.view()->RunCommand(cmdid::kRedo));
    QVERIFY(w.doc->SaveInBackground());
    QTRY_VERIFY(!w.doc->IsSaving());
    QVERIFY(IsBoldInFile(w, "Alpha"));
    QVERIFY(!w.doc->IsModified());
}

void TestBackgroundSave::saveAskedForAgainWhileSavingWritesTheLaterChanges() {
    Window w;
    MakeBold(w, "Delta");
    QVERIFY(w.doc->SaveInBackground());
    MakeBold(w, "Alpha");
    QVERIFY(w.doc->SaveInBackground());
    QTRY_VERIFY(!w.doc->IsSaving() && !w.doc->IsModified());
    QVERIFY(IsBoldInFile(w, "Delta"));
    QVERIFY(IsBoldInFile(w, "Alpha"));
}

void TestBackgroundSave::aSaveThatFailsMidwayLeavesTheOldFile() {
    Window w;
    const std::string original = ReadFile(w.path.toStdString());
    MakeBold(w, "Delta");
    QSignalSpy saved(w.doc.get(), &CTarvoDoc::Saved);
    QSignalSpy ended(w.doc.get(), &CTarvoDoc::SaveEnded);
    {
        // The writer gets part of the way into the new file, then the disk is full as far as it is concerned.
        const FileSizeLimit limit(original.size() / 2);
        QVERIFY(w.doc->SaveInBackground());
    }
    QTRY_VERIFY(!w.doc->IsSaving());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().at(0).toBool(), false);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(w.errors.size(), 1);
    QVERIFY2(w.errors.front().startsWith(QStringLiteral("Cannot save ") + w.path), qPrintable(w.errors.front()));
    QVERIFY(w.doc->IsModified());
    QCOMPARE(ReadFile(w.path.toStdString()), original);
    QCOMPARE(SaveLeftovers(w.Folder().Path()), std::vector<std::string>{});
    // Nothing is lost: the next save writes the change.
    QVERIFY(w.doc->SaveInBackground());
    QTRY_VERIFY(!w.doc->IsSaving());
    QVERIFY(IsBoldInFile(w, "Delta"));
    QVERIFY(!w.doc->IsModified());
}

void TestBackgroundSave::closingWaitsForTheSaveInFlight() {
    Window w;
    MakeBold(w, "Delta");
    QVERIFY(w.doc->SaveInBackground());
    QVERIFY(w.doc->IsSaving());
    // The save decides: it went well, so there is nothing to ask about.
    QVERIFY(w.doc->CanClose());
    QVERIFY(w.asked.isEmpty());
    QVERIFY(!w.doc->IsSaving());
    QVERIFY(!w.doc->IsModified());
    QVERIFY(IsBoldInFile(w, "Delta"));
    QVERIFY(Contains(ReadFile(w.path.toStdString()), "</VedovoZovoVudo>"));
}

QTEST_MAIN(TestBackgroundSave)
#include "test_backgroundsave.moc"
