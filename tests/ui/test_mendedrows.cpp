// Rows mended after a command, an undo or a redo are the rows a build of all of them would make: nodes, rows,
// expansion, check states, texts, selection, scroll position and the note pane, under every display state.
#include "outlinefixture.h"
#include "readerfixture.h"

#include "outline/documenthistory.h"

#include <QAccessible>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

using namespace outlinetest;

namespace {

// An item with its marks: c checked, d deleted, e expanded.
std::string Item(const std::string& title, const std::string& marks = "", const std::string& children = "") {
    const auto mark = [&marks](char c, const char* on, const char* off) {
        return marks.find(c) != std::string::npos ? on : off;
    };
    const std::string attrs =
        std::string(R"(dispBold="no" dispColour="255" autoNumber="1" dirtyPosition="0" dirtyContent="0" )") +
        R"(progress="0" uniqueID="0" priority="0" checked=")" + mark('c', "yes", "no") + R"(" deleted=")" +
        mark('d', "1", "0") + R"(" expanded=")" + mark('e', "yes", "no") + "\"";
    return ItemXml(title, attrs, Dates() + children);
}

// Root
//   A          expanded
//     A1
//     A2       checked, expanded in the file (a load keeps one level open: collapsed)
//       A2a
//       A2b
//     A3       deleted
//   B          collapsed
//     B1
//     B2       expanded (under a collapsed parent)
//       B2a
//   C          expanded, with a note
//     C1       expanded
//       C1a
//     C2
//   D
//   E          deleted, expanded
//     E1
std::string Outline() {
    const std::string a =
        Item("A", "e", Item("A1") + Item("A2", "ce", Item("A2a") + Item("A2b")) + Item("A3", "d"));
    const std::string b = Item("B", "", Item("B1") + Item("B2", "e", Item("B2a")));
    const std::string c = Item("C", "e", "<note>C note</note>" + Item("C1", "e", Item("C1a")) + Item("C2"));
    const std::string e = Item("E", "de", Item("E1"));
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" + a + b + c + Item("D") + e +
           "</VedovoZovoVudo>";
}

std::string Filters() {
    return "<?xml version='1.0' encoding='utf-8'?><filter name=\"Root Filter, do not edit\">"
           R"(<filter name="Ones" isListed="1" logic="-" attr="item" condition="contains" value="1"/>)"
           "</filter>";
}

// Everything a build of all rows decides, in one text: every node of the forest in pre-order down to the
// collapsed ones (its item's title, level, expansion, row, whether it has children and, for shown nodes, check
// state and cell texts), the selection, the scroll position and the note pane. What lies below a collapsed node
// is decided when it is shown (a build leaves it pending); ExpandEverything shows it.
QStringList State(Window& w) {
    COutlineCtrl* ctrl = w.ctrl();
    QStringList lines;
    for (const auto& root : ctrl->GetRoots()) {
        WalkPreOrder(*root, [&](CTreeListNode& node) {
            const COutlineItem* item = COutlineCtrl::ItemOf(&node);
            QString line = QStringLiteral("%1%2 c%3 r%4 n%5")
                               .arg(QString(node.level, QLatin1Char('.')))
                               .arg(QString::fromStdString(item ? item->GetTitle() : "?"))
                               .arg(node.collapsed)
                               .arg(node.rowIndex)
                               .arg(node.collapsed ? int(node.HasChildren()) : int(node.children.size()));
            if (node.rowIndex >= 0) {
                line += QStringLiteral(" k%1").arg(ctrl->GetCheck(node.rowIndex));
                for (int column = 0; column < ctrl->GetColumnCount(); ++column)
                    line += QLatin1Char('|') + ctrl->ReadCellText(node.rowIndex, column);
            }
            lines << line;
            return node.collapsed ? WalkStep::kSkipChildren : WalkStep::kContinue;
        });
    }
    lines << QStringLiteral("rows %1 selected %2 top %3").arg(ctrl->GetItemCount()).arg(ctrl->GetSelectedIndex())
                 .arg(ctrl->verticalScrollBar()->value());
    const COutlineItem* note = ctrl->GetNoteItem();
    lines << QStringLiteral("note %1: %2")
                 .arg(QString::fromStdString(note ? note->GetTitle() : "none"), w.note()->toPlainText());
    return lines;
}

// The state, and the state after every row was built again from the items; they must be equal.
std::pair<QStringList, QStringList> MendedAndRebuilt(Window& w) {
    const QStringList mended = State(w);
    // Without nodes there is nothing to keep: every row is built anew from the items.
    w.ctrl()->DeleteAllNodes();
    w.ctrl()->SetNeedsReload(true);
    w.view()->OnDraw();
    return {mended, State(w)};
}

// Every branch below the top row opened as Expand All opens it, so that the nodes kept under collapsed rows are
// compared too.
void ExpandEverything(Window& w) {
    w.ctrl()->SelectRow(0);
    w.ctrl()->ShowNote(COutlineCtrl::ItemOf(w.ctrl()->GetNode(0)));
    QVERIFY(w.view()->RunCommand(cmdid::kExpandAll));
}

// What the test does to the outline, on the row of one item.
struct Action {
    const char* name;
    const char* row;
    std::function<bool(Window&)> run;
};

bool Command(Window& w, int id) {
    return w.view()->RunCommand(id);
}

std::vector<Action> Actions() {
    const auto command = [](int id) { return [id](Window& w) { return Command(w, id); }; };
    return {
        {"Move Down", "A1", command(cmdid::kMoveDown)},
        {"Move Up", "C", command(cmdid::kMoveUp)},
        {"Move Down a collapsed branch", "B", command(cmdid::kMoveDown)},
        {"Indent", "D", command(cmdid::kIndent)},
        {"Outdent", "C1", command(cmdid::kOutdent)},
        {"Indent under a collapsed branch", "C", command(cmdid::kIndent)},
        {"New Sibling", "A2", command(cmdid::kNewSibling)},
        {"New Child of a leaf", "C2", command(cmdid::kNewChild)},
        {"New Child of a collapsed branch", "B", command(cmdid::kNewChild)},
        {"Delete", "A1", command(cmdid::kDelete)},
        {"Bold", "C", command(cmdid::kBold)},
        {"Purge Item", "A2", command(cmdid::kPurgeItem)},
        {"Cut", "C1", command(cmdid::kCut)},
        {"Paste", "A",
         [](Window& w) {
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted 1\n\tpasted 1a\npasted 2\n"));
             return Command(w, cmdid::kPaste);
         }},
        {"Paste Tree", "D",
         [](Window& w) {
             if (!Command(w, cmdid::kCopyTree)) return false;
             w.Click("D");
             return Command(w, cmdid::kPasteTree);
         }},
        {"Check", "A1",
         [](Window& w) {
             QTest::keyClick(w.ctrl(), Qt::Key_Space);
             QApplication::processEvents();
             return true;
         }},
        {"Cell edit", "C2",
         [](Window& w) {
             const int row = w.RowOf("C2");
             if (!w.ctrl()->OpenLabelEditor(row, 0)) return false;
             QTest::keyClick(w.ctrl()->ActiveEditor(), Qt::Key_End);
             QTest::keyClicks(w.ctrl()->ActiveEditor(), QStringLiteral(" typed"));
             w.ctrl()->EndEditing();
             return true;
         }},
    };
}

// The display states the actions run under.
struct Showing {
    const char* name;
    std::function<void(Window&)> set;
};

std::vector<Showing> Showings() {
    return {
        {"plain", [](Window&) {}},
        {"deleted shown", [](Window& w) { w.view()->OnShowDeleted(true); }},
        {"checked hidden", [](Window& w) { w.view()->OnShowChecked(false); }},
        {"deleted shown, checked hidden",
         [](Window& w) {
             w.view()->OnShowDeleted(true);
             w.view()->OnShowChecked(false);
         }},
        {"filtered", [](Window& w) { w.view()->OnSetFilter(w.config->FindListedFilter("Ones")); }},
        {"zoomed",
         [](Window& w) {
             w.Click("C");
             Command(w, cmdid::kZoomIn);
         }},
    };
}

} // namespace

class TestMendedRows : public QObject {
    Q_OBJECT

private slots:
    void mendedRowsAreTheRebuiltRows_data();
    void mendedRowsAreTheRebuiltRows();
    void scrolledListEndsAsARebuildLeavesIt();
    void mendedRowsAreAnnouncedByRange();
};

void TestMendedRows::mendedRowsAreTheRebuiltRows_data() {
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("action");
    const std::vector<Showing> displays = Showings();
    const std::vector<Action> actions = Actions();
    for (std::size_t d = 0; d < displays.size(); ++d)
        for (std::size_t a = 0; a < actions.size(); ++a)
            QTest::addRow("%s: %s", displays[d].name, actions[a].name) << int(d) << int(a);
}

void TestMendedRows::mendedRowsAreTheRebuiltRows() {
    QFETCH(int, display);
    QFETCH(int, action);
    Window w(Outline(), "mend.xml", nullptr, Filters());
    Showings()[static_cast<std::size_t>(display)].set(w);
    {
        // The display state itself reshapes the rows in place; they are the rows a build makes.
        const auto [mended, rebuilt] = MendedAndRebuilt(w);
        QCOMPARE(mended, rebuilt);
    }
    const Action act = Actions()[static_cast<std::size_t>(action)];
    if (!w.Click(act.row)) QSKIP("the row is not shown in this display state");
    // A scroll position that a build would not keep, so that the mended rows must end where a build leaves them.
    w.ctrl()->verticalScrollBar()->setValue(w.ctrl()->verticalScrollBar()->maximum());
    if (!act.run(w)) QSKIP("the command is not possible in this display state");
    auto [mended, rebuilt] = MendedAndRebuilt(w);
    QCOMPARE(mended, rebuilt);
    CDocumentHistory* history = w.doc->GetHistory();
    if (!history->CanUndo()) return;
    QVERIFY(Command(w, cmdid::kUndo));
    std::tie(mended, rebuilt) = MendedAndRebuilt(w);
    QCOMPARE(mended, rebuilt);
    QVERIFY(Command(w, cmdid::kRedo));
    std::tie(mended, rebuilt) = MendedAndRebuilt(w);
    QCOMPARE(mended, rebuilt);
    // The branches that stayed collapsed throughout hold what a build shows once they open.
    ExpandEverything(w);
    std::tie(mended, rebuilt) = MendedAndRebuilt(w);
    QCOMPARE(mended, rebuilt);
}

void TestMendedRows::scrolledListEndsAsARebuildLeavesIt() {
    // Enough siblings that the list scrolls; the command acts on one near the end.
    std::string items;
    for (int i = 0; i < 200; ++i)
        items += Item("item " + std::to_string(i));
    Window w("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" + items + "</VedovoZovoVudo>");
    QVERIFY(w.Click("item 150"));
    QVERIFY(w.ctrl()->GetTopIndex() > 0);
    QVERIFY(Command(w, cmdid::kMoveUp));
    const auto [mended, rebuilt] = MendedAndRebuilt(w);
    QCOMPARE(mended, rebuilt);
    QCOMPARE(w.ctrl()->GetRowLabel(w.ctrl()->GetSelectedIndex()), std::string("item 150"));
}

namespace {

// The table-model events a screen reader is sent, as "kind first-last".
QStringList g_events;

void RecordEvent(QAccessibleEvent* event) {
    if (event->type() != QAccessible::TableModelChanged) return;
    const auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
    const char* kind = change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted  ? "inserted"
                       : change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved ? "removed"
                       : change->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset  ? "reset"
                                                                                                    : "other";
    g_events << QStringLiteral("%1 %2-%3").arg(kind).arg(change->firstRow()).arg(change->lastRow());
}

} // namespace

void TestMendedRows::mendedRowsAreAnnouncedByRange() {
    Window w(Outline(), "mend.xml", nullptr, Filters());
    QAccessible::installUpdateHandler(RecordEvent);
    QVERIFY(SetReaderActive(true));
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.A|..A1|..A2|.B|.C|..C1|..C2|.D"));
    QVERIFY(w.Click("A1"));
    g_events.clear();
    QVERIFY(Command(w, cmdid::kMoveDown));
    // A1 and A2 trade places: A2's row leaves row 3 and arrives at row 2, and no other row is told of.
    QCOMPARE(g_events, QStringList({"removed 3-3", "inserted 2-2"}));
    g_events.clear();
    QVERIFY(w.Click("C1"));
    QVERIFY(Command(w, cmdid::kPurgeItem));
    QCOMPARE(g_events, QStringList({"removed 6-6"}));
    g_events.clear();
    QVERIFY(Command(w, cmdid::kUndo));
    QCOMPARE(g_events, QStringList({"inserted 6-6"}));
    // A command that changes every row's place is still one reset.
    g_events.clear();
    w.view()->OnShowDeleted(true);
    // (the in-place reshape of all rows below the top row)
    QCOMPARE(g_events, QStringList({"reset -1--1"}));
    QAccessible::installUpdateHandler(nullptr);
    QVERIFY(SetReaderActive(false));
}

QTEST_MAIN(TestMendedRows)
#include "test_mendedrows.moc"
