// The tree-list control as a screen reader reaches it inside the process: rows, cells, headers, states and the
// events that follow each change.
#include "treelistfixture.h"

#include "appfixture.h"
#include "outlinefixture.h"
#include "readerfixture.h"

#include "app/filterbar.h"
#include "dialogs/filterlistctrl.h"
#include "dialogs/filtersdlg.h"
#include "treelist/colourpopup.h"
#include "treelist/treelistaccessible.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// What one event said, copied out of the event while it exists.
struct Heard {
    QAccessible::Event type;
    int child;
    int change; // QAccessibleTableModelChangeEvent::ModelChangeType, or -1
    int firstRow;
    int lastRow;
    QAccessible::State states;
    const QObject* object;
};

std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
}

void Record(QAccessibleEvent* e) {
    Heard h{e->type(), e->child(), -1, -1, -1, {}, e->object()};
    if (e->type() == QAccessible::TableModelChanged) {
        const auto* m = static_cast<QAccessibleTableModelChangeEvent*>(e);
        h.change = m->modelChangeType();
        h.firstRow = m->firstRow();
        h.lastRow = m->lastRow();
    } else if (e->type() == QAccessible::StateChanged) {
        h.states = static_cast<QAccessibleStateChangeEvent*>(e)->changedStates();
    }
    Log().push_back(h);
}

int CountOf(QAccessible::Event type, int change = -1) {
    int n = 0;
    for (const Heard& h : Log())
        n += h.type == type && (change < 0 || h.change == change) ? 1 : 0;
    return n;
}

const Heard* Find(QAccessible::Event type) {
    for (const Heard& h : Log())
        if (h.type == type) return &h;
    return nullptr;
}

} // namespace

class TestTreeListAccessible : public SampleTreeTest {
    Q_OBJECT

    QAccessibleInterface* Tree() { return QAccessible::queryAccessibleInterface(m_ctrl.get()); }

private slots:
    void initTestCase() {
        // The handler hears what a reader would.
        QAccessible::installUpdateHandler(Record);
        QVERIFY(SetReaderActive(true));
    }
    void init() {
        QVERIFY(MakeShownSample());
        Log().clear();
    }
    void cleanup() {
        m_ctrl.reset();
        m_f.reset();
        SetReaderActive(true);
    }

    void treeHasOneChildPerShownRow();
    void rowNameLevelAndStates_data();
    void rowNameLevelAndStates();
    void cellsAndHeaders();
    void selectionAndFocusStates();
    void severalSelectedRowsAreTold();
    void keyMoveTellsSelectionAndFocus();
    void expandAndCollapseTellStateAndRows_data();
    void expandAndCollapseTellStateAndRows();
    void checkTellsState_data();
    void checkTellsState();
    void rebuildTellsOneReset();
    void rowsAreMadeOnRequestAndLetGo();
    void heldRowsNeverKeepAStaleIndex_data();
    void heldRowsNeverKeepAStaleIndex();
    void rowsMendedInPlaceAreTold();
    void outlineRefreshTellsOneReset();
    void everyControlOfTheWindowHasAName();
    void filtersListIsATreeTable();
    void colourPopupIsATableOfNamedColours_data();
    void colourPopupIsATableOfNamedColours();
};

void TestTreeListAccessible::treeHasOneChildPerShownRow() {
    QAccessibleInterface* tree = Tree();
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    QVERIFY(tree->tableInterface());
    QCOMPARE(tree->childCount(), 6);
    QCOMPARE(tree->tableInterface()->rowCount(), 6);
    QCOMPARE(tree->tableInterface()->columnCount(), 4);
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* row = tree->child(i);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::TreeItem);
        QCOMPARE(row->parent(), tree);
        QCOMPARE(tree->indexOfChild(row), i);
    }
    QVERIFY(!tree->child(6));
    m_ctrl->CollapseNode((*m_f)["A"]);
    QCOMPARE(tree->childCount(), 4);
    QCOMPARE(tree->child(2)->text(QAccessible::Name), QStringLiteral("B"));
}

void TestTreeListAccessible::rowNameLevelAndStates_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("expandable");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("checked");
    QTest::newRow("top") << 0 << "Top"
                         << "level 1" << true << true << false;
    QTest::newRow("expanded branch") << 1 << "A"
                                     << "level 2" << true << true << false;
    QTest::newRow("leaf, checked") << 2 << "A1"
                                   << "level 3" << false << false << true;
    QTest::newRow("collapsed branch") << 3 << "A2"
                                      << "level 3" << true << false << false;
    QTest::newRow("collapsed root child") << 5 << "C"
                                          << "level 2" << true << false << false;
}

void TestTreeListAccessible::rowNameLevelAndStates() {
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, level);
    QFETCH(bool, expandable);
    QFETCH(bool, expanded);
    QFETCH(bool, checked);
    m_ctrl->SetCheck(2, true);
    QAccessibleInterface* r = Tree()->child(row);
    QVERIFY(r);
    QCOMPARE(r->text(QAccessible::Name), name);
    QCOMPARE(r->text(QAccessible::Description), level);
    QCOMPARE(Tree()->tableInterface()->rowDescription(row), level);
    const QAccessible::State s = r->state();
    QCOMPARE(bool(s.expandable), expandable);
    QCOMPARE(bool(s.expanded), expanded);
    QCOMPARE(bool(s.collapsed), expandable && !expanded);
    QVERIFY(s.checkable);
    QCOMPARE(bool(s.checked), checked);
}

void TestTreeListAccessible::cellsAndHeaders() {
    (*m_f)["B"]->row->SetText(1, "3");
    (*m_f)["B"]->row->SetText(3, "home, work");
    QAccessibleTableInterface* table = Tree()->tableInterface();
    const QStringList expected{"B", "3", "-", "home, work"};
    const QStringList headers{"item", "priority", "Due", "tags"};
    QAccessibleInterface* row = Tree()->child(4);
    QCOMPARE(row->childCount(), 4);
    for (int c = 0; c < 4; ++c) {
        QAccessibleInterface* cell = table->cellAt(4, c);
        QVERIFY(cell);
        QCOMPARE(cell, row->child(c));
        QCOMPARE(cell->parent(), row);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), expected[c]);
        QAccessibleTableCellInterface* ci = cell->tableCellInterface();
        QVERIFY(ci);
        QCOMPARE(ci->rowIndex(), 4);
        QCOMPARE(ci->columnIndex(), c);
        QCOMPARE(ci->table(), Tree());
        const QList<QAccessibleInterface*> header = ci->columnHeaderCells();
        QCOMPARE(header.size(), 1);
        QCOMPARE(header.front()->role(), QAccessible::ColumnHeader);
        QCOMPARE(header.front()->text(QAccessible::Name), headers[c]);
        QCOMPARE(table->columnDescription(c), headers[c]);
    }
    // Cells follow the header's order on screen, not the order the columns were made in.
    m_ctrl->Header()->moveSection(m_ctrl->Header()->visualIndex(3), 1);
    QCOMPARE(table->columnDescription(1), QStringLiteral("tags"));
    QCOMPARE(table->cellAt(4, 1)->text(QAccessible::Name), QStringLiteral("home, work"));
}

void TestTreeListAccessible::selectionAndFocusStates() {
    m_ctrl->SelectRow(3);
    QVERIFY(m_ctrl->hasFocus());
    QAccessibleInterface* tree = Tree();
    QVERIFY(tree->child(3)->state().selected);
    QVERIFY(tree->child(3)->state().focused);
    QVERIFY(!tree->child(2)->state().selected);
    QCOMPARE(tree->tableInterface()->selectedRows(), QList<int>{3});
    QCOMPARE(tree->focusChild(), tree->tableInterface()->cellAt(3, 0));
    // A reader may select a row itself.
    QVERIFY(tree->tableInterface()->selectRow(1));
    QCOMPARE(m_ctrl->GetSelectedIndex(), 1);
}

void TestTreeListAccessible::keyMoveTellsSelectionAndFocus() {
    m_ctrl->SelectRow(2);
    Log().clear();
    QTest::keyClick(m_ctrl.get(), Qt::Key_Down);
    QCOMPARE(m_ctrl->GetSelectedIndex(), 3);
    const Heard* selection = Find(QAccessible::Selection);
    const Heard* focus = Find(QAccessible::Focus);
    QVERIFY(selection);
    QVERIFY(focus);
    QCOMPARE(selection->child, 3);
    QCOMPARE(focus->child, 3);
    QCOMPARE(focus->object, m_ctrl.get());
    // Reselecting the row it is on says nothing.
    Log().clear();
    m_ctrl->SelectRow(3);
    QCOMPARE(CountOf(QAccessible::Selection), 0);
}

void TestTreeListAccessible::severalSelectedRowsAreTold() {
    QVERIFY(m_ctrl->GetItemCount() >= 5);
    m_ctrl->SelectRow(1);
    Log().clear();
    m_ctrl->ToggleRowSelection(3);
    const Heard* added = Find(QAccessible::SelectionAdd);
    QVERIFY(added);
    QCOMPARE(added->child, 3);
    QAccessibleTableInterface* table = Tree()->tableInterface();
    QCOMPARE(table->selectedRows(), (QList<int>{1, 3}));
    QVERIFY(table->cellAt(1, 0)->state().selected);
    QVERIFY(!table->cellAt(2, 0)->state().selected);
    Log().clear();
    m_ctrl->ToggleRowSelection(1);
    const Heard* removed = Find(QAccessible::SelectionRemove);
    QVERIFY(removed);
    QCOMPARE(removed->child, 1);
    QCOMPARE(table->selectedRows(), (QList<int>{3}));
    // A range is told once, as a change within the table, with the focused row.
    Log().clear();
    m_ctrl->SelectRangeTo(4);
    QCOMPARE(CountOf(QAccessible::SelectionWithin), 1);
    QCOMPARE(table->selectedRowCount(), 2);
    QCOMPARE(Find(QAccessible::Selection)->child, 4);
}

void TestTreeListAccessible::expandAndCollapseTellStateAndRows_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("expand A2") << "A2" << true << int(QAccessibleTableModelChangeEvent::RowsInserted) << 4 << 4 << 7;
    QTest::newRow("collapse A") << "A" << false << int(QAccessibleTableModelChangeEvent::RowsRemoved) << 2 << 3 << 4;
}

void TestTreeListAccessible::expandAndCollapseTellStateAndRows() {
    QFETCH(QString, node);
    QFETCH(bool, expand);
    QFETCH(int, change);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, rowsAfter);
    CTreeListNode* n = (*m_f)[node.toStdString()];
    QAccessibleInterface* tree = Tree();
    // Interfaces a reader holds for the rows below must follow them.
    QAccessibleInterface* b = tree->child(4);
    if (expand)
        m_ctrl->ExpandNode(n, n->rowIndex, false);
    else
        m_ctrl->CollapseNode(n);
    QCOMPARE(tree->childCount(), rowsAfter);
    QCOMPARE(CountOf(QAccessible::TableModelChanged), 1);
    const Heard* model = Find(QAccessible::TableModelChanged);
    QCOMPARE(model->change, change);
    QCOMPARE(model->firstRow, first);
    QCOMPARE(model->lastRow, last);
    const Heard* state = Find(QAccessible::StateChanged);
    QVERIFY(state);
    QCOMPARE(state->child, n->rowIndex);
    QVERIFY(state->states.expanded && state->states.collapsed);
    QCOMPARE(bool(tree->child(n->rowIndex)->state().expanded), expand);
    QCOMPARE(b->text(QAccessible::Name), QStringLiteral("B"));
    QCOMPARE(tree->indexOfChild(b), (*m_f)["B"]->rowIndex);
}

void TestTreeListAccessible::checkTellsState_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("space") << true;
    QTest::newRow("SetCheck") << false;
}

void TestTreeListAccessible::checkTellsState() {
    QFETCH(bool, byKey);
    m_ctrl->SelectRow(4);
    Log().clear();
    if (byKey)
        QTest::keyClick(m_ctrl.get(), Qt::Key_Space);
    else
        m_ctrl->SetCheck(4, true);
    QVERIFY(m_ctrl->GetCheck(4));
    const Heard* state = Find(QAccessible::StateChanged);
    QVERIFY(state);
    QCOMPARE(state->child, 4);
    QVERIFY(state->states.checked);
    QVERIFY(Tree()->child(4)->state().checked);
}

void TestTreeListAccessible::rebuildTellsOneReset() {
    m_ctrl->SelectRow(1);
    QAccessibleInterface* tree = Tree();
    QVERIFY(tree->child(5));
    Log().clear();
    {
        const CTreeListCtrl::RowsRebuild rebuild(*m_ctrl);
        m_ctrl->DeleteAllNodes();
        CTreeListNode* top = m_ctrl->AddRootNode(MakeRow("New top"));
        for (int i = 0; i < 500; ++i)
            m_ctrl->InsertNode(top, MakeRow("row " + std::to_string(i)), /*show=*/true, CTreeListCtrl::kAppend);
        m_ctrl->SelectRow(2);
        QCOMPARE(Log().size(), 0u);
    }
    QCOMPARE(CountOf(QAccessible::TableModelChanged), 1);
    QCOMPARE(CountOf(QAccessible::TableModelChanged, QAccessibleTableModelChangeEvent::ModelReset), 1);
    QCOMPARE(CountOf(QAccessible::Selection), 1);
    QCOMPARE(tree->childCount(), 501);
    QCOMPARE(tree->child(5)->text(QAccessible::Name), QStringLiteral("row 4"));
}

void TestTreeListAccessible::rowsAreMadeOnRequestAndLetGo() {
    // Without a reader nothing is told and nothing is made, whatever the rows go through.
    QVERIFY(SetReaderActive(false));
    m_ctrl = std::make_unique<TestTreeList>();
    m_f = std::make_unique<SampleForest>(*m_ctrl);
    QVERIFY(ShowActive(*m_ctrl));
    m_ctrl->ExpandNode((*m_f)["A2"], (*m_f)["A2"]->rowIndex, false);
    m_ctrl->SelectRow(2);
    m_ctrl->CollapseNode((*m_f)["A2"]);
    QVERIFY(SetReaderActive(true));
    QCOMPARE(Log().size(), 0u);
    auto* tree = static_cast<CTreeListAccessible*>(Tree());
    QCOMPARE(tree->LiveRowCount(), 0);
    // Rows asked for are made once; rows that go are let go with them.
    QAccessibleInterface* a1 = tree->child(2);
    const QAccessible::Id a1Id = QAccessible::uniqueId(a1);
    QVERIFY(tree->child(4));
    QCOMPARE(tree->LiveRowCount(), 2);
    QCOMPARE(tree->child(2), a1);
    m_ctrl->CollapseNode((*m_f)["A"]);
    QVERIFY(!QAccessible::accessibleInterface(a1Id));
    // B, moved up, and A, which the collapse event named.
    QCOMPARE(tree->LiveRowCount(), 2);
    m_ctrl->RemoveNode((*m_f)["B"], /*destroy=*/true);
    QCOMPARE(tree->LiveRowCount(), 1);
    m_ctrl->DeleteAllNodes();
    QCOMPARE(tree->LiveRowCount(), 0);
}

void TestTreeListAccessible::heldRowsNeverKeepAStaleIndex_data() {
    // Rows change while a reader holds interfaces of the rows below: told (reader listening), untold (no reader
    // listening at the time) or in the middle of a rebuild that a query reaches before it ends.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("listening");
    for (const bool listening : {true, false}) {
        const char* how = listening ? ", told" : ", untold";
        for (const char* change :
             {"remove A1", "collapse A", "expand A2", "insert before A", "move C first", "column", "rebuild"})
            QTest::newRow(qPrintable(QString::fromLatin1(change) + QString::fromLatin1(how)))
                << QString::fromLatin1(change) << listening;
    }
}

void TestTreeListAccessible::heldRowsNeverKeepAStaleIndex() {
    QFETCH(QString, change);
    QFETCH(bool, listening);
    QAccessibleInterface* tree = Tree();
    // A reader holds interfaces by id; B and C sit below every change.
    const QAccessible::Id b = QAccessible::uniqueId(tree->child(4));
    const QAccessible::Id c = QAccessible::uniqueId(tree->child(5));
    const QAccessible::Id bCell = QAccessible::uniqueId(tree->tableInterface()->cellAt(4, 0));
    const std::pair<QAccessible::Id, const char*> held[] = {{b, "B"}, {c, "C"}, {bCell, "B"}};
    const auto CheckHeld = [&] {
        // A held interface is gone, says it is no longer valid, or still stands for its row where it is now.
        for (const auto& [id, name] : held) {
            QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
            if (!iface || iface->state().invalid) continue;
            QCOMPARE(iface->text(QAccessible::Name), QString::fromLatin1(name));
            const int row = (*m_f)[name]->rowIndex;
            if (iface->role() == QAccessible::Cell)
                QCOMPARE(iface->tableCellInterface()->rowIndex(), row);
            else
                QCOMPARE(tree->indexOfChild(iface), row);
        }
    };
    QVERIFY(SetReaderActive(listening));
    if (change == "remove A1") {
        m_ctrl->RemoveNode((*m_f)["A1"], /*destroy=*/true);
    } else if (change == "collapse A") {
        m_ctrl->CollapseNode((*m_f)["A"]);
    } else if (change == "expand A2") {
        m_ctrl->ExpandNode((*m_f)["A2"], (*m_f)["A2"]->rowIndex, false);
    } else if (change == "insert before A") {
        m_ctrl->InsertNode((*m_f)["A"], MakeRow("New"), /*show=*/true, CTreeListCtrl::kInsertBefore);
    } else if (change == "move C first") {
        // C leaves its place below B and comes back above A, moving every row between.
        QVERIFY(m_ctrl->MoveChildNode((*m_f)["Top"], 2, 0));
    } else if (change == "column") {
        m_ctrl->InsertColumn(1, QStringLiteral("progress"), 50);
    } else {
        const CTreeListCtrl::RowsRebuild rebuild(*m_ctrl);
        m_ctrl->RemoveNode((*m_f)["A1"], /*destroy=*/true);
        // Inside the rebuild nothing is told yet, but what is held or asked for already fits the rows.
        CheckHeld();
        QCOMPARE(Tree()->child(3)->text(QAccessible::Name), QStringLiteral("B"));
        m_ctrl->InsertNode((*m_f)["A"], MakeRow("New"), /*show=*/true, CTreeListCtrl::kInsertBefore);
    }
    QVERIFY(SetReaderActive(true));
    CheckHeld();
    // Asked again, the tree answers with the rows as they are.
    for (const char* name : {"A", "B", "C"}) {
        const int row = (*m_f)[name]->rowIndex;
        QCOMPARE(tree->child(row)->text(QAccessible::Name), QString::fromLatin1(name));
        QCOMPARE(tree->tableInterface()->cellAt(row, 0)->text(QAccessible::Name), QString::fromLatin1(name));
    }
}

void TestTreeListAccessible::rowsMendedInPlaceAreTold() {
    auto* tree = static_cast<CTreeListAccessible*>(Tree());
    const QAccessible::Id a1 = QAccessible::uniqueId(tree->child(2));
    const QAccessible::Id a2 = QAccessible::uniqueId(tree->child(3));
    const QAccessible::Id b = QAccessible::uniqueId(tree->child(4));
    const QAccessible::Id top = QAccessible::uniqueId(tree->child(0));
    Log().clear();
    // Two rows inserted at 3: A2 and B move down by two; the rows above stay.
    m_ctrl->AnnounceRowsChange(CTreeListCtrl::RowsChange::kInserted, 3, 2);
    QCOMPARE(CountOf(QAccessible::TableModelChanged, QAccessibleTableModelChangeEvent::RowsInserted), 1);
    const Heard* inserted = Find(QAccessible::TableModelChanged);
    QCOMPARE(inserted->firstRow, 3);
    QCOMPARE(inserted->lastRow, 4);
    QCOMPARE(static_cast<CTreeListRowAccessible*>(QAccessible::accessibleInterface(a2))->RowIndex(), 5);
    QCOMPARE(static_cast<CTreeListRowAccessible*>(QAccessible::accessibleInterface(b))->RowIndex(), 6);
    QCOMPARE(static_cast<CTreeListRowAccessible*>(QAccessible::accessibleInterface(a1))->RowIndex(), 2);
    // The same two rows removed again: the rows after them move back, rows inside the range are let go.
    QVERIFY(tree->child(3));
    const QAccessible::Id inside = QAccessible::uniqueId(tree->child(3));
    Log().clear();
    m_ctrl->AnnounceRowsChange(CTreeListCtrl::RowsChange::kRemoved, 3, 2);
    const Heard* removed = Find(QAccessible::TableModelChanged);
    QVERIFY(removed);
    QCOMPARE(removed->change, int(QAccessibleTableModelChangeEvent::RowsRemoved));
    QCOMPARE(removed->firstRow, 3);
    QCOMPARE(removed->lastRow, 4);
    QVERIFY(!QAccessible::accessibleInterface(inside));
    QCOMPARE(tree->child(3)->text(QAccessible::Name), QStringLiteral("A2"));
    QCOMPARE(QAccessible::uniqueId(tree->child(3)), a2);
    QCOMPARE(QAccessible::uniqueId(tree->child(4)), b);
    QCOMPARE(QAccessible::uniqueId(tree->child(0)), top);
    // Nothing is sent for an empty range, nor while no reader listens; the latter counts as untold.
    Log().clear();
    m_ctrl->AnnounceRowsChange(CTreeListCtrl::RowsChange::kInserted, 3, 0);
    const std::uint64_t untold = m_ctrl->UntoldRowChanges();
    QVERIFY(SetReaderActive(false));
    m_ctrl->AnnounceRowsChange(CTreeListCtrl::RowsChange::kRemoved, 0, 1);
    QVERIFY(SetReaderActive(true));
    QCOMPARE(Log().size(), 0u);
    QCOMPARE(m_ctrl->UntoldRowChanges(), untold + 1);
    QVERIFY(!tree->KnowsRows());
    QVERIFY(tree->child(4));
    QVERIFY(tree->KnowsRows());
    QVERIFY(!QAccessible::accessibleInterface(b));
}

void TestTreeListAccessible::outlineRefreshTellsOneReset() {
    outlinetest::Window w;
    COutlineCtrl* ctrl = w.ctrl();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(ctrl);
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    QCOMPARE(tree->childCount(), ctrl->GetItemCount());
    const int alpha = w.RowOf("Alpha");
    QVERIFY(alpha > 0);
    QCOMPARE(tree->child(alpha)->text(QAccessible::Name), QStringLiteral("Alpha"));
    QAccessibleTableInterface* table = tree->tableInterface();
    QCOMPARE(table->columnDescription(0), ctrl->GetColumnTitle(ctrl->ColumnAtPosition(0)));
    const int before = ctrl->GetItemCount();
    Log().clear();
    // Hiding the checked items builds the rows anew.
    QVERIFY(w.view()->RunCommand(cmdid::kTabShowChecked));
    QCOMPARE(ctrl->GetItemCount(), before - 1);
    QCOMPARE(CountOf(QAccessible::TableModelChanged), 1);
    QCOMPARE(CountOf(QAccessible::TableModelChanged, QAccessibleTableModelChangeEvent::ModelReset), 1);
    QCOMPARE(tree->childCount(), ctrl->GetItemCount());
}

void TestTreeListAccessible::everyControlOfTheWindowHasAName() {
    AppFixture f;
    f.Start();
    auto nameOf = [](QObject* o) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    int buttons = 0;
    for (QAction* action : f.Frame().ToolBar()->actions()) {
        if (action->isSeparator()) continue;
        QWidget* button = f.Frame().ToolBar()->widgetForAction(action);
        QVERIFY(button);
        QCOMPARE(nameOf(button), action->toolTip());
        ++buttons;
    }
    QVERIFY(buttons > 0);
    for (QToolButton* button : f.Frame().FilterBar()->findChildren<QToolButton*>())
        QVERIFY2(!nameOf(button).isEmpty(), qPrintable(button->objectName()));
    QCOMPARE(nameOf(f.Frame().FilterBar()->FilterCombo()), QStringLiteral("Filters"));
    auto* note = f.Frame().findChild<QPlainTextEdit*>(QStringLiteral("NoteEditor"));
    QVERIFY(note);
    QCOMPARE(nameOf(note), QStringLiteral("Note"));
    // And whatever else the keyboard can focus in the window.
    QStringList unnamed;
    for (QWidget* w : f.Frame().findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        if (nameOf(w).trimmed().isEmpty())
            unnamed << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestTreeListAccessible::filtersListIsATreeTable() {
    QTemporaryDir folder;
    QFile file(folder.filePath(QString::fromUtf8(CConfiguration::kFiltersFileName)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(outlinetest::SampleFilters()));
    file.close();
    CConfiguration configuration(folder.path().toStdString());
    CFiltersDlg dialog(configuration);
    CFilterListCtrl& list = *dialog.List();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    QCOMPARE(tree->childCount(), 1);
    QCOMPARE(tree->child(0)->text(QAccessible::Name), QStringLiteral("Root Filter, do not edit"));
    QStringList headers;
    for (int c = 0; c < tree->tableInterface()->columnCount(); ++c)
        headers << tree->tableInterface()->columnDescription(c);
    QCOMPARE(headers.join(QLatin1Char(',')), QStringLiteral("filter,logic,attr,condition,value"));
    Log().clear();
    int last = 0;
    list.ExpandAll(list.GetNode(0), last);
    QCOMPARE(tree->childCount(), 3);
    QCOMPARE(CountOf(QAccessible::TableModelChanged, QAccessibleTableModelChangeEvent::RowsInserted), 1);
    QCOMPARE(tree->child(1)->text(QAccessible::Name), QStringLiteral("Has one"));
    QCOMPARE(tree->child(1)->text(QAccessible::Description), QStringLiteral("level 2"));
    QCOMPARE(tree->tableInterface()->cellAt(1, 4)->text(QAccessible::Name), QStringLiteral("one"));
}

void TestTreeListAccessible::colourPopupIsATableOfNamedColours_data() {
    QTest::addColumn<bool>("boxes");
    QTest::addColumn<int>("chosen");
    QTest::newRow("white, no boxes") << false << 15;
    QTest::newRow("first colour, both boxes") << true << 0;
}

void TestTreeListAccessible::colourPopupIsATableOfNamedColours() {
    QFETCH(bool, boxes);
    QFETCH(int, chosen);
    const auto& colours = CColourPopup::Colours();
    QPointer<CColourPopup> popup = new CColourPopup(
        m_ctrl->mapToGlobal(QPoint(10, 10)), colours[static_cast<std::size_t>(chosen)].colour, m_ctrl.get(),
        boxes ? QStringLiteral("Automatic") : QString(), boxes ? QStringLiteral("More colours") : QString());
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(popup.data());
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->childCount(), CColourPopup::kColourCount + (boxes ? 2 : 0));
    QCOMPARE(table->tableInterface()->rowCount(), popup->GetRows());
    QCOMPARE(table->tableInterface()->columnCount(), popup->GetColumns());
    for (int i = 0; i < CColourPopup::kColourCount; ++i) {
        QAccessibleInterface* cell = table->child(i);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8(colours[static_cast<std::size_t>(i)].name));
        QCOMPARE(bool(cell->state().selected), i == chosen);
        QCOMPARE(table->indexOfChild(cell), i);
        QCOMPARE(table->tableInterface()->cellAt(i / popup->GetColumns(), i % popup->GetColumns()), cell);
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    QCOMPARE(table->tableInterface()->selectedCells(), QList<QAccessibleInterface*>{table->child(chosen)});
    if (boxes) {
        QCOMPARE(table->child(CColourPopup::kColourCount)->text(QAccessible::Name), QStringLiteral("Automatic"));
        QCOMPARE(table->child(CColourPopup::kColourCount + 1)->text(QAccessible::Name), QStringLiteral("More colours"));
        QCOMPARE(table->child(CColourPopup::kColourCount)->role(), QAccessible::Button);
    }
    // The highlight that the arrow keys move is the reader's focus.
    Log().clear();
    QTest::keyClick(popup.data(), Qt::Key_Right);
    const QRect highlighted = popup->CellRect(popup->GetCurrent());
    QVERIFY(!highlighted.isNull());
    const Heard* focus = Find(QAccessible::Focus);
    QVERIFY(focus);
    QAccessibleInterface* focused = table->child(focus->child);
    QVERIFY(focused);
    QCOMPARE(focused->rect(), QRect(popup->mapToGlobal(highlighted.topLeft()), highlighted.size()));
    QVERIFY(focused->state().focused);
    QCOMPARE(table->focusChild(), focused);
    QTest::keyClick(popup.data(), Qt::Key_Escape);
    QTRY_VERIFY(!popup);
}

QTEST_MAIN(TestTreeListAccessible)
#include "test_treelistaccessible.moc"
