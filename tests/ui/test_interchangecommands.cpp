// Import and Export of the File menu on the real main window, the file dialogs answered by the test.
#include "appfixture.h"

#include "app/framecommands.h"
#include "app/interchangecommands.h"
#include "data/outlinefile.h"
#include "data/outlineitem.h"
#include "data/safefile.h"
#include "data/treewalk.h"
#include "interchange/interchange.h"
#include "outline/outlinectrl.h"
#include "outline/tarvonoteview.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The titles below root, each indented by a tab per level, with "[x]" after a checked one.
QStringList Titles(const COutlineItem& root, const QString& indent = QString()) {
    // Each child's title is followed by its own subtree, so the list is in document order; the
    // root's title is left out. A checked "Küche" under "Räume" gives "Räume" and "\tKüche [x]".
    QStringList titles;
    for (int i = 0; i < root.GetCount(false); ++i) {
        const COutlineItem* item = root.ChildAt(i);
        titles.append(indent + QString::fromStdString(item->GetTitle()) +
                      (item->GetAttribute("checked") == "yes" ? " [x]" : ""));
        titles.append(Titles(*item, indent + '\t'));
    }
    return titles;
}

// Each item's title and colour index, in document order.
QStringList TitlesAndColours(const COutlineItem& root) {
    QStringList lines;
    // The walk visits the root as well, which is not an item of the file and is skipped. A line
    // reads like "A 255".
    WalkPreOrder(root, [&](const COutlineItem& item) {
        if (!item.IsRoot()) lines << QString::fromStdString(item.GetTitle() + " " + item.GetAttribute("dispColour"));
    });
    return lines;
}

// These must match the program's filter texts to the letter: they are compared with the offered
// list and handed back as the user's choice.
const QString kOpmlFilter = QStringLiteral("OPML Files (*.opml)");
const QString kMarkdownFilter = QStringLiteral("Markdown Files (*.md *.markdown)");
const QString kTextFilter = QStringLiteral("Outline Text Files (*.txt)");
const QString kIcalFilter = QStringLiteral("iCalendar Files (*.ics *.ical)");

} // namespace

// Each test starts the application through a fixture of its own, sets the answers the file dialogs
// shall give, triggers the menu command and then looks at the messages, the open documents and the
// files on disk. Two tests leave the program's own export dialog in place and work it through
// timers instead.
class TestInterchangeCommands : public QObject {
    Q_OBJECT

private slots:
    // Each test gives its own answers.
    void init() {
        // Qt Test runs this before every test and every data row. An empty path stands for a
        // cancelled dialog, which the cancelled import relies on.
        m_importPath.clear();
        m_exportPath.clear();
        m_exportFilter.clear();
        m_suggested.clear();
        m_offered.clear();
    }
    void importOpensANewModifiedDocument_data();
    void importOpensANewModifiedDocument();
    void refusedImportOpensNothing_data();
    void refusedImportOpensNothing();
    void cancelledImportOpensNothing();
    void importIgnoresThePickedColour_data();
    void importIgnoresThePickedColour();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void exportCommitsThePendingCellEdit();
    void exportTakesTheNoteBeingTyped();
    void exportFailureSaysWhy_data();
    void exportFailureSaysWhy();
    void exportOnlyWithADocument();
    void realExportDialogAddsTheChosenExtension();
    void realExportDialogAsksBeforeReplacing_data();
    void realExportDialogAsksBeforeReplacing();
    void fileMenuShot();

private:
    // The fixture's dialogs: importPath is chosen; an export records the filters offered and answers with
    // exportPath and exportFilter.
    void AnswerDialogs(AppFixture& f) {
        // The answers read the members when a dialog is asked for, not now, so a test may set its
        // paths after this call. The frame must exist by then, so it follows Start.
        InterchangeDialogs dialogs;
        dialogs.chooseImportPath = [this](QWidget*, const QString&) { return m_importPath; };
        dialogs.chooseExportPath = [this](QWidget*, const QString& suggested, const QStringList& filters,
                                          QString* selected) {
            m_suggested = suggested;
            m_offered = filters;
            *selected = m_exportFilter;
            return m_exportPath;
        };
        f.Frame().SetInterchangeDialogs(dialogs);
    }
    // Triggering a disabled action does nothing, so that is made a failure here. A failed check
    // returns only from this helper, not from the calling test. The command runs to its end before
    // trigger returns, so its results can be checked straight after.
    void Trigger(AppFixture& f, int id) {
        QAction* action = f.Frame().Action(id);
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }

    QString m_importPath;
    QString m_exportPath;
    QString m_exportFilter;
    QString m_suggested;
    QStringList m_offered;
};

void TestInterchangeCommands::importOpensANewModifiedDocument_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("titles");
    // The same outline in each format. A checked item is written as a _status attribute in OPML
    // and as a box in Markdown, while the plain text row has no checked item.
    QTest::newRow("opml") << "plan.opml"
                          << QByteArray("<?xml version='1.0'?><opml version='2.0'><head><title>Plan</title></head>"
                                        "<body><outline text='Räume'><outline text='Küche' _status='checked'/>"
                                        "</outline><outline text='Garten'/></body></opml>")
                          << QStringList{"Räume", "\tKüche [x]", "Garten"};
    QTest::newRow("markdown") << "plan.md" << QByteArray("- [ ] Räume\n  - [x] Küche\n- [ ] Garten\n")
                              << QStringList{"Räume", "\tKüche [x]", "Garten"};
    // The extension is recognised in capitals, and only the last one is dropped from the title,
    // leaving "Plan.Notes". The list after a heading becomes its children.
    QTest::newRow("markdown long extension")
        << "Plan.Notes.MARKDOWN" << QByteArray("# Räume\n\n- Küche\n") << QStringList{"Räume", "\tKüche"};
    QTest::newRow("text") << "plan.txt" << QByteArray("Räume\n\tKüche\nGarten\n")
                          << QStringList{"Räume", "\tKüche", "Garten"};
}

void TestInterchangeCommands::importOpensANewModifiedDocument() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    AppFixture f;
    f.Start();
    AnswerDialogs(f);
    m_importPath = f.WriteFile(name, content);
    Trigger(f, framecmd::kImport);

    QCOMPARE(f.messages, QStringList());
    // The document open since the start stays, and the imported one is added behind it and made
    // active.
    QCOMPARE(f.App().Documents().size(), std::size_t(2));
    CTarvoDoc* doc = f.App().GetActiveDoc();
    QCOMPARE(doc, f.App().Documents().back());
    QCOMPARE(doc->GetTitle(), QFileInfo(name).completeBaseName());
    // Without a path the document cannot be saved silently over the imported file, and being
    // modified it counts as unsaved work.
    QVERIFY(doc->GetPathName().isEmpty());
    QVERIFY(doc->IsModified());
    QTEST(Titles(*doc->GetRoot()), "titles");
    // Save asks where to write it; a cancelled dialog writes nothing and the imported file stays as it was.
    f.savePath.clear();
    QVERIFY(!doc->Save(&f.Frame()));
    QVERIFY(doc->IsModified());
    QFile in(m_importPath);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), content);
    // With a path chosen, the same Save succeeds, and the document takes that path as its own and
    // is no longer modified.
    f.savePath = f.FilePath("saved.xml");
    QVERIFY(doc->Save(&f.Frame()));
    QVERIFY(!doc->IsModified());
    QCOMPARE(doc->GetPathName(), f.savePath);
}

void TestInterchangeCommands::importIgnoresThePickedColour_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("colours");
    QTest::newRow("opml of another program")
        << "plan.opml"
        << QByteArray("<?xml version='1.0'?><opml version='2.0'><head/><body><outline text='A'>"
                      "<outline text='B'/></outline></body></opml>")
        << QStringList{"A 255", "B 255"};
    // The colour is read from an attribute in the program's own namespace. B, which has none, gets
    // 255 like the items of the other rows and takes nothing from A.
    QTest::newRow("opml with a colour of its own")
        << "plan.opml"
        << QByteArray("<?xml version='1.0'?><opml version='2.0' xmlns:tarvo='urn:x-tarvo:opml:1'><head/><body>"
                      "<outline text='A' tarvo:dispColour='3'/><outline text='B'/></body></opml>")
        << QStringList{"A 3", "B 255"};
    QTest::newRow("markdown") << "plan.md" << QByteArray("- A\n  - B\n") << QStringList{"A 255", "B 255"};
    QTest::newRow("text") << "plan.txt" << QByteArray("A\n\tB\n") << QStringList{"A 255", "B 255"};
}

void TestInterchangeCommands::importIgnoresThePickedColour() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    AppFixture f;
    f.Start();
    AnswerDialogs(f);
    // A colour picked in the popup and not applied is for the next new item, not for a file's items.
    f.ViewOf(0)->OnColourPicked(0x0000FF);
    m_importPath = f.WriteFile(name, content);
    Trigger(f, framecmd::kImport);
    QCOMPARE(f.messages, QStringList());
    const CTarvoDoc* doc = f.App().GetActiveDoc();
    QTEST(TitlesAndColours(*doc->GetRoot()), "colours");
    // The command line makes the same outline of the same file.
    const QString out = f.FilePath("imported.xml");
    // A separate process has no picked colour at all, so equal results show that the picked one
    // did not leak into the import. It uses the same configuration folder, so the settings cannot
    // make a difference.
    QProcess tarvo;
    tarvo.start(QStringLiteral(TARVO_EXE), {"--import", m_importPath, out, "--config-dir", f.ConfigDir()});
    QVERIFY(tarvo.waitForFinished(30000));
    QCOMPARE(tarvo.exitCode(), 0);
    int cell = 0;
    // The outline is loaded from the file the process wrote, so the colours have also been through
    // a save.
    QCOMPARE(TitlesAndColours(*LoadOutline(out.toStdString(), &cell)), TitlesAndColours(*doc->GetRoot()));
}

void TestInterchangeCommands::refusedImportOpensNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // after "Cannot import FILE: "
    // The input ends on its second line with elements still open. The column is left out of the
    // expected text, as only the beginning of the message is compared.
    QTest::newRow("opml not well-formed")
        << "bad.opml" << QByteArray("<opml version='2.0'>\n<body><outline text='a'>") << "line 2, column";
    QTest::newRow("opml without an outline body")
        << "bad.opml" << QByteArray("<?xml version='1.0'?>\n<html/>") << "line 2, column";
    // The byte 0xff never occurs in UTF-8. On the second line it follows "t" and "w", so it stands
    // in column 3.
    QTest::newRow("text not UTF-8") << "bad.txt" << QByteArray("one\ntw\xffo\n") << "line 2, column 3";
    QTest::newRow("unknown extension") << "notes.doc" << QByteArray("one\n") << "only OPML";
}

void TestInterchangeCommands::refusedImportOpensNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    AppFixture f;
    f.Start();
    AnswerDialogs(f);
    m_importPath = f.WriteFile(name, content);
    Trigger(f, framecmd::kImport);
    // Only the document from the start is there: a failed import must not leave an empty one
    // behind.
    QCOMPARE(f.App().Documents().size(), std::size_t(1));
    QCOMPARE(f.messages.size(), 1);
    const QString prefix = "Cannot import " + m_importPath + ": " + reason;
    // Only the beginning is compared, so the message may go on after the reason. The full text is
    // printed when the check fails.
    QVERIFY2(f.messages.front().startsWith(prefix), qPrintable(f.messages.front()));
}

void TestInterchangeCommands::cancelledImportOpensNothing() {
    AppFixture f;
    f.Start();
    f.App().CloseDocument(f.App().Documents().front());
    AnswerDialogs(f);
    // The import path is still empty from init, so the dialog counts as cancelled. That is no
    // error and must bring no message.
    Trigger(f, framecmd::kImport);
    QVERIFY(f.App().Documents().empty());
    QCOMPARE(f.messages, QStringList());
    // Without a document the import opens one too.
    m_importPath = f.WriteFile("list.txt", "one\n");
    Trigger(f, framecmd::kImport);
    QCOMPARE(f.DocumentTitles(), QStringList{"list"});
}

// "typed" is what the dialog returns and "written" the file that must result. The two differ only
// when the name has no extension and the filter adds its first one, so "out" becomes "out.md"
// under the Markdown filter. "modified" is mixed over the rows to show that exporting neither sets
// nor clears that state.
void TestInterchangeCommands::exportWritesTheChosenFormat_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("modified");
    QTest::newRow("opml") << kOpmlFilter << "out.opml"
                          << "out.opml"
                          << "opml" << false;
    QTest::newRow("opml added") << kOpmlFilter << "out"
                                << "out.opml"
                                << "opml" << true;
    QTest::newRow("markdown") << kMarkdownFilter << "out.markdown"
                              << "out.markdown"
                              << "markdown" << true;
    QTest::newRow("markdown added") << kMarkdownFilter << "out"
                                    << "out.md"
                                    << "markdown" << false;
    QTest::newRow("text added") << kTextFilter << "out"
                                << "out.txt"
                                << "text" << false;
    // The filter decides, whatever the name says.
    QTest::newRow("text named otherwise") << kTextFilter << "out.opml"
                                          << "out.opml"
                                          << "text" << true;
    QTest::newRow("replaces what the dialog let through") << kOpmlFilter << "old.opml"
                                                          << "old.opml"
                                                          << "opml" << false;
}

void TestInterchangeCommands::exportWritesTheChosenFormat() {
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, format);
    QFETCH(bool, modified);
    AppFixture f;
    f.WriteFile("old.opml", "older");
    // The second title looks like Markdown emphasis and a check mark but is plain text. It must
    // come back unchanged from every format.
    const QString source = f.WriteOutline("plan.xml", {"Räume", "a *b* [x]"});
    f.Start({source}, /*reopen=*/false);
    AnswerDialogs(f);
    CTarvoDoc* doc = f.App().GetActiveDoc();
    doc->GetRoot()->ChildAt(0)->SetChecked(true);
    doc->SetModified();
    // Saving clears the modified state, so the rows start from both states with the same content.
    if (!modified) QVERIFY(doc->Save(&f.Frame()));
    QCOMPARE(doc->IsModified(), modified);

    m_exportFilter = filter;
    m_exportPath = f.FilePath(typed);
    Trigger(f, framecmd::kExport);
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(m_offered, (QStringList{kOpmlFilter, kMarkdownFilter, kTextFilter, kIcalFilter}));
    // The suggestion lies beside the document and has its base name with the extension of the
    // first filter offered.
    QCOMPARE(m_suggested, f.FilePath("plan.opml"));

    int cell = 0;
    // The export is judged by reading it back in the format it should have, not by its name. The
    // row that writes text into "out.opml" would fail if the name decided.
    const std::unique_ptr<COutlineItem> back =
        ImportOutline(ReadWholeFile(f.FilePath(written).toStdString()), *FormatNamed(format.toStdString()), &cell);
    // The text format carries no checked state, so "Räume" comes back unchecked there. The "[x]"
    // of the second item is part of its title and stays in both cases.
    const QStringList expected =
        format == QLatin1String("text") ? QStringList{"Räume", "a *b* [x]"} : QStringList{"Räume [x]", "a *b* [x]"};
    QCOMPARE(Titles(*back), expected);
    // Where an extension was added, no file may appear under the bare name.
    if (written != typed) QVERIFY(!QFile::exists(f.FilePath(typed)));
    // The document is where it was and as it was.
    QCOMPARE(doc->GetPathName(), source);
    QCOMPARE(doc->GetTitle(), QStringLiteral("plan.xml"));
    // An export is not a save: path, title and modified state stay, and the window's mark must
    // agree with the document.
    doc->UpdateModified();
    QCOMPARE(doc->IsModified(), modified);
    QCOMPARE(f.Frame().isWindowModified(), modified);
}

void TestInterchangeCommands::exportCommitsThePendingCellEdit() {
    AppFixture f;
    const QString source = f.WriteOutline("plan.xml", {"one"});
    f.Start({source}, /*reopen=*/false);
    AnswerDialogs(f);
    CTarvoDoc* doc = f.App().GetActiveDoc();
    COutlineCtrl* ctrl = doc->GetOutlineCtrl();
    int row = 0;
    // The row is searched for by its label, as its index depends on what else the control lists.
    // Running off the end means it is absent, which the next check catches.
    while (row < ctrl->GetItemCount() && ctrl->GetRowLabel(row) != "one")
        ++row;
    QVERIFY(row < ctrl->GetItemCount());
    // A click is sent to a position in the viewport, so the row has to be scrolled into view
    // first.
    ctrl->EnsureVisible(row, /*partialOK=*/false);
    QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, ctrl->LabelRect(row).center());
    QCOMPARE(ctrl->GetSelectedIndex(), row);
    QVERIFY(ctrl->OpenLabelEditor(row, 0));
    QVERIFY(ctrl->ActiveEditor());
    // The typed text replaces the label, and no Return follows. The edit therefore lives only in
    // the open editor, and the command itself must take it over before writing; otherwise "one"
    // would be exported.
    QTest::keyClicks(ctrl->ActiveEditor(), QStringLiteral("two"));
    m_exportFilter = kTextFilter;
    m_exportPath = f.FilePath("out.txt");
    Trigger(f, framecmd::kExport);
    QCOMPARE(QString::fromStdString(ReadWholeFile(m_exportPath.toStdString())).trimmed(), QStringLiteral("two"));
}

void TestInterchangeCommands::exportTakesTheNoteBeingTyped() {
    AppFixture f;
    const QString source = f.WriteOutline("plan.xml", {"one"});
    f.Start({source}, /*reopen=*/false);
    AnswerDialogs(f);
    COutlineCtrl* ctrl = f.App().GetActiveDoc()->GetOutlineCtrl();
    int row = 0;
    while (row < ctrl->GetItemCount() && ctrl->GetRowLabel(row) != "one")
        ++row;
    QVERIFY(row < ctrl->GetItemCount());
    ctrl->EnsureVisible(row, /*partialOK=*/false);
    // The click selects the item, so the text typed next goes into its note.
    QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, ctrl->LabelRect(row).center());
    QPlainTextEdit* note = f.FrameOf(0)->GetNoteView()->GetEditor();
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("typed"));
    m_exportFilter = kMarkdownFilter;
    m_exportPath = f.FilePath("out.md");
    Trigger(f, framecmd::kExport);
    // Nothing moves the focus away before the command runs, so the export has to fetch the text
    // from the editor. The note follows as a paragraph indented by two spaces, which keeps it
    // inside the list item in Markdown.
    QCOMPARE(QString::fromStdString(ReadWholeFile(m_exportPath.toStdString())),
             QStringLiteral("- [ ] one\n\n  typed\n"));
}

void TestInterchangeCommands::exportFailureSaysWhy_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("folder is a file") << false;
}

void TestInterchangeCommands::exportFailureSaysWhy() {
    QFETCH(bool, readOnlyFolder);
    AppFixture f;
    f.Start();
    AnswerDialogs(f);
    QDir().mkpath(f.FilePath("locked"));
    f.WriteFile("locked/out.md", "kept");
    // In the second case a plain file stands where the folder should be, so no file can be created
    // below it.
    const QString folder = readOnlyFolder ? f.FilePath("locked") : f.WriteFile("plain", "");
    if (readOnlyFolder) {
        QVERIFY(::chmod(folder.toLocal8Bit().constData(), 0555) == 0);
        // A superuser may write whatever the permission bits say, so the failure cannot be
        // produced and the test is skipped. The permissions are restored first, since the
        // temporary folder has to be removable.
        if (::access(folder.toLocal8Bit().constData(), W_OK) == 0) {
            ::chmod(folder.toLocal8Bit().constData(), 0755);
            QSKIP("this user writes into read-only folders");
        }
    }
    m_exportFilter = kMarkdownFilter;
    m_exportPath = QDir(folder).filePath("out.md");
    Trigger(f, framecmd::kExport);
    // Restored before the checks, because a failed check leaves the function at once and the
    // folder would stay locked.
    if (readOnlyFolder) ::chmod(folder.toLocal8Bit().constData(), 0755);
    QCOMPARE(f.messages.size(), 1);
    const QString prefix = "Cannot export " + m_exportPath + ": ";
    // The message must be longer than the prefix, so a failure without any reason does not pass.
    QVERIFY2(f.messages.front().startsWith(prefix) && f.messages.front().size() > prefix.size(),
             qPrintable(f.messages.front()));
    if (readOnlyFolder)
        QCOMPARE(QString::fromStdString(ReadWholeFile(m_exportPath.toStdString())), QStringLiteral("kept"));
    // Hidden files are listed too, so that a temporary file left by the failed write would show
    // up.
    QCOMPARE(QDir(f.FilePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"out.md"});
}

void TestInterchangeCommands::exportOnlyWithADocument() {
    AppFixture f;
    f.Start();
    QVERIFY(f.Frame().Action(framecmd::kExport)->isEnabled());
    QVERIFY(f.Frame().Action(framecmd::kImport)->isEnabled());
    f.App().CloseDocument(f.App().Documents().front());
    // Closing the last document must disable the export at once, as no event loop runs between the
    // two calls. Importing needs no document and stays enabled.
    QVERIFY(!f.Frame().Action(framecmd::kExport)->isEnabled());
    QVERIFY(f.Frame().Action(framecmd::kImport)->isEnabled());
}

// The program's own dialog: the filter picked in it decides the extension it adds to a bare name.
void TestInterchangeCommands::realExportDialogAddsTheChosenExtension() {
    AppFixture f;
    const QString source = f.WriteOutline("plan.xml", {"one"});
    f.Start({source}, /*reopen=*/false);
    bool answered = false;
    // The trigger below blocks in the modal dialog, so the answer is queued beforehand and runs in
    // the dialog's own event loop. A check that fails inside leaves only this function, hence the
    // flag tested afterwards.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // These are the object names inside Qt's own widget dialog; a native system dialog would
        // have no such children.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types && name);
        QCOMPARE(name->text(), QStringLiteral("plan.opml"));
        // Chosen as a user chooses it, from the keyboard.
        QTest::keyClick(types, Qt::Key_Down);
        // One step down from the OPML filter at index 0 reaches Markdown. A key press also makes
        // the box report a user's choice, which setting the index from code would not.
        QCOMPARE(types->currentIndex(), 1);
        name->setText(QStringLiteral("out"));
        answered = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    Trigger(f, framecmd::kExport);
    QVERIFY(answered);
    QCOMPARE(f.messages, QStringList());
    // The listing is sorted by name and complete, so neither "out" nor "out.opml" was written
    // beside the expected file.
    QCOMPARE(QDir(f.FilePath(QString())).entryList(QDir::Files), (QStringList{"out.md", "plan.xml"}));
    QCOMPARE(QString::fromStdString(ReadWholeFile(f.FilePath("out.md").toStdString())), QStringLiteral("- [ ] one\n"));
}

void TestInterchangeCommands::realExportDialogAsksBeforeReplacing_data() {
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("content");
    QTest::newRow("yes") << true << "- [ ] one\n";
    QTest::newRow("no") << false << "older";
}

// The question is about the name with the extension the filter adds, the file that is then written.
void TestInterchangeCommands::realExportDialogAsksBeforeReplacing() {
    QFETCH(bool, replace);
    AppFixture f;
    const QString source = f.WriteOutline("plan.xml", {"one"});
    f.WriteFile("old.md", "older");
    f.Start({source}, /*reopen=*/false);
    QString question;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types && name);
        QTest::keyClick(types, Qt::Key_Down);
        name->setText(QStringLiteral("old"));
        // Queued before Return is pressed, because that key press opens the question and does not
        // come back until it has been answered. The inner timer fires in the event loop of the
        // question.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            question = box->text();
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QTest::keyClick(name, Qt::Key_Return);
        // After "No" the file dialog stays open for another name. It is cancelled here, or the
        // trigger that started it would never return. After "Yes" it has already closed.
        if (dialog->isVisible()) dialog->reject();
    });
    Trigger(f, framecmd::kExport);
    // Only "old" was typed, so a question about "old.md" shows that the name is completed before
    // the check for an existing file.
    QVERIFY2(question.startsWith("old.md already exists."), qPrintable(question));
    // Declining counts as a cancelled export and brings no error message.
    QCOMPARE(f.messages, QStringList());
    QTEST(QString::fromStdString(ReadWholeFile(f.FilePath("old.md").toStdString())), "content");
}

// For the eye: the File menu with a document, opened as a click opens it.
void TestInterchangeCommands::fileMenuShot() {
    AppFixture f;
    f.Start();
    QMenu* file = f.Frame().menuBar()->actions().front()->menu();
    // A popup returns at once, where exec would block until the menu is closed, so the test can
    // wait until it is shown.
    file->popup(f.Frame().mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(file->isVisible());
    QVERIFY(file->actions().contains(f.Frame().Action(framecmd::kImport)));
    QVERIFY(file->actions().contains(f.Frame().Action(framecmd::kExport)));
    // Saving an image does not create missing folders; mkpath does, and also succeeds when the
    // folder is already there.
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    QVERIFY(file->grab().save(QStringLiteral(TARVO_SCREENSHOT_DIR "/file-menu-import-export.png")));
    // Closed by hand so that no popup is left open when the fixture takes down the window.
    file->hide();
}

// The tests need real windows, so this main function creates a full widget application before it
// runs them.
QTEST_MAIN(TestInterchangeCommands)
#include "test_interchangecommands.moc"
