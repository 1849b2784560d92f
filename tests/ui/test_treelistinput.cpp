// Mouse, keyboard, header and drag-and-drop paths of the tree-list control, driven with real events.
#include "dropevents.h"
#include "treelistfixture.h"

#include "treelist/cellcombo.h"
#include "treelist/celledit.h"
#include "treelist/duedatedlg.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

// The box is indented by the node's level, so the level is needed along with the row. The point
// holds only until rows move; work it out just before the click.
QPoint BoxPoint(TestTreeList& ctrl, CTreeListNode* node) {
    return ctrl.ExpandBox(node->level, ctrl.RowRect(node->rowIndex)).center();
}

// For an even width this x lies one pixel right of center(), which rounds down: at width 32 it is
// left + 16, where center() gives left + 15.
QPoint CheckPoint(TestTreeList& ctrl, CTreeListNode* node) {
    const QRect icon = ctrl.IconRect(node->rowIndex);
    return {icon.left() + icon.width() / 2, icon.center().y()};
}

QPoint LabelPoint(TestTreeList& ctrl, CTreeListNode* node) {
    return ctrl.LabelRect(node->rowIndex).center();
}

// The column is the logical one, not its place on the screen, so the point follows a column that
// was moved in the header.
QPoint CellPoint(TestTreeList& ctrl, CTreeListNode* node, int column) {
    return ctrl.SubItemRect(node->rowIndex, column).center();
}

// What a widget receives for a double-click: a press and release, then the double-click in place of the
// second press.
void DoubleClick(QWidget* w, QPoint pt) {
    QTest::mouseClick(w, Qt::LeftButton, {}, pt);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pt);
    // The release ends the second click, so no press is left open when the next step of a test
    // begins.
    QTest::mouseRelease(w, Qt::LeftButton, {}, pt);
}

} // namespace

// The sample shows six rows: Top 0, A 1, A1 2, A2 3, B 4 and C 5. C is collapsed over C1. The
// control logs its hooks in calls as "hook:label", and the tests compare that log whole, so an
// extra, missing or misplaced call fails too.
class TestTreeListInput : public SampleTreeTest {
    Q_OBJECT

private slots:
    void init();
    void boxPress_data();
    void boxPress();
    void checkBoxPress_data();
    void checkBoxPress();
    void preClickStopsEverything();
    void spaceTogglesUnlessRefused_data();
    void spaceTogglesUnlessRefused();
    void cellNavigation_data();
    void cellNavigation();
    void rowZeroLeavesKeysToTheList();
    void enterOpensTheFocusedCellsEditor_data();
    void enterOpensTheFocusedCellsEditor();
    void doubleClickOpensEditors();
    void deleteKey_data();
    void deleteKey();
    void upDownAskTheHookFirst();
    void commandsNeedASelection();
    void headerDragsReport();
    void dropRules_data();
    void dropRules();
    void escapeCancelsADrag();
    void hoverExpandsAndEdgesScroll();
    void rebuildDuringAPressIsSafe();
    void rebuildCanWaitForThePress();
};

// QtTest runs this before each test function and again before each of its data rows, so changes to
// rows, flags or the log never reach the next case. If the check fails here, the test function
// itself is skipped.
void TestTreeListInput::init() {
    QVERIFY(MakeShownSample());
}

void TestTreeListInput::boxPress_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("hooks");
    // An empty "selected" means that no row is selected: a box press that opens or closes a branch
    // leaves the selection alone. The click is reported first, then the question, then the result.
    QTest::newRow("expand C") << "C" << true << "Top,A,A1,A2,B,C,C1"
                              << ""
                              << "clicked:C,expanding:C,expanded:C";
    QTest::newRow("collapse A") << "A" << true << "Top,A,B,C"
                                << ""
                                << "clicked:A,collapsing:A,collapsed:A";
    // After a veto the press counts as one on the row, so C gets selected, and "expanded" is
    // missing from the log since nothing opened.
    QTest::newRow("vetoed expansion selects the row") << "C" << false << "Top,A,A1,A2,B,C"
                                                      << "C"
                                                      << "clicked:C,expanding:C";
    QTest::newRow("vetoed collapse selects the row") << "A" << false << "Top,A,A1,A2,B,C"
                                                     << "A"
                                                     << "clicked:A,collapsing:A";
}

void TestTreeListInput::boxPress() {
    QFETCH(QString, node);
    QFETCH(bool, allow);
    QFETCH(QString, rows);
    QFETCH(QString, selected);
    QFETCH(QString, hooks);
    // One flag answers both questions, because the state of the node decides which is asked: C is
    // collapsed and asks to expand, A is open and asks to collapse.
    m_ctrl->allowExpand = m_ctrl->allowCollapse = allow;
    CTreeListNode* n = (*m_f)[node.toStdString()];
    QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, BoxPoint(*m_ctrl, n));
    QCOMPARE(Join(RowLabels(*m_ctrl)), rows);
    QCOMPARE(RowInvariantError(*m_ctrl), QString());
    // No selection is -1, which has no node to read a label from, so it becomes the empty string
    // used in the table.
    const int sel = m_ctrl->GetSelectedIndex();
    QCOMPARE(sel == -1 ? QString() : QString::fromStdString(m_ctrl->GetNode(sel)->row->label), selected);
    QCOMPARE(Join(m_ctrl->calls), hooks);
}

void TestTreeListInput::checkBoxPress_data() {
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("hooks");
    QTest::newRow("toggles and reports") << true << true << "clicked:B,check:B";
    // The lock stops only the toggle and its report; the click is still reported and the row still
    // selected.
    QTest::newRow("locked row stays") << false << false << "clicked:B";
}

void TestTreeListInput::checkBoxPress() {
    QFETCH(bool, editable);
    QFETCH(bool, checked);
    QFETCH(QString, hooks);
    // The flag is captured by value because the control keeps this function after the test's
    // locals are gone.
    m_ctrl->canEdit = [editable](CTreeListNode*) { return editable; };
    CTreeListNode* b = (*m_f)["B"];
    QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, CheckPoint(*m_ctrl, b));
    QCOMPARE(m_ctrl->GetCheck(b->rowIndex), checked);
    QCOMPARE(Join(m_ctrl->calls), hooks);
    // A check-box press is a press on the row too.
    QCOMPARE(m_ctrl->GetSelectedIndex(), b->rowIndex);
    QCOMPARE(m_ctrl->GetFocusColumn(), 0);
}

void TestTreeListInput::preClickStopsEverything() {
    // This hook is asked ahead of the rest. A refusal must stop the box press on C as well as the
    // selecting press on B, and neither may reach the log.
    m_ctrl->preClick = false;
    QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, BoxPoint(*m_ctrl, (*m_f)["C"]));
    QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, LabelPoint(*m_ctrl, (*m_f)["B"]));
    QCOMPARE(m_ctrl->GetItemCount(), 6);
    QCOMPARE(m_ctrl->GetSelectedIndex(), -1);
    QVERIFY(m_ctrl->calls.empty());
    // The point of a press is kept even when the press is refused, and the second one has replaced
    // the first.
    QCOMPARE(m_ctrl->GetLastClick(), LabelPoint(*m_ctrl, (*m_f)["B"]));
}

void TestTreeListInput::spaceTogglesUnlessRefused_data() {
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("checked");
    QTest::newRow("editable") << true << true;
    QTest::newRow("locked") << false << false;
}

void TestTreeListInput::spaceTogglesUnlessRefused() {
    QFETCH(bool, editable);
    QFETCH(bool, checked);
    m_ctrl->canEdit = [editable](CTreeListNode*) { return editable; };
    // Row 4 is B. The key works on the selected row, so no mouse position is involved.
    m_ctrl->SelectRow(4);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Space);
    QCOMPARE(m_ctrl->GetCheck(4), checked);
    // The check report is the only hook that Space may cause, and a locked row causes none.
    QCOMPARE(m_ctrl->calls.size(), editable ? 1u : 0u);
}

void TestTreeListInput::cellNavigation_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    QTest::newRow("Tab") << 1 << int(Qt::Key_Tab) << 0 << 2;
    QTest::newRow("Right") << 0 << int(Qt::Key_Right) << 0 << 1;
    // The last of the four columns is 3. Moving past either end stays put: there is no wrap to the
    // other end or to the next row.
    QTest::newRow("Tab past the last column") << 3 << int(Qt::Key_Tab) << 0 << 3;
    // Depending on the platform, Shift+Tab arrives as Key_Tab with Shift or as Key_Backtab, so
    // both forms have to move left.
    QTest::newRow("Shift+Tab") << 2 << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Backtab") << 2 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Left") << 1 << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("Left before column 0") << 0 << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("Ctrl+Left moves too") << 2 << int(Qt::Key_Left) << int(Qt::ControlModifier) << 1;
}

void TestTreeListInput::cellNavigation() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    // Any row but 0 will do, as row 0 does not use these keys to move between cells.
    m_ctrl->SelectRow(2);
    m_ctrl->SetFocusColumn(start);
    QTest::keyClick(m_ctrl.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_ctrl->GetFocusColumn(), expected);
    // Qt normally uses Tab to pass the focus to another widget; the control has to take the key
    // before that happens.
    QVERIFY(m_ctrl->hasFocus());
}

void TestTreeListInput::rowZeroLeavesKeysToTheList() {
    m_ctrl->SelectRow(0);
    // Column 1 has neighbours on both sides, so a Right that was taken for cell navigation would
    // show as column 2.
    m_ctrl->SetFocusColumn(1);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Right);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Return);
    QCOMPARE(m_ctrl->GetFocusColumn(), 1);
    QVERIFY(!m_ctrl->ActiveEditor());
    DoubleClick(m_ctrl->viewport(), LabelPoint(*m_ctrl, m_f->top));
    QVERIFY(!m_ctrl->ActiveEditor());
    // Row 0 is never removed with Delete and gets no new sibling.
    QTest::keyClick(m_ctrl.get(), Qt::Key_Delete);
    QCOMPARE(m_ctrl->GetItemCount(), 6);
    m_ctrl->ExecuteCommand(static_cast<int>(TreeListCommand::NewSibling));
    // rfind with position 0 asks whether the last entry starts with "newsibling". The test for an
    // empty log comes first because back() needs at least one entry.
    QVERIFY(m_ctrl->calls.empty() || m_ctrl->calls.back().rfind("newsibling", 0) != 0);
}

void TestTreeListInput::enterOpensTheFocusedCellsEditor_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("dropDown");
    QTest::addColumn<QString>("editor");
    // The expected editor is named by its object name, which for the line edits ends in the
    // control id: 4659 for the label and 4660 for a text cell. An empty name means that no editor
    // opens.
    QTest::newRow("label") << 0 << 0 << "CCellEdit4659";
    QTest::newRow("text cell") << 1 << 0 << "CCellEdit4660";
    QTest::newRow("drop-down cell") << 1 << 1 << "CCellCombo";
    QTest::newRow("not editable") << 3 << 0 << "";
}

void TestTreeListInput::enterOpensTheFocusedCellsEditor() {
    QFETCH(int, column);
    QFETCH(int, dropDown);
    QFETCH(QString, editor);
    // This makes column 3 the one that is not editable. It is set for every data row, but only the
    // last one puts the focus there.
    m_ctrl->editKinds[3] = 3;
    CTreeListNode* a1 = (*m_f)["A1"];
    // Only this one cell of A1 becomes a drop-down; the kind and choices belong to the row, and
    // the column itself stays a text column.
    if (dropDown) {
        a1->row->cellKinds[column] = 1;
        a1->row->cellChoices[column] = {"1", "2"};
    }
    m_ctrl->SelectRow(a1->rowIndex);
    // The focus column counts positions on the screen, while the table gives the logical column,
    // hence the conversion.
    m_ctrl->SetFocusColumn(m_ctrl->ColumnPosition(column));
    QTest::keyClick(m_ctrl.get(), Qt::Key_Return);
    QWidget* open = m_ctrl->ActiveEditor();
    QCOMPARE(open ? open->objectName() : QString(), editor);
    // The cast gives null for a combo box and for no editor at all, so the text and column are
    // compared for line edits only.
    if (auto* edit = qobject_cast<CCellEdit*>(open)) {
        QCOMPARE(edit->text(), column == 0 ? QStringLiteral("A1") : QStringLiteral("1"));
        QCOMPARE(edit->GetColumn(), column);
    }
    // A locked row opens nothing.
    m_ctrl->EndEditing();
    m_ctrl->canEdit = [](CTreeListNode*) { return false; };
    QTest::keyClick(m_ctrl.get(), Qt::Key_Return);
    QVERIFY(!m_ctrl->ActiveEditor());
}

void TestTreeListInput::doubleClickOpensEditors() {
    CTreeListNode* b = (*m_f)["B"];
    DoubleClick(m_ctrl->viewport(), LabelPoint(*m_ctrl, b));
    auto* label = qobject_cast<CCellEdit*>(m_ctrl->ActiveEditor());
    QVERIFY(label);
    QCOMPARE(label->GetId(), 4659);
    // The whole label starts out selected, so typing replaces it.
    QCOMPARE(label->selectedText(), QStringLiteral("B"));
    m_ctrl->EndEditing();
    // Column 0 outside the label: nothing.
    DoubleClick(m_ctrl->viewport(), m_ctrl->IconRect(b->rowIndex).center());
    QVERIFY(!m_ctrl->ActiveEditor());
    // A date column opens the dialog only.
    int dialogs = 0;
    // The callback has to be set up before the double-click: a modal dialog runs its own event
    // loop, and the click does not return until the dialog closes. Escape closes it without
    // choosing a date.
    WhenModal([&dialogs](QWidget* w) {
        ++dialogs;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    DoubleClick(m_ctrl->viewport(), CellPoint(*m_ctrl, b, 2));
    // Exactly one dialog: the first click of the pair must not open one of its own.
    QCOMPARE(dialogs, 1);
    QVERIFY(!m_ctrl->ActiveEditor());
    // The press on the row marked its item changed.
    QCOMPARE(m_f->items.dirty, 1);
}

void TestTreeListInput::deleteKey_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("selected");
    // With no row below C, the selection goes up to B.
    QTest::newRow("last row") << "C" << true << "Top,A,A1,A2,B"
                              << "B";
    // A takes A1 and A2 with it, so three rows go and B moves up from row 4 to row 1, where it
    // gets the selection.
    QTest::newRow("row with children") << "A" << true << "Top,B,C"
                                       << "B";
    QTest::newRow("vetoed") << "A1" << false << "Top,A,A1,A2,B,C"
                            << "A1";
}

void TestTreeListInput::deleteKey() {
    QFETCH(QString, node);
    QFETCH(bool, allow);
    QFETCH(QString, rows);
    QFETCH(QString, selected);
    m_ctrl->allowDelete = allow;
    m_ctrl->SelectRow((*m_f)[node.toStdString()]->rowIndex);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Delete);
    QCOMPARE(Join(RowLabels(*m_ctrl)), rows);
    // Each case must leave a row selected, since the label is read through the selection.
    QCOMPARE(QString::fromStdString(m_ctrl->GetNode(m_ctrl->GetSelectedIndex())->row->label), selected);
    // The hook is asked in the vetoed case too, and nothing may be reported after it.
    QCOMPARE(QString::fromStdString(m_ctrl->calls.back()), QStringLiteral("delete:") + node);
    QVERIFY(m_ctrl->hasFocus());
}

void TestTreeListInput::upDownAskTheHookFirst() {
    m_ctrl->SelectRow(2);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Down);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Up);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Up);
    // Each entry holds the row the key was pressed on, not the one it led to: Down leaves row 2
    // for 3, then Up leaves 3 for 2, and the last Up leaves 2 for 1. This shows that the hook is
    // asked before the selection moves.
    QCOMPARE(Join(m_ctrl->calls), QStringLiteral("down:2,up:3,up:2"));
    QCOMPARE(m_ctrl->GetSelectedIndex(), 1);
}

void TestTreeListInput::commandsNeedASelection() {
    // Without a selection these commands still count as handled and return true, but they change
    // no rows and call no hook.
    for (int id = 32786; id <= 32790; ++id)
        QVERIFY(m_ctrl->ExecuteCommand(id));
    QCOMPARE(m_ctrl->GetItemCount(), 6);
    QVERIFY(m_ctrl->calls.empty());
    m_ctrl->SelectRow((*m_f)["B"]->rowIndex);
    m_ctrl->ExecuteCommand(static_cast<int>(TreeListCommand::NewChild));
    m_ctrl->ExecuteCommand(static_cast<int>(TreeListCommand::NewSibling));
    // Both commands only tell the hook which node is selected; neither adds a row, so the count
    // below starts from six.
    QCOMPARE(Join(m_ctrl->calls), QStringLiteral("newchild:B,newsibling:B"));
    // The commands expand without asking the hooks.
    m_ctrl->SelectRow((*m_f)["C"]->rowIndex);
    m_ctrl->ExecuteCommand(static_cast<int>(TreeListCommand::ExpandOneLevel));
    QCOMPARE(m_ctrl->calls.size(), 2u);
    // Six rows and C1, which is now visible. The log still has its two entries from before.
    QCOMPARE(m_ctrl->GetItemCount(), 7);
}

void TestTreeListInput::headerDragsReport() {
    QHeaderView* header = m_ctrl->Header();
    QWidget* hv = header->viewport();
    const int y = header->height() / 2;
    // A divider drag.
    const int divider = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    SendMouse(hv, QEvent::MouseButtonPress, QPoint(divider, y), Qt::LeftButton, Qt::LeftButton);
    // A move reports no button of its own but the left one as held down; without that the header
    // would not see a drag.
    SendMouse(hv, QEvent::MouseMove, QPoint(divider + 30, y), Qt::NoButton, Qt::LeftButton);
    SendMouse(hv, QEvent::MouseButtonRelease, QPoint(divider + 30, y), Qt::LeftButton, Qt::NoButton);
    // The report may come later through the event loop, so the comparison is repeated until it
    // matches or times out.
    QTRY_COMPARE(Join(m_ctrl->calls), QStringLiteral("resized"));
    // A column drag: "Due" before "priority". The new order takes effect at once, without a message box.
    const int from = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    const int to = header->sectionViewportPosition(1) + 5;
    SendMouse(hv, QEvent::MouseButtonPress, QPoint(from, y), Qt::LeftButton, Qt::LeftButton);
    // The first short move gets the column drag going; the next one carries it to its target.
    SendMouse(hv, QEvent::MouseMove, QPoint(from - 10, y), Qt::NoButton, Qt::LeftButton);
    SendMouse(hv, QEvent::MouseMove, QPoint(to, y), Qt::NoButton, Qt::LeftButton);
    SendMouse(hv, QEvent::MouseButtonRelease, QPoint(to, y), Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE(Join(m_ctrl->calls), QStringLiteral("resized,reordered"));
    // Time for queued work to run, so a message box opened late would be found by the next check.
    QTest::qWait(10);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Join(m_ctrl->GetColumnOrderTitles()), QStringLiteral("item,Due,priority,tags"));
    // The cells follow their headers: the Due cell now lies just right of the title.
    const int row = (*m_f)["B"]->rowIndex;
    // QRect::right() is the last pixel inside the rectangle, so the neighbour starts one further
    // on.
    QCOMPARE(m_ctrl->SubItemRect(row, 2).left(), m_ctrl->SubItemRect(row, 0).right() + 1);
    QCOMPARE(m_ctrl->SubItemRect(row, 1).left(), m_ctrl->SubItemRect(row, 2).right() + 1);
    // Moves made by the program are no user drag.
    header->moveSection(2, 1);
    QTest::qWait(10);
    QCOMPARE(Join(m_ctrl->calls), QStringLiteral("resized,reordered"));
}

void TestTreeListInput::dropRules_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("rows");
    QTest::newRow("A1 onto B") << "A1"
                               << "B"
                               << "Top,A,A2,B,A1,C";
    // A drop does not open its target. A, A1 and A2 all move below the collapsed C, which leaves
    // three rows shown.
    QTest::newRow("A onto C (collapsed): hidden under C") << "A"
                                                          << "C"
                                                          << "Top,B,C";
    QTest::newRow("root does nothing") << "Top"
                                       << "B"
                                       << "Top,A,A1,A2,B,C";
    QTest::newRow("onto its own parent") << "A1"
                                         << "A"
                                         << "Top,A,A1,A2,B,C";
    QTest::newRow("onto itself") << "B"
                                 << "B"
                                 << "Top,A,A1,A2,B,C";
    QTest::newRow("onto a descendant") << "A"
                                       << "A1"
                                       << "Top,A,A1,A2,B,C";
}

void TestTreeListInput::dropRules() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, rows);
    CTreeListNode* s = (*m_f)[source.toStdString()];
    CTreeListNode* t = (*m_f)[target.toStdString()];
    // The item, its parent and both points are read before the drag, because a successful drop
    // changes the rows and the parent.
    xml_item* sItem = s->row->item;
    xml_item* oldParent = sItem->GetParent();
    QWidget* vp = m_ctrl->viewport();
    const QPoint from = LabelPoint(*m_ctrl, s);
    const QPoint to = LabelPoint(*m_ctrl, t);
    bool dragging = false;
    // -2 is a value the control does not use, which tells "the runner never ran" apart from -1,
    // "no highlight".
    int hilited = -2;
    // The runner takes the place of the blocking drag loop and is called from inside PressAndDrag,
    // where the drag is under way and its mime data exists.
    m_ctrl->SetDragRunner([&](QDrag& drag) {
        dragging = m_ctrl->IsDragging();
        // The first pass goes over the target without dropping, to see what is left of the
        // highlight. The second goes by way of the source row and does drop.
        droptest::SendDrag(vp, drag.mimeData(), {to}, {}, /*drop=*/false);
        hilited = m_ctrl->GetDropHilited();
        return droptest::SendDrag(vp, drag.mimeData(), {from, to});
    });
    droptest::PressAndDrag(vp, from);
    // The top row is never dragged.
    QCOMPARE(dragging, source != QStringLiteral("Top"));
    QVERIFY(!m_ctrl->IsDragging());
    QCOMPARE(m_ctrl->GetDropHilited(), -1);
    QCOMPARE(Join(RowLabels(*m_ctrl)), rows);
    QCOMPARE(RowInvariantError(*m_ctrl), QString());
    // A refused drop is written in the table as the starting order of rows, so comparing with that
    // order tells whether the item should have a new parent.
    const bool moved = rows != QStringLiteral("Top,A,A1,A2,B,C");
    // A drag that leaves the rows takes its highlight with it.
    QCOMPARE(hilited, dragging ? -1 : -2);
    // The item moves in the XML tree with its row; otherwise it stays where it was.
    QCOMPARE(sItem->GetParent(), moved ? t->row->item : oldParent);
    // Counts the hidden nodes too, so a node lost or doubled by the move is found even when it
    // lands under the collapsed C.
    QCOMPARE(m_ctrl->CountNodes(), 8);
}

void TestTreeListInput::escapeCancelsADrag() {
    QWidget* vp = m_ctrl->viewport();
    const QPoint from = LabelPoint(*m_ctrl, (*m_f)["A1"]);
    const QPoint to = LabelPoint(*m_ctrl, (*m_f)["B"]);
    bool shown = false;
    m_ctrl->SetDragRunner([&](QDrag& drag) {
        droptest::SendDrag(vp, drag.mimeData(), {from, to}, {}, /*drop=*/false);
        // The pass before has ended, so the drag enters again and stays over B. Escape then meets
        // a drag with a live highlight.
        QDragEnterEvent enter(to, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(vp, &enter);
        // The result is stored and checked after the drag: QVERIFY returns without a value, which
        // a lambda that returns a drop action does not allow.
        shown = m_ctrl->GetDropHilited() == (*m_f)["B"]->rowIndex;
        QTest::keyClick(m_ctrl.get(), Qt::Key_Escape);
        // Escape leaves no highlight, and the drag takes no drop any more.
        const bool cleared = m_ctrl->GetDropHilited() == -1 && !m_ctrl->GetDropPlace().IsValid();
        // A drop sent after Escape must be left unaccepted, even though it carries the same data
        // over the same row.
        QDropEvent drop(QPointF(to), Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(vp, &drop);
        return cleared && !drop.isAccepted() ? Qt::IgnoreAction : Qt::MoveAction;
    });
    droptest::PressAndDrag(vp, from);
    QVERIFY(shown);
    QVERIFY(!m_ctrl->IsDragging());
    QCOMPARE(Join(RowLabels(*m_ctrl)), QStringLiteral("Top,A,A1,A2,B,C"));
    // The XML tree is checked apart from the rows, as the two could differ if only one of them had
    // been moved.
    QCOMPARE((*m_f)["A1"]->row->item->GetParent(), (*m_f)["A"]->row->item);
}

void TestTreeListInput::hoverExpandsAndEdgesScroll() {
    QWidget* vp = m_ctrl->viewport();
    const QPoint from = LabelPoint(*m_ctrl, (*m_f)["B"]);
    const QPoint over = LabelPoint(*m_ctrl, (*m_f)["C"]);
    m_ctrl->SetDragRunner([&](QDrag& drag) {
        droptest::SendDrag(vp, drag.mimeData(), {from, over}, {}, /*drop=*/false);
        // The pointer enters over C and rests there. No move events follow, so whatever happens
        // next comes from a timer.
        QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(vp, &enter);
        // Resting for 100 ms is too short to open C. The branch then has up to a second to open,
        // which brings the seventh row.
        QTest::qWait(100);
        // The inner lambda returns nothing, which the check macros need, as the runner around it
        // returns a value. A failed check leaves only the inner lambda.
        [&] { QCOMPARE(m_ctrl->GetItemCount(), 6); }();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_ctrl->GetItemCount(), 7, 1000); }();
        // Opening a branch in mid-drag must not lose the source. B lies above C, so its row number
        // stays the same.
        [&] { QCOMPARE(m_ctrl->GetDragSource(), (*m_f)["B"]->rowIndex); }();
        QDragLeaveEvent leave;
        QApplication::sendEvent(vp, &leave);
        return Qt::IgnoreAction;
    });
    droptest::PressAndDrag(vp, from);
    // Opening by hovering asks the hooks as a box press does, and only once.
    QCOMPARE(Join(m_ctrl->calls), QStringLiteral("clicked:B,expanding:C,expanded:C"));

    // Many rows: resting in the bottom band scrolls one line per tick until the end.
    for (int i = 0; i < 40; ++i)
        m_ctrl->InsertNode(m_f->top, MakeRow("row " + std::to_string(i)), true, CTreeListCtrl::kAppend);
    const int maxTop = m_ctrl->verticalScrollBar()->maximum();
    QVERIFY(maxTop > 0);
    // Half an image height above the lower edge, well inside the band that scrolls.
    const QPoint bottom(40, vp->height() - m_ctrl->GetImageHeight() / 2);
    int top = -1;
    m_ctrl->SetDragRunner([&](QDrag& drag) {
        QDragEnterEvent enter(bottom, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(vp, &enter);
        // Two lines show that the scrolling repeats while the pointer rests, with only the one
        // enter event sent.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->GetTopIndex() >= 2, 2000); }();
        top = m_ctrl->GetTopIndex();
        QDragLeaveEvent leave;
        QApplication::sendEvent(vp, &leave);
        return Qt::IgnoreAction;
    });
    droptest::PressAndDrag(vp, LabelPoint(*m_ctrl, (*m_f)["A1"]));
    QVERIFY(top >= 2);
    // Stopping short of the end shows that the list goes line by line and does not jump to its
    // last row.
    QVERIFY(top < maxTop);
}

void TestTreeListInput::rebuildDuringAPressIsSafe() {
    // A hook that throws away every node while the press is processed.
    ItemTree other;
    // The hook deletes even the node whose check box was pressed. Code that runs after the hook
    // must not use that node again, nor take its old row number for the same row.
    m_ctrl->onCheck = [this](CTreeListNode*) {
        m_ctrl->DeleteAllNodes();
        m_ctrl->AddRootNode(MakeRow("Fresh"));
    };
    QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, CheckPoint(*m_ctrl, (*m_f)["C"]));
    QCOMPARE(Join(RowLabels(*m_ctrl)), QStringLiteral("Fresh"));
    // A check-box press normally selects its row as well. Here that row is gone, and the selection
    // must not fall on the new one.
    QCOMPARE(m_ctrl->GetSelectedIndex(), -1);
    // The same for the keyboard. The nodes known to the fixture no longer exist, so the hook
    // reaches the new root through GetNode(0).
    m_ctrl->onCheck = [this](CTreeListNode*) {
        m_ctrl->DeleteAllNodes();
        m_ctrl->AddRootNode(MakeRow("Again"));
        m_ctrl->InsertNode(m_ctrl->GetNode(0), MakeRow("child"), true, CTreeListCtrl::kAppend);
    };
    m_ctrl->SelectRow(0);
    QTest::keyClick(m_ctrl.get(), Qt::Key_Space);
    QCOMPARE(Join(RowLabels(*m_ctrl)), QStringLiteral("Again,child"));
    // The toggle belonged to the deleted row. The new row 0 has the same number but must stay
    // unchecked.
    QVERIFY(!m_ctrl->GetCheck(0));
}

void TestTreeListInput::rebuildCanWaitForThePress() {
    std::vector<std::string> seenDuringPress;
    m_ctrl->onRowClicked = [this, &seenDuringPress](CTreeListNode*) {
        // The inner function captures only this, because it runs after the hook has returned and
        // the hook's locals are gone.
        m_ctrl->RunAfterInput([this] {
            m_ctrl->DeleteAllNodes();
            m_ctrl->AddRootNode(MakeRow("Rebuilt"));
        });
        // Read straight after the request, while the press is still being handled: the old six
        // rows must all be there.
        seenDuringPress = RowLabels(*m_ctrl);
    };
    QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, BoxPoint(*m_ctrl, (*m_f)["C"]));
    QCOMPARE(seenDuringPress.size(), 6u);
    // By the time the click returns, the postponed rebuild has run and replaced all the old rows,
    // C and whatever its box did included.
    QCOMPARE(Join(RowLabels(*m_ctrl)), QStringLiteral("Rebuilt"));
    bool ranAtOnce = false;
    // With no input being handled there is nothing to wait for, so the function runs before
    // RunAfterInput returns. That is also why capturing a local by reference works here.
    m_ctrl->RunAfterInput([&ranAtOnce] { ranAtOnce = true; });
    QVERIFY(ranAtOnce);
}

// The control is a widget and needs a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestTreeListInput)
#include "test_treelistinput.moc"
