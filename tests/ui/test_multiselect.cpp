// Several selected rows on a real document window: the clicks and keys that select them, the note pane and the
// reader's view of them, and every command on a selection with its undo and redo (the tree and the selection).
#include "outlinefixture.h"

#include "outline/documenthistory.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QLineEdit>

using outlinetest::Attrs;
using outlinetest::Dates;
using outlinetest::ItemXml;
using outlinetest::Window;

namespace {

// An expanded item with children.
std::string Open(const std::string& title, const std::string& inner) {
    std::string attributes = Attrs();
    const std::string collapsed = R"(expanded="no")";
    attributes.replace(attributes.find(collapsed), collapsed.size(), R"(expanded="yes")");
    return ItemXml(title, attributes, Dates() + inner);
}

std::string Plain(const std::string& title, const std::string& extra = "") {
    return ItemXml(title, Attrs("no", extra), Dates());
}

// Root
//   A         expanded
//     A1x
//     A2
//   Bx
//   Cx
//   D
std::string Outline() {
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" + Open("A", Plain("A1x") + Plain("A2")) +
           Plain("Bx") + Plain("Cx") + Plain("D") + "</VedovoZovoVudo>";
}

std::string Filters() {
    return "<?xml version='1.0' encoding='utf-8'?><filter name=\"Root Filter, do not edit\">"
           R"(<filter name="Has x" isListed="1" logic="-" attr="item" condition="contains" value="x"/>)"
           "</filter>";
}

// The document's tree: one dot per level, then the title and its marks (bold, deleted, checked, a colour).
QString Shape(const Window& w) {
    QStringList items;
    WalkPreOrder(*w.doc->GetRoot(), [&](const COutlineItem& item) {
        if (item.IsRoot()) return WalkStep::kContinue;
        int depth = 0;
        for (const COutlineItem* up = item.ParentItem(); up && !up->IsRoot(); up = up->ParentItem())
            ++depth;
        QString text = QString(depth, QLatin1Char('.')) + QString::fromStdString(item.GetTitle());
        if (item.IsBold()) text += QStringLiteral("[b]");
        if (item.IsDeleted()) text += QStringLiteral("[d]");
        if (item.IsChecked()) text += QStringLiteral("[x]");
        if (item.GetAttribute("dispColour") != "255") text += QStringLiteral("[c]");
        if (!item.ItemValue("priority").empty() && item.ItemValue("priority") != "0")
            text += QStringLiteral("[p%1]").arg(QString::fromStdString(std::string(item.ItemValue("priority"))));
        items << text;
        return WalkStep::kContinue;
    });
    return items.join(QLatin1Char('|'));
}

// The selected rows' labels in row order, the focused one marked with "*".
QString Selection(const Window& w) {
    QStringList rows;
    for (int i = 0; i < w.ctrl()->GetItemCount(); ++i) {
        if (!w.ctrl()->IsRowSelected(i)) continue;
        QString label = QString::fromStdString(w.ctrl()->GetRowLabel(i));
        if (i == w.ctrl()->GetSelectedIndex()) label += QLatin1Char('*');
        rows << label;
    }
    return rows.join(QLatin1Char(','));
}

void ClickWith(Window& w, const std::string& label, Qt::KeyboardModifiers modifiers,
               Qt::MouseButton button = Qt::LeftButton) {
    const int row = w.RowOf(label);
    QVERIFY2(row >= 0, label.c_str());
    w.ctrl()->EnsureVisible(row, /*partialOK=*/false);
    QTest::mouseClick(w.ctrl()->viewport(), button, modifiers, w.ctrl()->LabelRect(row).center());
}

// Runs steps separated by ";": click=, ctrl=, shift= (a click on a row's label with that modifier), right= (a
// right-button click), key=SEQ,
// filter=N (a listed filter, -1 none), showdeleted=0|1.
bool Run(Window& w, const QString& steps) {
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        const QString value = step.section(QLatin1Char('='), 1);
        if (name == QLatin1String("click"))
            ClickWith(w, value.toStdString(), Qt::NoModifier);
        else if (name == QLatin1String("ctrl"))
            ClickWith(w, value.toStdString(), Qt::ControlModifier);
        else if (name == QLatin1String("shift"))
            ClickWith(w, value.toStdString(), Qt::ShiftModifier);
        else if (name == QLatin1String("right"))
            ClickWith(w, value.toStdString(), Qt::NoModifier, Qt::RightButton);
        else if (name == QLatin1String("key"))
            w.Key(QKeySequence(value));
        else if (name == QLatin1String("filter"))
            w.view()->OnSetFilter(value.toInt());
        else if (name == QLatin1String("showdeleted"))
            w.view()->OnShowDeleted(value == QLatin1String("1"));
        else
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

class TestMultiSelect : public QObject {
    Q_OBJECT

private slots:
    void clicksAndKeysSelect_data();
    void clicksAndKeysSelect();
    void commandsActOnTheSelection_data();
    void commandsActOnTheSelection();
    void notePaneCountsTheSelection();
    void readerHearsEverySelectedRow();
    void aCellValueGoesToEverySelectedItem_data();
    void aCellValueGoesToEverySelectedItem();
    void checkingSeveralMovesRepeatingItemsOn();
    void copyPutsEverySelectedSubtreeOnTheClipboard();
    void selectionSurvivesHidingAndRemovingRows();
    void menusListTheSelectionKeys();
    void aCellEditorKeepsCtrlA();
};

void TestMultiSelect::clicksAndKeysSelect_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("selection");
    QTest::newRow("plain click") << "click=A1x;click=Cx"
                                 << "Cx*";
    QTest::newRow("ctrl adds") << "click=A1x;ctrl=Cx"
                               << "A1x,Cx*";
    QTest::newRow("ctrl removes") << "click=A1x;ctrl=Cx;ctrl=A1x"
                                  << "Cx*";
    QTest::newRow("ctrl keeps the last row") << "click=A1x;ctrl=A1x"
                                             << "A1x*";
    QTest::newRow("shift takes the range") << "click=A1x;shift=Cx"
                                           << "A1x,A2,Bx,Cx*";
    QTest::newRow("shift from the anchor upwards") << "click=Cx;shift=A2"
                                                   << "A2*,Bx,Cx";
    QTest::newRow("shift after ctrl starts at its row") << "click=D;ctrl=A2;shift=Bx"
                                                        << "A2,Bx*";
    QTest::newRow("plain click after several") << "click=A1x;ctrl=Cx;click=Bx"
                                               << "Bx*";
    QTest::newRow("plain click on one of several") << "click=A1x;ctrl=Cx;click=A1x"
                                                   << "A1x*";
    QTest::newRow("right click on one of several keeps them") << "click=A1x;ctrl=Cx;right=A1x"
                                                              << "A1x*,Cx";
    QTest::newRow("right click beside several selects one") << "click=A1x;ctrl=Cx;right=D"
                                                            << "D*";
    QTest::newRow("ctrl shift down twice") << "click=A2;key=Ctrl+Shift+Down;key=Ctrl+Shift+Down"
                                           << "A2,Bx,Cx*";
    QTest::newRow("ctrl shift up") << "click=Cx;key=Ctrl+Shift+Up"
                                   << "Bx*,Cx";
    QTest::newRow("down then up shrinks") << "click=A2;key=Ctrl+Shift+Down;key=Ctrl+Shift+Up"
                                          << "A2*";
    QTest::newRow("ctrl shift end") << "click=Bx;key=Ctrl+Shift+End"
                                    << "Bx,Cx,D*";
    QTest::newRow("ctrl shift home stops below the top row") << "click=A2;key=Ctrl+Shift+Home"
                                                             << "A*,A1x,A2";
    QTest::newRow("ctrl a takes every row below the top") << "click=Bx;key=Ctrl+A"
                                                          << "A,A1x,A2,Bx*,Cx,D";
    QTest::newRow("down after several selects one") << "click=A1x;ctrl=Bx;key=Down"
                                                    << "Cx*";
    QTest::newRow("ctrl a then shift click") << "click=A2;key=Ctrl+A;shift=Cx"
                                             << "A2,Bx,Cx*";
}

void TestMultiSelect::clicksAndKeysSelect() {
    QFETCH(QString, steps);
    QFETCH(QString, selection);
    Window w(Outline(), "plan.xml", nullptr, Filters());
    QVERIFY(Run(w, steps));
    QCOMPARE(Selection(w), selection);
    // Selecting changes no item and is no step.
    QCOMPARE(w.doc->GetHistory()->StepCount(), 0);
}

void TestMultiSelect::commandsActOnTheSelection_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("selection");
    const QString start = "A|.A1x|.A2|Bx|Cx|D";
    QTest::newRow("move up siblings") << "click=Bx;ctrl=Cx"
                                      << "Shift+Up"
                                      << "Bx|Cx|A|.A1x|.A2|D"
                                      << "Bx,Cx*";
    QTest::newRow("move down siblings") << "click=Bx;ctrl=Cx"
                                        << "Shift+Down"
                                        << "A|.A1x|.A2|D|Bx|Cx"
                                        << "Bx,Cx*";
    QTest::newRow("move up with gaps") << "click=Bx;ctrl=D"
                                       << "Shift+Up"
                                       << "Bx|A|.A1x|.A2|D|Cx"
                                       << "Bx,D*";
    QTest::newRow("move up blocked at the first") << "click=A;ctrl=Cx"
                                                  << "Shift+Up" << start << "A,Cx*";
    QTest::newRow("move up refused across levels") << "click=A2;ctrl=Bx"
                                                   << "Shift+Up" << start << "A2,Bx*";
    QTest::newRow("move with a descendant moves its ancestor") << "click=A;ctrl=A2;ctrl=Bx"
                                                               << "Shift+Down"
                                                               << "Cx|A|.A1x|.A2|Bx|D"
                                                               << "A,A2,Bx*";
    QTest::newRow("indent siblings") << "click=Bx;ctrl=Cx"
                                     << "Shift+Right"
                                     << "A|.A1x|.A2|.Bx|.Cx|D"
                                     << "Bx,Cx*";
    QTest::newRow("indent the first stays, the rest move") << "click=A;ctrl=Bx"
                                                           << "Shift+Right"
                                                           << "A|.A1x|.A2|.Bx|Cx|D"
                                                           << "A,Bx*";
    QTest::newRow("indent items of two levels") << "click=A2;ctrl=Cx"
                                                << "Shift+Right"
                                                << "A|.A1x|..A2|Bx|.Cx|D"
                                                << "A2,Cx*";
    QTest::newRow("outdent siblings keep their order") << "click=A1x;ctrl=A2"
                                                       << "Shift+Left"
                                                       << "A|A1x|A2|Bx|Cx|D"
                                                       << "A1x,A2*";
    QTest::newRow("outdent at the top changes nothing") << "click=Bx;ctrl=Cx"
                                                        << "Shift+Left" << start << "Bx,Cx*";
    QTest::newRow("delete toggle hides the rows") << "click=Bx;ctrl=Cx"
                                                  << "Del"
                                                  << "A|.A1x|.A2|Bx[d]|Cx[d]|D"
                                                  << "D*";
    QTest::newRow("delete toggle with deleted shown") << "showdeleted=1;click=Bx;ctrl=D"
                                                      << "Del"
                                                      << "A|.A1x|.A2|Bx[d]|Cx|D[d]"
                                                      << "Bx,D*";
    QTest::newRow("delete toggle of an item and its descendant") << "showdeleted=1;click=A;ctrl=A1x"
                                                                 << "Del"
                                                                 << "A[d]|.A1x|.A2|Bx|Cx|D"
                                                                 << "A,A1x*";
    QTest::newRow("check") << "click=A2;ctrl=D"
                           << "Space"
                           << "A|.A1x|.A2[x]|Bx|Cx|D[x]"
                           << "A2,D*";
    QTest::newRow("bold") << "click=A1x;ctrl=Cx"
                          << "Ctrl+B"
                          << "A|.A1x[b]|.A2|Bx|Cx[b]|D"
                          << "A1x,Cx*";
    QTest::newRow("bold carries a selected descendant") << "click=A;ctrl=A1x"
                                                        << "Ctrl+B"
                                                        << "A[b]|.A1x|.A2|Bx|Cx|D"
                                                        << "A,A1x*";
    QTest::newRow("colour") << "click=Bx;ctrl=D"
                            << "Ctrl+Q"
                            << "A|.A1x|.A2|Bx[c]|Cx|D[c]"
                            << "Bx,D*";
    QTest::newRow("purge") << "click=A1x;ctrl=Cx"
                           << "Ctrl+D"
                           << "A|.A2|Bx|D"
                           << "A*";
    // As with one item, the parent of the removed items is shown.
    QTest::newRow("purge an item and its descendant") << "click=A;ctrl=A2"
                                                      << "Ctrl+D"
                                                      << "Bx|Cx|D"
                                                      << "VedovoZovoVudo*";
    QTest::newRow("cut") << "click=A2;ctrl=D"
                         << "Ctrl+X"
                         << "A|.A1x|Bx|Cx"
                         << "A*";
    QTest::newRow("cut tree") << "click=Bx;ctrl=Cx"
                              << "Alt+X"
                              << "A|.A1x|.A2|D"
                              << "VedovoZovoVudo*";
    QTest::newRow("paste tree of several into the focused") << "click=Bx;ctrl=Cx;key=Alt+C;click=A2;ctrl=D"
                                                            << "Alt+V"
                                                            << "A|.A1x|.A2|Bx|Cx|D|.Bx|.Cx"
                                                            << "A2,D*";
    QTest::newRow("paste into the focused item") << "click=Bx;key=Ctrl+C;click=A2;ctrl=D"
                                                 << "Ctrl+V"
                                                 << "A|.A1x|.A2|Bx|Cx|D|.Bx"
                                                 << "A2,D*";
    QTest::newRow("filtered bold") << "filter=0;click=A1x;ctrl=Cx"
                                   << "Ctrl+B"
                                   << "A|.A1x[b]|.A2|Bx|Cx[b]|D"
                                   << "A1x,Cx*";
    QTest::newRow("filtered indent is refused") << "filter=0;click=Bx;ctrl=Cx"
                                                << "Shift+Right" << start << "Bx,Cx*";
    QTest::newRow("zoomed bold") << "click=A;key=Ctrl+PgUp;key=Ctrl+A"
                                 << "Ctrl+B"
                                 << "A|.A1x[b]|.A2[b]|Bx|Cx|D"
                                 << "A1x*,A2";
    QTest::newRow("zoomed outdent leaves the zoom") << "click=A;key=Ctrl+PgUp;click=A1x;ctrl=A2"
                                                    << "Shift+Left"
                                                    << "A|A1x|A2|Bx|Cx|D"
                                                    << "";
}

void TestMultiSelect::commandsActOnTheSelection() {
    QFETCH(QString, steps);
    QFETCH(QString, command);
    QFETCH(QString, shape);
    QFETCH(QString, selection);
    Window w(Outline(), "plan.xml", nullptr, Filters());
    QVERIFY(Run(w, steps));
    const QString shapeBefore = Shape(w);
    const QString selectionBefore = Selection(w);
    const int steps0 = w.doc->GetHistory()->StepCount();
    QVERIFY(Run(w, QStringLiteral("key=") + command));
    QCOMPARE(Shape(w), shape);
    QCOMPARE(Selection(w), selection);
    const bool changed = shape != shapeBefore;
    // A command on the selection is one step, or none when it changed nothing.
    QCOMPARE(w.doc->GetHistory()->StepCount(), steps0 + (changed ? 1 : 0));
    if (!changed) return;
    QVERIFY(w.view()->GetAction(cmdid::kUndo)->text().contains(w.doc->GetHistory()->UndoName()));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCoreApplication::processEvents();
    QCOMPARE(Shape(w), shapeBefore);
    QCOMPARE(Selection(w), selectionBefore);
    w.Key(QKeySequence(QStringLiteral("Ctrl+Y")));
    QCoreApplication::processEvents();
    QCOMPARE(Shape(w), shape);
    QCOMPARE(Selection(w), selection);
}

void TestMultiSelect::notePaneCountsTheSelection() {
    Window w(Outline(), "plan.xml", nullptr, Filters());
    QVERIFY(Run(w, "click=Bx"));
    w.note()->setPlainText(QStringLiteral("typed for Bx"));
    w.note()->document()->setModified(true);
    QVERIFY(Run(w, "ctrl=Cx;ctrl=D"));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("3 items selected"));
    QVERIFY(w.note()->isReadOnly());
    // What was typed before the selection grew is kept, and the count is never stored as a note.
    QCOMPARE(w.Item("Bx")->GetNote(), std::string("typed for Bx"));
    QVERIFY(Run(w, "ctrl=D;ctrl=Cx"));
    QCOMPARE(Selection(w), QStringLiteral("Bx*"));
    QCOMPARE(w.note()->toPlainText(), QStringLiteral("typed for Bx"));
    QVERIFY(!w.note()->isReadOnly());
    QVERIFY(Run(w, "key=Ctrl+A;click=D"));
    QVERIFY(w.note()->toPlainText().isEmpty());
    QCOMPARE(w.Item("D")->GetNote(), std::string());
    QCOMPARE(w.Item("Cx")->GetNote(), std::string());
    // In the note pane Ctrl+A selects the note's text, not the rows.
    w.note()->setFocus();
    QTest::keyClicks(w.note(), QStringLiteral("Dee"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+A")));
    QCOMPARE(w.note()->textCursor().selectedText(), QStringLiteral("Dee"));
    QCOMPARE(Selection(w), QStringLiteral("D*"));
}

void TestMultiSelect::readerHearsEverySelectedRow() {
    Window w(Outline(), "plan.xml", nullptr, Filters());
    QVERIFY(Run(w, "click=A2;ctrl=D"));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(w.ctrl());
    QVERIFY(tree && tree->tableInterface());
    QCOMPARE(tree->tableInterface()->selectedRowCount(), 2);
    QCOMPARE(tree->tableInterface()->selectedRows(), (QList<int>{w.RowOf("A2"), w.RowOf("D")}));
    QVERIFY(tree->tableInterface()->isRowSelected(w.RowOf("A2")));
    QVERIFY(!tree->tableInterface()->isRowSelected(w.RowOf("Bx")));
    QAccessibleInterface* cell = tree->tableInterface()->cellAt(w.RowOf("A2"), 0);
    QVERIFY(cell && cell->state().selected);
    QVERIFY(!cell->state().focused);
    QAccessibleInterface* focused = tree->tableInterface()->cellAt(w.RowOf("D"), 0);
    QVERIFY(focused && focused->state().selected && focused->state().focused);
}

void TestMultiSelect::aCellValueGoesToEverySelectedItem_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("priority") << "priority"
                              << "3";
    QTest::newRow("progress") << "progress"
                              << "40";
    QTest::newRow("due date") << "hhTargetTime"
                              << "01/02/2026";
    QTest::newRow("start date") << "hhStartTime"
                                << "12/24/2025";
}

void TestMultiSelect::aCellValueGoesToEverySelectedItem() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    Window w(Outline(), "plan.xml", nullptr, Filters());
    int index = 0;
    while (index < w.ctrl()->GetColumnCount() && w.ctrl()->GetColumnType(index) != column.toStdString())
        ++index;
    QVERIFY(index < w.ctrl()->GetColumnCount());
    const std::string type = column.toStdString();
    const std::string before(w.Item("Cx")->ItemValue(type));
    QVERIFY(Run(w, "click=A1x;ctrl=Bx;ctrl=D"));
    const int steps = w.doc->GetHistory()->StepCount();
    w.ctrl()->OnEndLabelEdit({static_cast<int>(TreeListEditorId::Combo), w.RowOf("Bx"), index, text.toStdString(), 0});
    QCoreApplication::processEvents();
    const std::string value(w.Item("Bx")->ItemValue(type));
    QVERIFY(value != before);
    for (const char* title : {"A1x", "D"})
        QCOMPARE(std::string(w.Item(title)->ItemValue(type)), value);
    // Items not selected keep theirs; the whole edit is one step.
    QCOMPARE(std::string(w.Item("Cx")->ItemValue(type)), before);
    QCOMPARE(w.doc->GetHistory()->StepCount(), steps + 1);
    QCOMPARE(Selection(w), QStringLiteral("A1x,Bx,D*"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCoreApplication::processEvents();
    for (const char* title : {"A1x", "Bx", "D"})
        QCOMPARE(std::string(w.Item(title)->ItemValue(type)), before);
}

void TestMultiSelect::checkingSeveralMovesRepeatingItemsOn() {
    const std::string outline = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" +
                                ItemXml("Daily", Attrs("no", R"(repeat="FREQ=DAILY")"),
                                        "<hhStartTime>0</hhStartTime><hhTargetTime>3849003600</hhTargetTime>"
                                        "<hhFinishTime>0</hhFinishTime><hhCreateTime>3849003600</hhCreateTime>") +
                                Plain("Once") + "</VedovoZovoVudo>";
    Window w(outline, "plan.xml", nullptr, Filters());
    QVERIFY(Run(w, "click=Once;ctrl=Daily;key=Space"));
    const COutlineItem* daily = w.Item("Daily");
    QVERIFY(!daily->IsChecked());
    QCOMPARE(daily->ItemValue("hhTargetTime"), std::string_view("3849090000"));
    QVERIFY(w.Item("Once")->IsChecked());
    QCOMPARE(w.doc->GetHistory()->UndoName(), QStringLiteral("Check"));
    QCOMPARE(w.doc->GetHistory()->StepCount(), 1);
}

void TestMultiSelect::copyPutsEverySelectedSubtreeOnTheClipboard() {
    Window w(Outline(), "plan.xml", nullptr, Filters());
    QVERIFY(Run(w, "click=A;ctrl=A2;ctrl=D;key=Ctrl+C"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A\n\tA1x\n\tA2\nD\n"));
    QVERIFY(Run(w, "click=Cx;key=Ctrl+V"));
    QCOMPARE(Shape(w), QStringLiteral("A|.A1x|.A2|Bx|Cx|.A|..A1x|..A2|.D|D"));
    // With notes: each selected item's text and note, in order.
    w.Item("A2")->SetNote("second note");
    QVERIFY(Run(w, "click=A2;ctrl=Bx;key=Ctrl+Alt+C"));
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.startsWith(QStringLiteral("A2\n")) && text.contains(QStringLiteral("second note")) &&
                 text.indexOf(QStringLiteral("second note")) < text.indexOf(QStringLiteral("Bx")),
             qPrintable(text));
}

void TestMultiSelect::selectionSurvivesHidingAndRemovingRows() {
    Window w(Outline(), "plan.xml", nullptr, Filters());
    // A filter keeps the selected rows it shows.
    QVERIFY(Run(w, "click=A2;ctrl=Bx;ctrl=Cx;filter=0"));
    QCOMPARE(Selection(w), QStringLiteral("Bx,Cx*"));
    QVERIFY(Run(w, "filter=-1"));
    QCOMPARE(Selection(w), QStringLiteral("Bx,Cx*"));
    // Collapsing a branch lets go of its hidden rows.
    QVERIFY(Run(w, "click=A;ctrl=A1x;ctrl=D"));
    QTest::mouseClick(
        w.ctrl()->viewport(), Qt::LeftButton, Qt::NoModifier,
        w.ctrl()->ExpandBox(w.ctrl()->GetNode(w.RowOf("A"))->level, w.ctrl()->RowRect(w.RowOf("A"))).center());
    QCoreApplication::processEvents();
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.A|.Bx|.Cx|.D"));
    QCOMPARE(Selection(w), QStringLiteral("A,D*"));
}

void TestMultiSelect::menusListTheSelectionKeys() {
    for (const int id : {cmdid::kSelectAll, cmdid::kExtendSelectionUp, cmdid::kExtendSelectionDown,
                         cmdid::kExtendSelectionToFirst, cmdid::kExtendSelectionToLast}) {
        const OutlineCommandRow* row = FindOutlineCommand(id);
        QVERIFY(row);
        QVERIFY(!row->step.IsStep());
        // No other command of the table has the key.
        for (const OutlineCommandRow& other : OutlineCommands())
            if (other.id != id)
                for (const QKeySequence& key : other.keys)
                    QVERIFY2(key != row->keys.Sequences().first(), qPrintable(other.menuText));
    }
}

void TestMultiSelect::aCellEditorKeepsCtrlA() {
    Window w(Outline(), "plan.xml", nullptr, Filters());
    QVERIFY(Run(w, "click=Bx"));
    QVERIFY(w.ctrl()->EditCell(w.RowOf("Bx"), /*position=*/0));
    auto* editor = qobject_cast<QLineEdit*>(w.ctrl()->ActiveEditor());
    QVERIFY(editor);
    editor->setFocus();
    editor->deselect();
    w.Key(QKeySequence(QStringLiteral("Ctrl+A")));
    QCOMPARE(editor->selectedText(), QStringLiteral("Bx"));
    QCOMPARE(w.ctrl()->SelectedCount(), 1);
}

QTEST_MAIN(TestMultiSelect)
#include "test_multiselect.moc"
