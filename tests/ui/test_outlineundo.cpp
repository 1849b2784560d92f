// Undo, redo and quick find on a real document window: each command, edit, check and stored note undone and
// redone from the keys, the menu texts, the saved state, the row shown afterwards, and the find bar.
#include "dropevents.h"
#include "outlinefixture.h"

#include "outline/documenthistory.h"
#include "outline/findbar.h"
#include "treelist/colourpopup.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>

using outlinetest::Window;

namespace {

// Runs setup steps separated by ";": click=TITLE or key=SEQ.
bool Run(Window& w, const QString& steps) {
    // Empty parts are skipped, so an empty steps string runs nothing and still returns true. The
    // table rows that need no setup depend on this.
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so a value that itself contains "=" is kept whole.
        const QString value = step.section(QLatin1Char('='), 1);
        if (name == QLatin1String("click")) {
            // A failed click ends the run at once. The callers wrap Run in QVERIFY, so a misspelt
            // title fails the test there rather than sending the later keys to the wrong row.
            if (!w.Click(value.toStdString())) return false;
        } else if (name == QLatin1String("key")) {
            w.Key(QKeySequence(value));
        } else {
            // An unknown step name counts as a failure, so a typing error in a table cannot pass
            // as a step that did nothing.
            return false;
        }
        // Lets posted events run before the next step, which may depend on rows or a selection
        // that they bring up to date.
        QCoreApplication::processEvents();
    }
    return true;
}

// The items as a save writes them, with the rows shown.
QString State(const Window& w) {
    // The XML catches a value that was not restored even if no row shows it, and the rows catch a
    // display left stale although the items are right. The selection is not part of this text, so
    // undo may select another row and still compare equal.
    return QString::fromStdString(w.doc->GetRoot()->GetXml()) + QLatin1Char('\n') + w.Rows();
}

// Each row with what a rebuild decides for it: depth, label, branch state, check box, and the selection.
QString RowDetails(const Window& w) {
    COutlineCtrl* ctrl = w.ctrl();
    QStringList rows;
    for (int i = 0; i < ctrl->GetItemCount(); ++i) {
        CTreeListNode* node = ctrl->GetNode(i);
        // Level 1 is the top row and gets no dots. An expanded, selected node at level 2 labelled
        // Alpha gives ".Alpha [-] <".
        QString row = QString(node->level - 1, QLatin1Char('.')) + QString::fromStdString(ctrl->GetRowLabel(i));
        if (node->HasChildren()) row += node->collapsed ? QStringLiteral(" [+]") : QStringLiteral(" [-]");
        if (node->IsListChecked()) row += QStringLiteral(" [x]");
        if (i == ctrl->GetSelectedIndex()) row += QStringLiteral(" <");
        rows << row;
    }
    return rows.join(QLatin1Char('|'));
}

// The text has the form "&Undo NAME", a tab, then the key. The name is that of the step the next
// undo would take back, so comparing this text also shows which step is on top of the history.
QString UndoText(const Window& w) {
    return w.view()->GetAction(cmdid::kUndo)->text();
}

QString RedoText(const Window& w) {
    return w.view()->GetAction(cmdid::kRedo)->text();
}

} // namespace

// Qt Test runs the private slots one by one and calls a slot ending in _data first to fill the
// table of the slot it is named after. Each test builds its own Window and the class has no
// fields, so no test relies on history, selection or zoom left by another.
class TestOutlineUndo : public QObject {
    Q_OBJECT

private slots:
    void everyStep_data();
    void everyStep();
    void mendedRowsMatchARebuild_data();
    void mendedRowsMatchARebuild();
    void undoAndRedoKeys_data();
    void undoAndRedoKeys();
    void menuTextsGreyWhenEmpty();
    void undoToTheSavedStateAsksNothingOnClose();
    void newChangeDropsRedo();
    void undoSelectsTheItemAndShowsItsNote();
    void undoDropsZoomEntriesOfRemovedItems();
    void finishedCellEditIsOneStep();
    void undoFromTheMenuStoresAnOpenEditFirst();
    void storedNoteIsOneStep();
    void dropIsOneStep();
    void dropOfABranchBuiltLaterKeepsItsChildren();
    void expandingIsNoStep();
    void findBar();
    void findReachesFromTheNotePaneAndTheMenu();
    void findRevealsCollapsedBranches();
    void f3OpensTheColourPopupWhileTheBarIsClosed();
    void findBarPicture();
};

// "steps" is setup done before the first state is taken. "key" is the command under test: its
// first part is a bare key sequence, and any further parts are written as Run steps. "name" is the
// step name expected in the Undo and Redo texts.
void TestOutlineUndo::everyStep_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    // Esc follows the insert as part of the command, so the new item and the end of its entry must
    // together leave "New Sibling" as the top step, not a separate edit.
    QTest::newRow("new sibling") << "click=Alpha one"
                                 << "Ins;key=Esc"
                                 << "New Sibling";
    QTest::newRow("new child") << "click=Delta"
                               << "Alt+Ins;key=Esc"
                               << "New Child";
    QTest::newRow("delete") << "click=Alpha"
                            << "Del"
                            << "Delete";
    QTest::newRow("move up") << "click=Beta"
                             << "Shift+Up"
                             << "Move Up";
    QTest::newRow("move down") << "click=Alpha one"
                               << "Shift+Down"
                               << "Move Down";
    QTest::newRow("indent") << "click=Beta"
                            << "Shift+Right"
                            << "Indent";
    QTest::newRow("outdent") << "click=Alpha two"
                             << "Shift+Left"
                             << "Outdent";
    QTest::newRow("bold") << "click=Delta"
                          << "Ctrl+B"
                          << "Bold";
    QTest::newRow("colour") << "click=Delta"
                            << "Ctrl+Q"
                            << "Colour";
    // No setup, so the command works on the outline as it was loaded. That outline must hold
    // something for Ctrl+F7 to change, or the check that the state differs fails. The same goes
    // for the purge in the next row.
    QTest::newRow("delete checked") << ""
                                    << "Ctrl+F7"
                                    << "Delete Checked";
    QTest::newRow("purge deleted") << ""
                                   << "Ctrl+F8"
                                   << "Purge Deleted";
    QTest::newRow("purge item") << "click=Alpha"
                                << "Ctrl+D"
                                << "Purge Item";
    QTest::newRow("cut tree") << "click=Beta"
                              << "Alt+X"
                              << "Cut Tree";
    // The copy belongs to the setup, so the state before is taken with the tree already copied and
    // Delta selected, and only the paste is measured.
    QTest::newRow("paste tree") << "click=Alpha;key=Alt+C;click=Delta"
                                << "Alt+V"
                                << "Paste Tree";
    QTest::newRow("cut") << "click=Alpha"
                         << "Ctrl+X"
                         << "Cut";
    QTest::newRow("paste") << "click=Alpha;key=Ctrl+C;click=Delta"
                           << "Ctrl+V"
                           << "Paste";
    QTest::newRow("check toggle") << "click=Delta"
                                  << "Space"
                                  << "Check";
}

void TestOutlineUndo::everyStep() {
    QFETCH(QString, steps);
    QFETCH(QString, key);
    QFETCH(QString, name);
    Window w;
    QVERIFY(Run(w, steps));
    const QString before = State(w);
    // "Ins;key=Esc" splits into "Ins", sent directly, and "key=Esc", handed to Run. For a plain
    // "Del" the rest is empty and Run does nothing.
    const QStringList keys = key.split(QLatin1Char(';'));
    w.Key(QKeySequence(keys.first()));
    QCoreApplication::processEvents();
    QVERIFY(Run(w, keys.mid(1).join(QLatin1Char(';'))));
    const QString after = State(w);
    // Without this, a command that did nothing would pass the comparisons of states below, since
    // both states would be the same text.
    QVERIFY(before != after);
    QCOMPARE(UndoText(w), QStringLiteral("&Undo %1\tCtrl+Z").arg(name));

    // The second round shows that a redone step can be undone again with the same result, so redo
    // has to leave the history as the command itself left it.
    for (int round = 0; round < 2; ++round) {
        w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
        QCoreApplication::processEvents();
        QCOMPARE(State(w), before);
        QCOMPARE(RedoText(w), QStringLiteral("&Redo %1\tCtrl+Y").arg(name));
        w.Key(QKeySequence(QStringLiteral("Ctrl+Y")));
        QCoreApplication::processEvents();
        QCOMPARE(State(w), after);
    }
}

// The two flags set which items have rows before the steps run. They decide whether a change
// removes a row, adds one or only marks it, and each of these is a different way to mend the rows.
void TestOutlineUndo::mendedRowsMatchARebuild_data() {
    QTest::addColumn<bool>("showDeleted");
    QTest::addColumn<bool>("showChecked");
    QTest::addColumn<QString>("steps");

    QTest::newRow("deleted leaf goes and comes back") << false << true << "click=Delta;key=Del";
    QTest::newRow("deleted branch takes its rows along") << false << true << "click=Alpha;key=Del";
    QTest::newRow("first child") << false << true << "click=Alpha one;key=Del";
    QTest::newRow("last child of a branch") << false << true << "click=Alpha two;key=Del";
    QTest::newRow("deleted item shown marked") << true << true << "click=Alpha;key=Del";
    // Beta one is already deleted in the outline, so it has a row to click only while deleted
    // items are shown.
    QTest::newRow("undeleted hidden child") << true << false << "click=Beta one;key=Del";
    QTest::newRow("checked item hidden") << true << false << "click=Delta;key=Space";
    QTest::newRow("branch with a hidden checked child") << false << false << "click=Alpha;key=Del";
    // The branch is collapsed between the delete and its undo, so the undo brings Alpha one back
    // under a parent that is closed and must not show a row for it.
    QTest::newRow("row inside a branch collapsed since") << false << true
                                                          << "click=Alpha one;key=Del;click=Alpha;key=Ctrl+Left";
    QTest::newRow("collapsed branch") << false << true << "click=Alpha;key=Ctrl+Left;key=Del";
    QTest::newRow("bold") << false << true << "click=Delta;key=Ctrl+B";
    QTest::newRow("colour") << false << true << "click=Alpha;key=Ctrl+Q";
    QTest::newRow("delete checked, shown") << true << true << "click=Alpha;key=Ctrl+F7";
    QTest::newRow("delete checked, hidden") << false << true << "click=Alpha two;key=Ctrl+F7";
    // Two steps in the history, so the test walks through a state in the middle and not only
    // between the two ends.
    QTest::newRow("two steps back") << false << true << "click=Delta;key=Del;click=Beta;key=Space";
}

// After each step, undo and redo, the rows are compared with what a full rebuild gives for the
// same items. The first row's node must also stay the same object, since a rebuild in place of
// mending would make the text comparison pass without testing anything.
void TestOutlineUndo::mendedRowsMatchARebuild() {
    QFETCH(bool, showDeleted);
    QFETCH(bool, showChecked);
    QFETCH(QString, steps);
    Window w;
    w.view()->OnShowDeleted(showDeleted);
    w.view()->OnShowChecked(showChecked);
    // This changes the window as well as describing it: the rows are built anew from the items and
    // stay that way. Each later key therefore mends freshly built rows, and an error from one pass
    // is not carried into the next.
    const auto rebuilt = [&w] {
        w.ctrl()->SetNeedsReload(true);
        w.view()->OnDraw();
        return RowDetails(w);
    };
    // The commands themselves mend rows too where they change values alone.
    for (const QString& step : steps.split(QLatin1Char(';'))) {
        const CTreeListNode* top = w.ctrl()->GetNode(0);
        QVERIFY(Run(w, step));
        QCOMPARE(w.ctrl()->GetNode(0), top);
        QCOMPARE(RowDetails(w), rebuilt());
    }
    // Clicks and collapsing are not steps, so the count comes from the history and not from the
    // number of parts in the table row.
    const int stepCount = w.doc->GetHistory()->StepCount();
    QVERIFY(stepCount > 0);
    // Goes all the way back, all the way forward and all the way back again. With the 2 steps of
    // "two steps back" that is 6 key presses, each one checked.
    for (const char* key : {"Ctrl+Z", "Ctrl+Y", "Ctrl+Z"}) {
        for (int i = 0; i < stepCount; ++i) {
            // A row no step touched keeps its node: the rows were mended, not built again.
            const CTreeListNode* top = w.ctrl()->GetNode(0);
            w.Key(QKeySequence(QString::fromLatin1(key)));
            QCoreApplication::processEvents();
            QCOMPARE(w.ctrl()->GetNode(0), top);
            // Read into a variable first, because rebuilt() replaces the very rows that are to be
            // judged.
            const QString mended = RowDetails(w);
            QCOMPARE(mended, rebuilt());
        }
    }
    // The last pass undid as many steps as were counted, so a step left over here would mean that
    // undo or redo had added one of its own.
    QVERIFY(!w.doc->GetHistory()->CanUndo());
}

void TestOutlineUndo::undoAndRedoKeys_data() {
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("redo");
    QTest::newRow("Ctrl+Z, Ctrl+Y") << "Ctrl+Z"
                                    << "Ctrl+Y";
    QTest::newRow("Alt+Backspace, Ctrl+Shift+Z") << "Alt+Backspace"
                                                 << "Ctrl+Shift+Z";
}

// Both pairs of keys must reach the same commands. The item is looked up by title after each key,
// so the test does not depend on the same object staying in the tree.
void TestOutlineUndo::undoAndRedoKeys() {
    QFETCH(QString, undo);
    QFETCH(QString, redo);
    Window w;
    QVERIFY(Run(w, "click=Delta;key=Ctrl+B"));
    QVERIFY(w.Item("Delta")->IsBold());
    w.Key(QKeySequence(undo));
    QVERIFY(!w.Item("Delta")->IsBold());
    w.Key(QKeySequence(redo));
    QVERIFY(w.Item("Delta")->IsBold());
}

void TestOutlineUndo::menuTextsGreyWhenEmpty() {
    Window w;
    // The actions are fetched once and kept, so their text and enabled state have to be updated in
    // place as the history changes.
    QAction* undo = w.view()->GetAction(cmdid::kUndo);
    QAction* redo = w.view()->GetAction(cmdid::kRedo);
    // With nothing to undo there is no step name, and the text falls back to the bare command and
    // its key.
    QCOMPARE(undo->text(), QStringLiteral("&Undo\tCtrl+Z"));
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    QVERIFY(!w.view()->IsCommandEnabled(cmdid::kUndo));
    QVERIFY(Run(w, "click=Beta;key=Shift+Right"));
    QVERIFY(undo->isEnabled() && !redo->isEnabled());
    QVERIFY(w.view()->IsCommandEnabled(cmdid::kUndo));
    QVERIFY(w.view()->RunCommand(cmdid::kUndo));
    // No events are processed after the command, so the actions must already be up to date when
    // RunCommand returns.
    QVERIFY(!undo->isEnabled() && redo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo Indent\tCtrl+Y"));
}

// The save happens with one step, Bold, already in the history. "Not modified" must therefore mean
// being back at the step that was saved, not having an empty history.
void TestOutlineUndo::undoToTheSavedStateAsksNothingOnClose() {
    Window w;
    QVERIFY(Run(w, "click=Delta;key=Ctrl+B"));
    QVERIFY(w.doc->Save());
    QVERIFY(!w.doc->IsModified());
    const std::string saved = testsupport::ReadFile(w.path.toStdString());
    QVERIFY(Run(w, "click=Alpha;key=Shift+Down;key=Ctrl+D"));
    QVERIFY(w.doc->IsModified());
    // Takes back the purge and then the move, which leaves Bold as the top step, exactly where the
    // file was saved.
    QVERIFY(Run(w, "key=Ctrl+Z;key=Ctrl+Z"));
    QVERIFY(!w.doc->IsModified());
    QVERIFY(w.doc->CanClose());
    // CanClose could also return true after a question was answered; the empty list shows that
    // none was put.
    QVERIFY(w.asked.isEmpty());
    // What is in the tree is what the file held.
    QVERIFY(w.doc->Save());
    QCOMPARE(testsupport::ReadFile(w.path.toStdString()), saved);
}

// Bold is undone and could be redone until Colour is applied. From then on the history holds
// Colour alone, and redoing Bold on top of it must not be possible.
void TestOutlineUndo::newChangeDropsRedo() {
    Window w;
    QVERIFY(Run(w, "click=Delta;key=Ctrl+B;key=Ctrl+Z;key=Ctrl+Q"));
    QVERIFY(!w.view()->IsCommandEnabled(cmdid::kRedo));
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Colour\tCtrl+Z"));
}

void TestOutlineUndo::undoSelectsTheItemAndShowsItsNote() {
    Window w;
    QVERIFY(Run(w, "click=Alpha;key=Ctrl+D"));
    QVERIFY(!w.Item("Alpha"));
    // Delta is selected before the undo, so finding Alpha selected afterwards shows that the undo
    // moved the selection rather than leaving it where it was.
    QVERIFY(Run(w, "click=Delta;key=Ctrl+Z"));
    const COutlineItem* selected = w.ctrl()->GetSelectedOutlineItem();
    QVERIFY(selected && selected->GetTitle() == "Alpha");
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("Alpha note"));
    QVERIFY(Run(w, "key=Ctrl+Y"));
    QVERIFY(!w.Item("Alpha"));
    // Redo removes the selected item again, and the selection must land on some remaining item
    // instead of becoming null.
    QVERIFY(w.ctrl()->GetSelectedOutlineItem());
}

// The new child is zoomed into, which brings the zoom history to two entries. Undoing the insert
// removes that item, so its entry has to go too, or it would lead to an item no longer in the
// tree. The rows then start at the top of the document again.
void TestOutlineUndo::undoDropsZoomEntriesOfRemovedItems() {
    Window w;
    QVERIFY(Run(w, "click=Delta;key=Alt+Ins;key=Esc;click=New Child;key=Ctrl+PgUp"));
    QCOMPARE(w.view()->GetZoomHistory().size(), std::size_t{2});
    QVERIFY(Run(w, "key=Ctrl+Z"));
    QCOMPARE(w.view()->GetZoomHistory().size(), std::size_t{1});
    QVERIFY(!w.Item("New Child"));
    QVERIFY(w.Rows().startsWith(QStringLiteral("VedovoZovoVudo|")));
}

void TestOutlineUndo::finishedCellEditIsOneStep() {
    Window w;
    QVERIFY(w.Click("Delta"));
    QTest::keyClick(w.ctrl(), Qt::Key_Return);
    QVERIFY(w.ctrl()->ActiveEditor());
    // The typed text replaces the old title: the result is "Delta renamed", not the two joined.
    // All 13 characters make one step, and a single Ctrl+Z brings Delta back.
    QTest::keyClicks(w.ctrl()->ActiveEditor(), QStringLiteral("Delta renamed"));
    QTest::keyClick(w.ctrl()->ActiveEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(w.Item("Delta renamed"));
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Edit\tCtrl+Z"));
    QVERIFY(Run(w, "key=Ctrl+Z"));
    QVERIFY(w.Item("Delta"));
    QVERIFY(w.Rows().endsWith(QStringLiteral("|.Delta")));
}

void TestOutlineUndo::undoFromTheMenuStoresAnOpenEditFirst() {
    Window w;
    QVERIFY(w.Click("Delta"));
    QTest::keyClick(w.ctrl(), Qt::Key_Return);
    QVERIFY(w.ctrl()->ActiveEditor());
    QTest::keyClicks(w.ctrl()->ActiveEditor(), QStringLiteral("Delta renamed"));
    // The editor is still open here. The typed title must first be stored as an Edit step and then
    // undone by the same command. That is why the old title is back and the text of Redo names
    // Edit.
    QVERIFY(w.view()->RunCommand(cmdid::kUndo));
    QCoreApplication::processEvents();
    QVERIFY(w.Item("Delta"));
    QCOMPARE(RedoText(w), QStringLiteral("&Redo Edit\tCtrl+Y"));
    QVERIFY(w.view()->RunCommand(cmdid::kRedo));
    QVERIFY(w.Item("Delta renamed"));
}

void TestOutlineUndo::dropIsOneStep() {
    Window w;
    const QString before = State(w);
    QWidget* viewport = w.ctrl()->viewport();
    const QPoint from = w.ctrl()->LabelRect(w.RowOf("Delta")).center();
    const QPoint to = w.ctrl()->LabelRect(w.RowOf("Beta")).center();
    bool dragging = false;
    // Stands in for the system's drag loop and delivers the events to the viewport itself. The
    // flag is set only inside it, so the later check proves both that a drag began and that the
    // control knew of it.
    w.ctrl()->SetDragRunner([&](QDrag& drag) {
        dragging = w.ctrl()->IsDragging();
        return droptest::SendDrag(viewport, drag.mimeData(), {from, to});
    });
    droptest::PressAndDrag(viewport, from);
    QCoreApplication::processEvents();
    QVERIFY(dragging);
    // A drop on the middle of a row makes the dragged item a child of that row's item.
    QCOMPARE(w.Item("Delta")->ParentItem(), w.Item("Beta"));
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Drag and Drop\tCtrl+Z"));
    QVERIFY(Run(w, "key=Ctrl+Z"));
    QCOMPARE(State(w), before);
}

// A collapsed branch may have items whose nodes are not built yet. The drop has to carry the
// children held by the item, since the rows alone would not show that there are any.
void TestOutlineUndo::dropOfABranchBuiltLaterKeepsItsChildren() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    QVERIFY(w.view()->RunCommand(cmdid::kCollapseAll));
    // A display state shown again leaves the collapsed branch's nodes to be built when it opens.
    w.view()->OnShowChecked(false);
    w.view()->OnShowChecked(true);
    QWidget* viewport = w.ctrl()->viewport();
    const QPoint from = w.ctrl()->LabelRect(w.RowOf("Alpha")).center();
    const QPoint to = w.ctrl()->LabelRect(w.RowOf("Delta")).center();
    Qt::DropAction done = Qt::IgnoreAction;
    w.ctrl()->SetDragRunner([&](QDrag& drag) {
        // Two points one pixel apart, ending on the middle of Delta's row. The result is kept
        // because the source must be told that this was a move.
        done = droptest::SendDrag(viewport, drag.mimeData(), {to + QPoint(0, 1), to});
        return done;
    });
    droptest::PressAndDrag(viewport, from);
    QCoreApplication::processEvents();
    QCOMPARE(done, Qt::MoveAction);
    QCOMPARE(w.Item("Alpha")->ParentItem(), w.Item("Delta"));
    QCOMPARE(w.Item("Alpha one")->ParentItem(), w.Item("Alpha"));
    QVERIFY(w.Click("Delta"));
    // Opening the branch builds its nodes, so the rows now show whether both children arrived with
    // Alpha, one level deeper than before.
    QVERIFY(w.view()->RunCommand(cmdid::kExpandAll));
    const QString rows = w.Rows();
    QVERIFY2(rows.endsWith(QStringLiteral("|.Delta|..Alpha|...Alpha one|...Alpha two")), qPrintable(rows));
    QVERIFY(Run(w, "key=Ctrl+Z"));
    QCOMPARE(w.Item("Alpha")->ParentItem(), w.doc->GetRoot());
    QCOMPARE(w.Item("Alpha two")->ParentItem(), w.Item("Alpha"));
}

void TestOutlineUndo::storedNoteIsOneStep() {
    Window w;
    QVERIFY(w.Click("Delta"));
    w.note()->setFocus();
    QTest::keyClicks(w.note(), QStringLiteral("typed note"));
    // Selecting another row is what stores the note. Until then the typed text is in the pane and
    // not yet a step.
    QVERIFY(w.Click("Beta"));
    QCOMPARE(w.Item("Delta")->GetNote(), std::string("typed note"));
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Note\tCtrl+Z"));
    QVERIFY(Run(w, "key=Ctrl+Z"));
    QCOMPARE(w.Item("Delta")->GetNote(), std::string());
    // Undo must leave the item without a note, as it was at first, and not with a note that is
    // empty.
    QVERIFY(!w.Item("Delta")->HasNote());
}

// The collapse comes after Bold, yet Bold stays the top step. Undoing it must also leave Alpha
// collapsed, since the branch state does not belong to the step.
void TestOutlineUndo::expandingIsNoStep() {
    Window w;
    QVERIFY(Run(w, "click=Delta;key=Ctrl+B;click=Alpha;key=Ctrl+Left"));
    QVERIFY(!w.Item("Alpha")->IsExpanded());
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Bold\tCtrl+Z"));
    QVERIFY(Run(w, "key=Ctrl+Z"));
    QVERIFY(!w.Item("Delta")->IsBold());
    QVERIFY(!w.Item("Alpha")->IsExpanded());
}

void TestOutlineUndo::findBar() {
    Window w;
    CFindBar* bar = w.window->GetFindBar();
    QVERIFY(bar->isHidden());
    w.Key(QKeySequence(QStringLiteral("Ctrl+F")));
    QVERIFY(bar->isVisible());
    // Focus can arrive with later window events, so it is waited for. Keys are sent only once the
    // field has it.
    QTRY_VERIFY(bar->Edit()->hasFocus());
    // "one" is in Alpha one and in Beta one, which is deleted and hidden.
    QTest::keyClicks(bar->Edit(), QStringLiteral("ONE"));
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem()->GetTitle(), std::string("Alpha one"));
    QCOMPARE(bar->ResultText(), QStringLiteral("1 of 1"));
    QTest::keyClick(bar->Edit(), Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QTRY_VERIFY(w.ctrl()->hasFocus());

    w.view()->OnShowDeleted(true);
    w.Key(QKeySequence(QStringLiteral("Ctrl+F")));
    QTRY_VERIFY(bar->Edit()->hasFocus());
    // Nothing is typed again: the bar still holds "ONE" from before. Showing deleted items makes
    // Beta one a second match, and F3 goes on to it from the selected Alpha one.
    QTest::keyClick(bar->Edit(), Qt::Key_F3);
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem()->GetTitle(), std::string("Beta one"));
    QCOMPARE(bar->ResultText(), QStringLiteral("2 of 2"));
    // Created after the F3 step, so it counts only the message sent when Return passes the last
    // match and starts again at the first.
    QSignalSpy messages(w.window.get(), &CDocumentWindow::StatusMessage);
    QTest::keyClick(bar->Edit(), Qt::Key_Return);
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem()->GetTitle(), std::string("Alpha one"));
    QCOMPARE(messages.count(), 1);
    // Backwards from the first match wraps round to the last.
    QTest::keyClick(bar->Edit(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem()->GetTitle(), std::string("Beta one"));
    QCOMPARE(w.note()->toPlainText(), QString());
}

void TestOutlineUndo::findReachesFromTheNotePaneAndTheMenu() {
    Window w;
    CFindBar* bar = w.window->GetFindBar();
    QVERIFY(w.Click("Alpha"));
    // With the focus in the note pane, Ctrl+F has to open the window's find bar and must not be
    // kept by the text field.
    w.note()->setFocus();
    QTRY_VERIFY(w.note()->hasFocus());
    w.Key(QKeySequence(QStringLiteral("Ctrl+F")));
    QVERIFY(bar->isVisible());
    QTRY_VERIFY(bar->Edit()->hasFocus());
    QTest::keyClick(bar->Edit(), Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    // The command as a menu reaches it (the view's table row).
    QVERIFY(w.view()->RunCommand(cmdid::kFind));
    QVERIFY(bar->isVisible());
}

void TestOutlineUndo::findRevealsCollapsedBranches() {
    Window w;
    QVERIFY(Run(w, "click=Alpha;key=Ctrl+Left"));
    QCOMPARE(w.RowOf("Alpha two"), -1);
    w.Key(QKeySequence(QStringLiteral("Ctrl+F")));
    QTest::keyClicks(w.window->GetFindBar()->Edit(), QStringLiteral("two"));
    // A match inside a closed branch has no row to select, so the search must expand the parents
    // first.
    QVERIFY(w.Item("Alpha")->IsExpanded());
    QCOMPARE(w.ctrl()->GetSelectedIndex(), w.RowOf("Alpha two"));
    // RowOf gives -1 for an item without a row, so two values of -1 would pass the comparison
    // above. This rules that out.
    QVERIFY(w.ctrl()->GetSelectedIndex() > 0);
}

// F3 has two meanings: the next match while the find bar is open, and the colour popup while it is
// closed.
void TestOutlineUndo::f3OpensTheColourPopupWhileTheBarIsClosed() {
    Window w;
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("F3")));
    QCoreApplication::processEvents();
    bool popup = false;
    // The popup is a window of its own, so it is looked for among the top-level widgets. The loop
    // runs over a returned list, so closing the popup inside it is fine, and no popup is left open
    // when the test window goes.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<CColourPopup*>(top) && top->isVisible()) {
            popup = true;
            top->close();
        }
    }
    QVERIFY(popup);
}

void TestOutlineUndo::findBarPicture() {
    // For looking at, not compared: the sample outline with a match shown and the bar under the panes.
    Window w(testsupport::ReadFile(std::string(TARVO_SOURCE_DIR) + "/examples/welcome.xml"), "welcome.xml");
    w.window->resize(900, 600);
    w.Key(QKeySequence(QStringLiteral("Ctrl+F")));
    QTest::keyClicks(w.window->GetFindBar()->Edit(), QStringLiteral("shed"));
    // The picture is not compared, but the search must have found something, or it would not show
    // a match.
    QVERIFY(w.window->GetFindBar()->ResultText().contains(QStringLiteral(" of ")));
    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    QCoreApplication::processEvents();
    QVERIFY(w.window->grab().save(QStringLiteral(TARVO_SCREENSHOT_DIR "/outline-find.png")));
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOutlineUndo)
#include "test_outlineundo.moc"
