// The document: opening, saving, Save As and the close prompt on real files, and the road of one edit from a key
// in the outline to the saved file.
#include "outlinefixture.h"

#include "outline/documenthistory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using outlinetest::Window;
using testsupport::ReadFile;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Makes the folder of a file impossible to write into and returns where the file can still be read. Root may
// write into a read-only folder, so there the folder is moved aside and a plain file takes its name.
std::string MakeFolderUnwritable(const std::string& file) {
    // The caller must read the file through the returned path, because the file may have moved.
    // With a folder `/tmp/x` and a file `/tmp/x/plan.xml`, root gets back `/tmp/x-aside/plan.xml`,
    // while another user gets the same path as before.
    const std::filesystem::path path(file);
    const std::filesystem::path folder = path.parent_path();
    // The effective user decides, since that is what the kernel checks on file access. Mode 0555
    // keeps the read and search bits, so the file stays readable in place, but no entry can be
    // created, renamed or removed in the folder.
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555);
        return file;
    }
    // The new name lies beside the old one, so the rename stays within one parent folder. The
    // rename must come before the write, because the plain file needs the name that the folder
    // gives up. From then on any path below that name fails, since one of its parts is no longer a
    // folder.
    const std::filesystem::path aside = folder.string() + "-aside";
    std::filesystem::rename(folder, aside);
    testsupport::TempDir::WriteTo(folder.string(), "not a folder");
    return (aside / path.filename()).string();
}

// The change depends on the kind of document: one without a path gets a new child under its top
// row, an opened one gets Delta in bold. closePrompt looks for exactly these traces in the saved
// file. A QVERIFY that fails here returns only from this helper; the calling test is marked as
// failed but runs on.
void ChangeSomething(Window& w) {
    QVERIFY(w.Click(w.doc->GetPathName().isEmpty() ? "VedovoZovoVudo" : "Delta"));
    QVERIFY(w.view()->RunCommand(w.doc->GetPathName().isEmpty() ? cmdid::kNewChild : cmdid::kBold));
    // Ends any cell editing the command may have started, so that the callers begin with no open
    // editor.
    w.ctrl()->EndEditing();
    QVERIFY(w.doc->IsModified());
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name then runs once per row. The class has no fields, so the tests hand
// nothing to each other through it.
class TestOutlineDoc : public QObject {
    Q_OBJECT

private slots:
    void roadOfOneEdit();
    void failedOpen_data();
    void failedOpen();
    void closePrompt_data();
    void closePrompt();
    void failedSaveKeepsTheDocumentAndTheFile();
    void saveAsWritesTheUploadState();
    void cancelledSaveAsKeepsTheUploadStateForTheNextSave();
    void settingsKeyIsTheFileName();
    void modifiedStateIsSignalled();
    void expansionAloneIsNoChange_data();
    void expansionAloneIsNoChange();
    void fileNameOfPaths_data();
    void fileNameOfPaths();
};

void TestOutlineDoc::roadOfOneEdit() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    // Right moves the focused cell from the title to the priority.
    QTest::keyClick(w.ctrl(), Qt::Key_Right);
    // Return opens the editor of the focused cell. For the priority that is a combo box, which the
    // cast proves before the keys go to its list.
    QTest::keyClick(w.ctrl(), Qt::Key_Return);
    auto* combo = qobject_cast<QComboBox*>(w.ctrl()->ActiveEditor());
    QVERIFY(combo);
    // The document already counts as modified while the editor is open, before a value is picked.
    QVERIFY(w.doc->IsModified());
    // The popup may need some turns of the event loop to appear, so this polls. Keys sent to the
    // list before it is visible could be lost.
    QTRY_VERIFY(combo->view()->isVisible());
    // One step down moves from the sample's priority 1 to 2, and Return picks it. The row's text
    // in column 1 must then read "2".
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(!w.ctrl()->ActiveEditor());
    QCOMPARE(w.ctrl()->GetNode(w.RowOf("Alpha"))->row->GetText(1), std::string("2"));

    QVERIFY(w.doc->Save());
    QVERIFY(!w.doc->IsModified());
    // From here on the bytes on disk are checked, not the state in memory. Both quote styles of
    // the XML declaration are accepted, as they mean the same.
    const std::string saved = ReadFile(w.path.toStdString());
    QVERIFY(Contains(saved, "<?xml version=\"1.0\" encoding=\"utf-8\"?>") ||
            Contains(saved, "<?xml version='1.0' encoding='utf-8'?>"));
    QVERIFY(Contains(saved, R"(priority="2")"));
    QVERIFY(Contains(saved, R"(futureAttr="kept")"));
    QVERIFY(Contains(saved, R"(<futureElement level="3">kept too</futureElement>)"));
    QVERIFY(Contains(saved, "<note>Alpha note</note>"));
    QVERIFY(Contains(saved, "<linkToDo id=\"5\""));
    // The root keeps its upload state and drops everything else.
    QVERIFY(Contains(saved, R"(<VedovoZovoVudo uploadFile="0" uniqueTime="77">)"));

    QString error;
    // A second document read from the same path shows that the written file can be opened again
    // and that loading alone does not mark it as modified. Child 0 of the root is Alpha.
    auto reopened = CTarvoDoc::Open(*w.config, w.path, &error);
    QVERIFY2(reopened, qPrintable(error));
    QCOMPARE(reopened->GetRoot()->ChildAt(0)->GetPriority(), std::string("2"));
    QVERIFY(!reopened->IsModified());
}

// The bytes are the content of the file to open, and the reason is a part of the message that must
// follow the path.
void TestOutlineDoc::failedOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing.xml" << QByteArray() << "";
    QTest::newRow("not well-formed") << "broken.xml" << QByteArray("<VedovoZovoVudo><item>") << "line";
    QTest::newRow("not an outline") << "other.xml" << QByteArray("<other a=\"1\"/>") << "not a Tarvo outline";
}

void TestOutlineDoc::failedOpen() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const testsupport::TempDir dir("tarvo-open");
    CConfiguration& config = CreateConfiguration(dir.Path());
    const std::string path = dir.Path(name.toStdString());
    // A row without bytes writes nothing, so the path leads to no file and the open fails for that
    // reason.
    if (!bytes.isEmpty()) dir.Write(name.toStdString(), bytes.toStdString());
    QString error;
    auto doc = CTarvoDoc::Open(config, QString::fromStdString(path), &error);
    QVERIFY(!doc);
    // The message names the full path first and the reason after the colon, so the two parts are
    // checked separately.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open %1: ").arg(QString::fromStdString(path))), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A document that fails to open holds nothing.
    CTarvoDoc same(config);
    // Open gives back no object on failure, so there is nothing to inspect. Calling OnOpenDocument
    // on a document made here reaches the state after the failure: neither a root nor a control is
    // left behind.
    QVERIFY(!same.OnOpenDocument(QString::fromStdString(path), &error));
    QVERIFY(!same.GetRoot());
    QVERIFY(!same.GetOutlineCtrl());
}

// The first five columns set up the case and the last three are the outcome: whether CanClose
// allows the close, which file name the question shows, and which file then holds the change.
void TestOutlineDoc::closePrompt_data() {
    QTest::addColumn<bool>("newDocument");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("saveAsFirst");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("savedTo");

    QTest::newRow("unchanged opened document") << false << false << false << true << "" << true << ""
                                               << "";
    QTest::newRow("unchanged new document") << true << false << false << true << "" << true << ""
                                            << "";
    QTest::newRow("changed new document, Yes, a name")
        << true << true << false << true << "plan" << true << "Untilted.xml"
        << "plan.xml";
    // The only row in which the close is refused: the user wanted to save, but no file was chosen,
    // so closing would lose the change.
    QTest::newRow("changed new document, Yes, dialog cancelled")
        << true << true << false << true << "" << false << "Untilted.xml"
        << "";
    QTest::newRow("changed new document, No") << true << true << false << false << "" << true << "Untilted.xml"
                                              << "";
    QTest::newRow("changed opened document, Yes") << false << true << false << true << "" << true << "plan.xml"
                                                  << "plan.xml";
    QTest::newRow("changed opened document, No") << false << true << false << false << "" << true << "plan.xml"
                                                 << "";
    // After Save As the document belongs to other.xml. The question names that file, Yes writes to
    // it, and plan.xml keeps its old content.
    QTest::newRow("Yes after Save As saves the new file") << false << true << true << true << "" << true << "other.xml"
                                                          << "other.xml";
}

void TestOutlineDoc::closePrompt() {
    QFETCH(bool, newDocument);
    QFETCH(bool, change);
    QFETCH(bool, saveAsFirst);
    QFETCH(bool, answerYes);
    QFETCH(QString, chosenName);
    QFETCH(bool, closes);
    QFETCH(QString, asked);
    QFETCH(QString, savedTo);

    std::unique_ptr<Window> made = newDocument ? std::make_unique<Window>(nullptr) : std::make_unique<Window>();
    Window& w = *made;
    // Read before anything is changed or saved, as the reference for the check that the opened
    // file was left alone.
    const std::string original = newDocument ? std::string() : ReadFile(w.path.toStdString());
    const QString other = QString::fromStdString(w.Dir("other.xml"));
    // Save As has to come before the change. The other way round it would write the change itself,
    // and CanClose would have nothing to ask about.
    if (saveAsFirst) QVERIFY(w.doc->SaveAs(other));
    if (change) ChangeSomething(w);
    w.answerYes = answerYes;
    // A null path plays the part of a cancelled file dialog.
    w.savePath = chosenName.isEmpty() ? QString() : QString::fromStdString(w.Dir(chosenName.toStdString()));

    // This one call runs the whole prompt. The window records the questions and dialogs it meets
    // on the way, and the checks below read those records.
    QCOMPARE(w.doc->CanClose(), closes);
    if (asked.isEmpty()) {
        QVERIFY(w.asked.isEmpty());
    } else {
        QCOMPARE(w.asked.size(), 1);
        QVERIFY2(w.asked.front().endsWith(asked + QStringLiteral("\n Want to Save the file ?")),
                 qPrintable(w.asked.front()));
    }
    // Only a new document asks for a name, in the dialog titled after the program.
    QCOMPARE(w.dialogs, newDocument && change && answerYes ? QStringList{QStringLiteral("Tarvo")} : QStringList{});
    // The change stays pending when it was made but written nowhere, which covers both No and a
    // cancelled dialog. CanClose may thus return true for a document that is still modified.
    QCOMPARE(w.doc->IsModified(), change && savedTo.isEmpty());
    if (!newDocument && savedTo != QLatin1String("plan.xml"))
        QCOMPARE(ReadFile(w.path.toStdString()), original); // the opened file stays as it was
    if (!savedTo.isEmpty()) {
        const std::string saved = ReadFile(w.Dir(savedTo.toStdString()));
        // The text looked for is the trace ChangeSomething left: the title of the new child, or
        // the bold attribute on Delta.
        QVERIFY(Contains(saved, newDocument ? "New Child" : R"(dispBold="yes")"));
    }
}

void TestOutlineDoc::failedSaveKeepsTheDocumentAndTheFile() {
    Window w;
    const std::string original = ReadFile(w.path.toStdString());
    ChangeSomething(w);
    // Done after the change and just before the save, so that only the saving meets the locked
    // folder.
    const std::string readable = MakeFolderUnwritable(w.path.toStdString());
    // The save started by the prompt fails, and a failed save must refuse the close, or the change
    // would be lost with the window.
    QVERIFY(!w.doc->CanClose());
    QCOMPARE(w.errors.size(), 1);
    QVERIFY2(w.errors.front().startsWith(QStringLiteral("Cannot save ") + w.path), qPrintable(w.errors.front()));
    QVERIFY(w.doc->IsModified());
    QCOMPARE(ReadFile(readable), original);
    // A failure does not block later attempts: saving again fails again and adds a second message,
    // and the document stays modified.
    QVERIFY(!w.doc->Save());
    QCOMPARE(w.errors.size(), 2);
    QVERIFY(w.doc->IsModified());
}

void TestOutlineDoc::saveAsWritesTheUploadState() {
    Window w;
    const QString other = QString::fromStdString(w.Dir("other.xml"));
    // The spy must be connected before Save As, as it counts only signals sent after its creation.
    QSignalSpy titles(w.doc.get(), &CTarvoDoc::TitleChanged);
    QVERIFY(w.doc->SaveAs(other));
    QCOMPARE(w.doc->GetPathName(), other);
    QCOMPARE(w.doc->GetTitle(), QStringLiteral("other.xml"));
    QCOMPARE(titles.count(), 1);
    // The settings stay under the name the document was opened with.
    QCOMPARE(w.doc->GetSettingsKey(), std::string("plan.xml"));
    const std::string saved = ReadFile(other.toStdString());
    // The sample holds uploadFile 0 and uniqueTime 77. Save As writes 1 and 0 into the new file,
    // while the old file keeps its values because it is not written again.
    QVERIFY(Contains(saved, R"(<VedovoZovoVudo uploadFile="1" uniqueTime="0">)"));
    QVERIFY(Contains(ReadFile(w.path.toStdString()), R"(uploadFile="0" uniqueTime="77")"));
}

void TestOutlineDoc::cancelledSaveAsKeepsTheUploadStateForTheNextSave() {
    Window w;
    w.savePath.clear();
    // The cast picks the overload that takes a widget and asks for a path in a dialog, not the one
    // that takes the path.
    QVERIFY(!w.doc->SaveAs(static_cast<QWidget*>(nullptr)));
    QCOMPARE(w.dialogs.size(), 1);
    // Although the dialog was cancelled, this plain save to the old path already writes the state
    // of a Save As, 1 and 0 in place of 0 and 77.
    QVERIFY(w.doc->Save());
    QVERIFY(Contains(ReadFile(w.path.toStdString()), R"(<VedovoZovoVudo uploadFile="1" uniqueTime="0">)"));
}

void TestOutlineDoc::settingsKeyIsTheFileName() {
    const testsupport::TempDir dir("tarvo-key");
    CConfiguration& config = CreateConfiguration(dir.Path());
    std::filesystem::create_directories(dir.Path("sub/deeper"));
    // Two folder levels and a letter outside ASCII show that the key is the bare file name and
    // that it survives the way between std::string and QString.
    const std::string path = dir.Write("sub/deeper/Plän.xml", outlinetest::SampleOutline());
    QString error;
    auto doc = CTarvoDoc::Open(config, QString::fromStdString(path), &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->GetSettingsKey(), std::string("Plän.xml"));
    QCOMPARE(doc->GetTitle(), QStringLiteral("Plän.xml"));
    QCOMPARE(doc->GetOutlineCtrl()->GetDocumentSettings()->GetDocumentTitle(), std::string("Plän.xml"));
}

void TestOutlineDoc::modifiedStateIsSignalled() {
    Window w;
    QSignalSpy modified(w.doc.get(), &CTarvoDoc::ModifiedChanged);
    ChangeSomething(w);
    // Polls, since the signal may arrive after the command has returned. One change must give
    // exactly one signal.
    QTRY_COMPARE(modified.count(), 1);
    // Taking the entry out empties the spy, so the count of 1 after the save stands for one new
    // signal, this time with false.
    QCOMPARE(modified.takeFirst().at(0).toBool(), true);
    QVERIFY(w.doc->Save());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.takeFirst().at(0).toBool(), false);
}

// The first column is either the word button or the text of a key sequence, which the test turns
// into a key press.
void TestOutlineDoc::expansionAloneIsNoChange_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("thenEdit");
    QTest::newRow("the row's button") << "button" << false;
    QTest::newRow("Ctrl+Left") << "Ctrl+Left" << false;
    QTest::newRow("Ctrl+0 collapses all") << "Ctrl+0" << false;
    QTest::newRow("the row's button, then an edit") << "button" << true;
    QTest::newRow("Ctrl+0, then an edit") << "Ctrl+0" << true;
}

void TestOutlineDoc::expansionAloneIsNoChange() {
    QFETCH(QString, how);
    QFETCH(bool, thenEdit);
    Window w;
    QSignalSpy modified(w.doc.get(), &CTarvoDoc::ModifiedChanged);
    QVERIFY(w.Click("Alpha"));
    if (how == QLatin1String("button")) {
        const CTreeListNode* alpha = w.ctrl()->GetNode(w.RowOf("Alpha"));
        // The button has no widget of its own. Its rectangle is computed from the level and the
        // row's rectangle, and the click goes to the centre of it.
        QTest::mouseClick(w.ctrl()->viewport(), Qt::LeftButton, {},
                          w.ctrl()->ExpandBox(alpha->level, w.ctrl()->RowRect(alpha->rowIndex)).center());
    } else {
        w.Key(QKeySequence(how));
    }
    // Handles posted events first, so that a late signal would be seen by the checks that expect
    // none.
    QCoreApplication::processEvents();
    // All the ways of collapsing give the same rows, because Alpha is the only item below the top
    // whose children are shown. Beta's child has no row in the first place.
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Alpha|.Beta|.Gamma|.Delta"));
    QVERIFY(!w.Item("Alpha")->IsExpanded());
    // No "*", no question at close, no change for the history to undo.
    QVERIFY(!w.doc->IsModified());
    QCOMPARE(modified.count(), 0);
    QVERIFY(!w.doc->GetHistory()->CanUndo());
    QVERIFY(w.doc->CanClose());
    QVERIFY(w.asked.isEmpty());
    // The next save writes the expansion, whether a real edit came first or the user saved it on purpose.
    if (thenEdit) ChangeSomething(w);
    QVERIFY(w.doc->Save());
    QString error;
    auto reopened = CTarvoDoc::Open(*w.config, w.path, &error);
    QVERIFY2(reopened, qPrintable(error));
    QVERIFY(!reopened->GetRoot()->ChildAt(0)->IsExpanded());
    // Child 3 is Delta, which ChangeSomething makes bold, so it is bold in the reopened file only
    // in the rows with an edit.
    QCOMPARE(reopened->GetRoot()->ChildAt(3)->IsBold(), thenEdit);
}

// Slashes, backslashes and the colon of a drive all end the folder part, whichever system the test
// runs on.
void TestOutlineDoc::fileNameOfPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("slashes") << "/home/u/plan.xml"
                             << "plan.xml";
    QTest::newRow("backslashes") << "C:\\docs\\plan.xml"
                                 << "plan.xml";
    QTest::newRow("drive only") << "C:plan.xml"
                                << "plan.xml";
    QTest::newRow("bare name") << "plan.xml"
                               << "plan.xml";
    QTest::newRow("trailing slash") << "/home/u/"
                                    << "";
}

void TestOutlineDoc::fileNameOfPaths() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(CTarvoDoc::GetFileName(path), name);
}

// Creates the application object that widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOutlineDoc)
#include "test_outlinedoc.moc"
