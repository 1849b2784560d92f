// The note pane: what it shows for the selected row, when typed text is stored, F7 between the panes, and the
// pane sizes.
#include "outlinefixture.h"

#include "settings/propdocument.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QSplitter>
#include <QTimer>

using outlinetest::DragDueHeaderToTheEnd;
using outlinetest::Window;

namespace {

// Gives the note editor the focus with F7 and types text at its start; letters outside ASCII arrive as an input
// method would hand them over.
void TypeIntoNote(Window& w, const QString& ascii, const QString& more = {}) {
    // F7 toggles between the panes, so this works only while the focus is outside the note editor;
    // called with the editor focused, it would leave the note instead of entering it.
    w.Key(QKeySequence(Qt::Key_F7));
    // A failed QVERIFY returns from this helper alone. The calling test carries on and fails at
    // its own later checks.
    QVERIFY(w.note()->hasFocus());
    // The caret is at position 0 after F7, so what is typed lands before the existing note: "More:
    // " in front of "Alpha note" gives "More: Alpha note".
    QTest::keyClicks(w.note(), ascii);
    // insertPlainText continues at the caret the key clicks left behind, so "Call " and "Ünï" join
    // to "Call Ünï".
    if (!more.isEmpty()) w.note()->insertPlainText(more);
}

} // namespace

// Qt Test runs a slot once per row of the _data slot that shares its name. Each test builds its
// own Window, so edits to the outline don't carry over; the clipboard is shared by the whole
// process, and the paste test therefore fills it itself.
class TestOutlineNote : public QObject {
    Q_OBJECT

private slots:
    void showsTheNoteOfTheSelectedRow_data();
    void showsTheNoteOfTheSelectedRow();
    void typedTextIsStoredWhenThePaneIsLeft_data();
    void typedTextIsStoredWhenThePaneIsLeft();
    void leavingWithoutTypingStoresNothing();
    void typedTextIsSavedWhileThePaneKeepsTheFocus();
    void typedTextMakesTheCloseQuestionAsked();
    void linkedItemsKeepTheirNote();
    void noteSurvivesARebuild();
    void noteStaysBoundAfterAColumnDrag_data();
    void noteStaysBoundAfterAColumnDrag();
    void pasteWithoutTextPastesNothing_data();
    void pasteWithoutTextPastesNothing();
    void f7GoesBothWays();
    void purgingTheNoteItemOrItsParent_data();
    void purgingTheNoteItemOrItsParent();
    void paneSizesAreStored();
    void notePlacement_data();
    void notePlacement();
};

// The row named by start is clicked, key is then pressed unless it is empty, and note is the text
// the pane must show afterwards.
void TestOutlineNote::showsTheNoteOfTheSelectedRow_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("note");
    // Delta has no note. As the test shows Alpha's note beforehand, the empty text proves that the
    // pane was cleared.
    QTest::newRow("a click") << "Delta"
                             << ""
                             << "";
    QTest::newRow("Down onto a row with a note") << "VedovoZovoVudo"
                                                 << "Down"
                                                 << "Alpha note";
    QTest::newRow("Up onto a row with a note") << "Alpha one"
                                               << "Up"
                                               << "Alpha note";
    QTest::newRow("Home") << "Delta"
                          << "Home"
                          << "";
    QTest::newRow("Page Up") << "Delta"
                             << "PgUp"
                             << "";
    QTest::newRow("Up on the first row") << "VedovoZovoVudo"
                                         << "Up"
                                         << "";
}

void TestOutlineNote::showsTheNoteOfTheSelectedRow() {
    QFETCH(QString, start);
    QFETCH(QString, key);
    QFETCH(QString, note);
    Window w;
    // Alpha comes first so that the pane holds text. Without this step the rows that expect an
    // empty note would pass even if the pane never followed the selection.
    QVERIFY(w.Click("Alpha"));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("Alpha note"));
    QVERIFY(w.Click(start.toStdString()));
    if (!key.isEmpty()) w.Key(QKeySequence(key));
    QCOMPARE(w.note()->toPlainText(), note);
    // Rows without a note all look alike in the pane, so the bound item is compared as well as the
    // text.
    QCOMPARE(w.ctrl()->GetNoteItem(), w.ctrl()->GetSelectedOutlineItem());
}

// The value is either the word "click", which the test turns into a click on another row, or the
// text of a key sequence to press.
void TestOutlineNote::typedTextIsStoredWhenThePaneIsLeft_data() {
    QTest::addColumn<QString>("leave");
    QTest::newRow("F7") << "F7";
    QTest::newRow("a click on another row") << "click";
    QTest::newRow("Ctrl+Alt+Shift+F8") << "Ctrl+Alt+Shift+F8";
}

void TestOutlineNote::typedTextIsStoredWhenThePaneIsLeft() {
    QFETCH(QString, leave);
    Window w;
    QVERIFY(w.Click("Delta"));
    TypeIntoNote(w, QStringLiteral("Call "), QStringLiteral("Ünï"));
    if (leave == QLatin1String("click"))
        QVERIFY(w.Click("Alpha one"));
    else
        w.Key(QKeySequence(leave));
    QCOMPARE(w.Item("Delta")->GetNote(), std::string("Call Ünï"));
    QVERIFY(w.Item("Delta")->HasNote());
    QVERIFY(w.doc->IsModified());
    QVERIFY(w.doc->Save());
    // The file is read back from disk, so this covers the written note element and its encoding,
    // not just the item in memory.
    QVERIFY(testsupport::ReadFile(w.path.toStdString()).find("<note>Call Ünï</note>") != std::string::npos);
}

void TestOutlineNote::typedTextIsSavedWhileThePaneKeepsTheFocus() {
    // Ctrl+S reaches the document from the note pane, which keeps the focus while it saves.
    Window w;
    QVERIFY(w.Click("Delta"));
    TypeIntoNote(w, QStringLiteral("Saved at once"));
    // Save is called on the document directly. Nothing has moved the focus or the selection since
    // the typing, so the save itself has to fetch the pending text from the pane.
    QVERIFY(w.doc->Save());
    QVERIFY(w.note()->hasFocus());
    QVERIFY(testsupport::ReadFile(w.path.toStdString()).find("<note>Saved at once</note>") != std::string::npos);
    // The fetched text must be part of this save: a note stored after the document was marked as
    // saved would leave it modified again.
    QVERIFY(!w.doc->IsModified());
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("Saved at once"));
}

void TestOutlineNote::typedTextMakesTheCloseQuestionAsked() {
    Window w;
    QVERIFY(w.Click("Delta"));
    // The text is still pending in the focused pane when CanClose runs, so the document has to
    // take it into account before deciding whether there is anything to ask about.
    TypeIntoNote(w, QStringLiteral("Not lost"));
    // The question is asked, and its Yes saves the note.
    QVERIFY(w.doc->CanClose(nullptr));
    QCOMPARE(w.asked.size(), 1);
    QVERIFY(testsupport::ReadFile(w.path.toStdString()).find("<note>Not lost</note>") != std::string::npos);
}

void TestOutlineNote::leavingWithoutTypingStoresNothing() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    // The first F7 enters the note and the second leaves it; the click on Delta then changes the
    // row. Neither way of leaving may touch the note or mark the document as modified when nothing
    // was typed.
    w.Key(QKeySequence(Qt::Key_F7));
    w.Key(QKeySequence(Qt::Key_F7));
    QVERIFY(w.Click("Delta"));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("Alpha note"));
    QVERIFY(!w.doc->IsModified());
}

void TestOutlineNote::linkedItemsKeepTheirNote() {
    Window w;
    QVERIFY(w.Click("Gamma"));
    // The text is passed as key clicks alone, without the second argument: insertPlainText is a
    // programmatic edit that would go through even in a read-only editor.
    TypeIntoNote(w, QStringLiteral("not for a linked item"));
    w.Key(QKeySequence(Qt::Key_F7));
    QCOMPARE(w.Item("Gamma")->GetNote(), std::string());
    // The note is checked once after F7 and again after the row changes, since both are moments at
    // which typed text gets stored.
    QVERIFY(w.Click("Delta"));
    QCOMPARE(w.Item("Gamma")->GetNote(), std::string());
    QVERIFY(!w.doc->IsModified());
}

void TestOutlineNote::noteSurvivesARebuild() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+B")));
    // After the rebuild the row stays selected and its note stays in the pane.
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item("Alpha"));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("Alpha note"));
    TypeIntoNote(w, QStringLiteral("More: "));
    w.Key(QKeySequence(Qt::Key_F7));
    // F7 has stored the text by now, so this second rebuild must bring back the new note and not
    // the one loaded at the start.
    w.Key(QKeySequence(QStringLiteral("Ctrl+B")));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("More: Alpha note"));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("More: Alpha note"));
}

// An empty refresh means that no key is pressed and the typing follows the column drag directly.
void TestOutlineNote::noteStaysBoundAfterAColumnDrag_data() {
    QTest::addColumn<QString>("refresh");
    QTest::newRow("typed before the rebuild") << "";
    QTest::newRow("typed after Alt+F5 rebuilt the columns") << "Alt+F5";
}

void TestOutlineNote::noteStaysBoundAfterAColumnDrag() {
    QFETCH(QString, refresh);
    Window w;
    QVERIFY(w.Click("Alpha"));
    DragDueHeaderToTheEnd(w);
    if (!refresh.isEmpty()) w.Key(QKeySequence(refresh));
    // The row stays selected, and the pane keeps showing its note.
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item("Alpha"));
    QCOMPARE(w.ctrl()->GetNoteItem(), w.Item("Alpha"));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("Alpha note"));
    TypeIntoNote(w, QStringLiteral("Typed: "));
    // Changing the row makes the pane store its text. It has to reach Alpha's item even though the
    // columns were rearranged while the note was showing.
    QVERIFY(w.Click("Delta"));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("Typed: Alpha note"));
    QVERIFY(w.doc->IsModified());
}

void TestOutlineNote::pasteWithoutTextPastesNothing_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("format"); // empty: the clipboard holds nothing at all
    QTest::newRow("Ctrl+V, empty clipboard") << "Ctrl+V"
                                             << "";
    QTest::newRow("Shift+Insert, empty clipboard") << "Shift+Ins"
                                                   << "";
    QTest::newRow("Ctrl+V, data without text") << "Ctrl+V"
                                               << "application/x-unknown";
}

void TestOutlineNote::pasteWithoutTextPastesNothing() {
    QFETCH(QString, key);
    QFETCH(QString, format);
    Window w;
    QVERIFY(w.Click("Alpha"));
    if (format.isEmpty()) {
        // A QMimeData without any format stands for the empty clipboard. The clipboard takes
        // ownership of the object, here and in the other branch, so the test must not delete it.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
    } else {
        auto* data = new QMimeData;
        data->setData(format, QByteArray("\x01\x02"));
        QGuiApplication::clipboard()->setMimeData(data);
    }
    w.Key(QKeySequence(Qt::Key_F7));
    QVERIFY(w.note()->hasFocus());
    w.Key(QKeySequence(key));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("Alpha note"));
    // The unchanged text alone would not show a paste that inserted nothing but still marked the
    // note as edited.
    QVERIFY(!w.note()->document()->isModified());
    // Text on the clipboard still pastes, as plain text.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted "));
    // The same key must work once there is text, which shows that the first press did nothing
    // because of the clipboard's content and not because the key went unhandled.
    w.Key(QKeySequence(key));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("pasted Alpha note"));
}

void TestOutlineNote::f7GoesBothWays() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    w.Key(QKeySequence(Qt::Key_F7));
    QVERIFY(w.note()->hasFocus());
    // TypeIntoNote relies on this caret position to put its text in front of the note.
    QCOMPARE(w.note()->textCursor().position(), 0);
    w.Key(QKeySequence(Qt::Key_F7));
    // Back to the control itself, so that the arrow keys move the selection at once.
    QVERIFY(w.ctrl()->hasFocus());
    w.Key(QKeySequence(Qt::Key_Down));
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item("Alpha one"));
}

// noteRow is the item whose note is edited first, purgeRow the row selected when key is pressed.
// Where they differ, the note item goes along with its parent.
void TestOutlineNote::purgingTheNoteItemOrItsParent_data() {
    QTest::addColumn<QString>("noteRow");
    QTest::addColumn<QString>("purgeRow");
    QTest::addColumn<QString>("key");
    QTest::newRow("purge the note item") << "Alpha"
                                         << "Alpha"
                                         << "Ctrl+D";
    QTest::newRow("purge the note item's parent") << "Alpha one"
                                                  << "Alpha"
                                                  << "Ctrl+D";
    QTest::newRow("cut the note item's parent") << "Alpha two"
                                                << "Alpha"
                                                << "Ctrl+X";
    QTest::newRow("purge deleted with the note item deleted") << "Beta one"
                                                              << "Beta one"
                                                              << "Ctrl+F8";
}

void TestOutlineNote::purgingTheNoteItemOrItsParent() {
    QFETCH(QString, noteRow);
    QFETCH(QString, purgeRow);
    QFETCH(QString, key);
    Window w;
    // Beta one is a deleted item, so deleted rows have to be shown before it can be clicked.
    w.view()->OnShowDeleted(true);
    QVERIFY(w.Click(noteRow.toStdString()));
    // Text typed for the item that goes must not be written into it (the sanitizers watch).
    w.note()->setPlainText(QStringLiteral("typed"));
    // setPlainText clears the modified flag, so it is set by hand to make the text count as typed.
    w.note()->document()->setModified(true);
    QVERIFY(w.Click(purgeRow.toStdString()));
    // This leaves a second pending edit, now for purgeRow, at the moment the key removes that
    // item.
    w.note()->setPlainText(QStringLiteral("typed again"));
    w.note()->document()->setModified(true);
    w.Key(QKeySequence(key));
    QVERIFY(!w.Item(noteRow.toStdString()));
    QVERIFY(w.note()->toPlainText() != QStringLiteral("typed again"));
    // The pane must be bound to whatever is selected after the removal, not to the item that is
    // gone.
    QVERIFY(w.ctrl()->GetNoteItem() == w.ctrl()->GetSelectedOutlineItem());
}

void TestOutlineNote::paneSizesAreStored() {
    Window w;
    QSplitter* splitter = w.window->GetSplitter();
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    QCOMPARE(splitter->widget(0), static_cast<QWidget*>(w.view()));
    // Handle 1 lies between the two panes; a QSplitter keeps handle 0 hidden.
    QWidget* handle = splitter->handle(1);
    const QPoint middle = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, middle);
    // Moving 60 pixels up shrinks the list above and enlarges the note below.
    QTest::mouseMove(handle, middle - QPoint(0, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, middle - QPoint(0, 60));
    const CPropDocument* settings = w.ctrl()->GetDocumentSettings();
    // QTRY_COMPARE keeps processing events until the values match, so the sizes need not be stored
    // within the mouse event itself.
    QTRY_COMPARE(settings->GetListViewHeight(), w.view()->height());
    QCOMPARE(settings->GetNoteViewHeight(), w.window->GetNoteView()->height());
    QCOMPARE(settings->GetListViewWidth(), w.view()->width());
    QVERIFY(settings->IsChanged());
}

// A vertical splitter stacks its panes, so top and bottom share that orientation and differ in
// noteFirst, the note's place in the splitter. Left and right do the same with the horizontal one.
void TestOutlineNote::notePlacement_data() {
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("noteFirst");
    QTest::newRow("bottom") << int(NoteLocation::kBottom) << int(Qt::Vertical) << false;
    QTest::newRow("right") << int(NoteLocation::kRight) << int(Qt::Horizontal) << false;
    QTest::newRow("top") << int(NoteLocation::kTop) << int(Qt::Vertical) << true;
    QTest::newRow("left") << int(NoteLocation::kLeft) << int(Qt::Horizontal) << true;
}

void TestOutlineNote::notePlacement() {
    QFETCH(int, location);
    QFETCH(int, orientation);
    QFETCH(bool, noteFirst);
    Window w;
    CPropDocument* settings = w.ctrl()->GetDocumentSettings();
    // The loop visits the values 0 to 3 and checks the wanted location while unchecking the other
    // three, so exactly one stays set.
    for (int l = 0; l < 4; ++l)
        settings->SetLocationCheck(static_cast<NoteLocation>(l), l == location ? 1 : 0);
    settings->OnOK();
    // The old window is destroyed before Show, so the placement is tested on a window built with
    // the changed settings.
    w.window.reset();
    w.Show();
    QSplitter* splitter = w.window->GetSplitter();
    QCOMPARE(int(splitter->orientation()), orientation);
    QCOMPARE(splitter->widget(noteFirst ? 0 : 1), static_cast<QWidget*>(w.window->GetNoteView()));
    // The same document in a new window keeps its rows and its note binding working.
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|.Gamma|.Delta"));
    QVERIFY(w.Click("Alpha"));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("Alpha note"));
}

QTEST_MAIN(TestOutlineNote)
#include "test_outlinenote.moc"
