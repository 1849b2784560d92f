// The in-place editors: each edit ends exactly once, with the right text or none.
#include "treelistfixture.h"

#include "dialogs/filterlistctrl.h"
#include "dialogs/filterrowrules.h"
#include "treelist/cellcombo.h"
#include "treelist/celledit.h"
#include "treelist/duedatedlg.h"

#include "data/dates.h"
#include "filters/filter.h"
#include "settings/configuration.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Each test gets a fresh sample tree from init(), which Qt Test runs before every data row too.
// The tests may therefore change cells, tags and the counters of edits and dirty marks without
// putting them back.
class TestCellEditors : public SampleTreeTest {
    Q_OBJECT

private slots:
    void init();
    void editBoxEnds_data();
    void editBoxEnds();
    void editBoxGrowsUpToTheControl();
    void comboReportsTheChosenEntry_data();
    void comboReportsTheChosenEntry();
    void tagsCell_data();
    void tagsCell();
    void filterEntries_data();
    void filterEntries();
    void filterAttributeRules_data();
    void filterAttributeRules();
    void filterAttributeChoiceUpdatesTheRow();
    void dateDialog_data();
    void dateDialog();
    void calendarOpensOnTheCellsDate_data();
    void calendarOpensOnTheCellsDate();
};

void TestCellEditors::init() {
    QVERIFY(MakeShownSample());
}

// Column 0 is the label and has its own editor; other columns use the cell editor. An endKey of 0
// stands for no key: the edit is then ended by a mouse click on another row.
void TestCellEditors::editBoxEnds_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Enter stores the label") << 0 << int(Qt::Key_Return) << "A1 done";
    QTest::newRow("Tab stores a cell") << 1 << int(Qt::Key_Tab) << "1 done";
    QTest::newRow("Escape keeps the label") << 0 << int(Qt::Key_Escape) << "A1";
    QTest::newRow("a click elsewhere stores") << 1 << 0 << "1 done";
}

void TestCellEditors::editBoxEnds() {
    QFETCH(int, column);
    QFETCH(int, endKey);
    QFETCH(QString, stored);
    CTreeListNode* a1 = (*m_f)["A1"];
    CCellEdit* edit =
        column == 0 ? m_ctrl->OpenLabelEditor(a1->rowIndex, 0) : m_ctrl->OpenCellEditor(a1->rowIndex, column);
    QVERIFY(edit);
    QTRY_VERIFY(edit->hasFocus());
    // End puts the cursor behind the existing text and drops a selection, so the typed words are
    // appended: "A1" becomes "A1 done". With the text still selected, typing would replace it.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral(" done"));
    // The guard turns null when the editor is destroyed. That may happen only after the key or
    // click has been handled, so the test waits for it and does not touch edit afterwards.
    QPointer<CCellEdit> guard(edit);
    if (endKey)
        QTest::keyClick(edit, Qt::Key(endKey));
    else
        QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, m_ctrl->LabelRect((*m_f)["B"]->rowIndex).center());
    QTRY_VERIFY(!guard);
    const std::string text = column == 0 ? a1->row->label : a1->row->GetText(column);
    QCOMPARE(QString::fromStdString(text), stored);
    // Escape must report no edit at all, not an edit with the old text. Each other ending reports
    // one, even where losing the focus could end the edit a second time.
    QCOMPARE(m_ctrl->edits.size(), endKey == Qt::Key_Escape ? 0u : 1u);
    if (!m_ctrl->edits.empty()) {
        QCOMPARE(m_ctrl->edits.front().column, column);
        QCOMPARE(m_ctrl->edits.front().row, a1->rowIndex);
        // The editor id tells the two kinds of editor apart: 4659 comes with a label edit and 4660
        // with a cell edit.
        QCOMPARE(m_ctrl->edits.front().editorId, column == 0 ? 4659 : 4660);
    }
    QVERIFY(!m_ctrl->ActiveEditor());
}

// The box widens with its text but stops at the control's edge. The 200 letters are there to ask
// for far more room than the viewport has.
void TestCellEditors::editBoxGrowsUpToTheControl() {
    CCellEdit* edit = m_ctrl->OpenCellEditor((*m_f)["A1"]->rowIndex, 1);
    QVERIFY(edit);
    const int start = edit->width();
    QTest::keyClicks(edit, QStringLiteral("a longer text than the cell"));
    QVERIFY(edit->width() > start);
    QTest::keyClicks(edit, QString(200, QLatin1Char('w')));
    // QRect::right() is left + width - 1, so a box that touches the edge of a viewport 300 wide
    // has its right at 299.
    QCOMPARE(edit->geometry().right(), m_ctrl->viewport()->width() - 1);
    // Reporting twice is not possible.
    m_ctrl->EndEditing();
    // The first EndEditing() has reported the edit; neither the second nor a direct EndEdit() may
    // add another. The last call uses edit again, so the editor must not be destroyed inside
    // EndEditing().
    m_ctrl->EndEditing();
    edit->EndEdit();
    QCOMPARE(m_ctrl->edits.size(), 1u);
}

// The reports column counts the edits the control is told of. Enter counts as one even when the
// text stays "4", while Escape counts as none, although the selection had moved from "2" to "3"
// before it.
void TestCellEditors::comboReportsTheChosenEntry_data() {
    QTest::addColumn<QString>("cellText");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("reports");
    QTest::newRow("down and Enter") << "2"
                                    << "down,enter"
                                    << "3" << 1;
    QTest::newRow("Escape keeps the cell") << "2"
                                           << "down,escape"
                                           << "2" << 0;
    QTest::newRow("a text that is no entry starts with no selection") << "7"
                                                                      << "escape"
                                                                      << "7" << 0;
    QTest::newRow("Enter without a move reports the same text") << "4"
                                                                << "enter"
                                                                << "4" << 1;
}

void TestCellEditors::comboReportsTheChosenEntry() {
    QFETCH(QString, cellText);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    QFETCH(int, reports);
    CTreeListNode* a1 = (*m_f)["A1"];
    a1->row->SetText(1, cellText.toStdString());
    // Kind 1 makes this a drop-down cell, so the click below opens a combo with these five choices
    // instead of an edit box.
    a1->row->cellKinds[1] = 1;
    a1->row->cellChoices[1] = {"1", "2", "3", "4", "5"};
    m_ctrl->SelectRow(a1->rowIndex);
    QTest::mouseClick(m_ctrl->viewport(), Qt::LeftButton, {}, m_ctrl->SubItemRect(a1->rowIndex, 1).center());
    auto* combo = qobject_cast<CCellCombo*>(m_ctrl->ActiveEditor());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 5);
    // A text outside the choices must not be shown as if it were one: "7" leaves the combo with no
    // current text, while "2" and "4" are found and selected.
    QCOMPARE(combo->currentText(), cellText.size() == 1 && cellText != "7" ? cellText : QString());
    // Opening the list marks the item changed, whatever follows.
    QCOMPARE(m_f->items.dirty, 1);
    QTRY_VERIFY(combo->view()->isVisible());
    QPointer<CCellCombo> guard(combo);
    for (const QString& key : keys.split(',')) {
        const Qt::Key k = key == "down" ? Qt::Key_Down : key == "enter" ? Qt::Key_Return : Qt::Key_Escape;
        // The keys go to the open list, not to the combo, because the popup is what takes the
        // keyboard while it is visible. That is why the test waits for the view first.
        QTest::keyClick(combo->view(), k);
    }
    QTRY_VERIFY(!guard);
    QCOMPARE(QString::fromStdString(a1->row->GetText(1)), stored);
    QCOMPARE(static_cast<int>(m_ctrl->edits.size()), reports);
    // When the editor goes, the focus has to return to the tree, or the next key press would miss
    // it. focusWidget() of the window answers this even if the window is not the active one.
    QCOMPARE(m_ctrl->window()->focusWidget(), m_ctrl.get());
}

// The entry is an index into the list "work,home,Tag Wizard". The item starts with t1,t2, so
// picking entry 1, home, gives t2,t1 and the cell "home, work". Entry 2 takes the ids in the
// wizard column as the item's new tags, in that order.
void TestCellEditors::tagsCell_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("cell");
    // The cell shows every tag of the item, in the item's order.
    QTest::newRow("a tag name moves its tag to the front") << 1 << ""
                                                           << "t2,t1"
                                                           << "home, work";
    QTest::newRow("Tag Wizard shows all tags of its result") << 2 << "t3,t1"
                                                             << "t3,t1"
                                                             << "errand, work";
    QTest::newRow("Tag Wizard that leaves no tag empties the cell") << 2 << ""
                                                                    << ""
                                                                    << "";
}

void TestCellEditors::tagsCell() {
    QFETCH(int, entry);
    QFETCH(QString, wizard);
    QFETCH(QString, ids);
    QFETCH(QString, cell);
    m_ctrl->tagNames = {{"t1", "work"}, {"t2", "home"}, {"t3", "errand"}};
    // Splitting an empty text would otherwise give one empty piece, and the wizard's result would
    // hold an empty id instead of no tags.
    for (const QString& id : wizard.split(',', Qt::SkipEmptyParts))
        m_ctrl->wizardResult.push_back(id.toStdString());
    CTreeListNode* b = (*m_f)["B"];
    auto* item = static_cast<COutlineItem*>(b->row->item);
    item->SetTagIDs({"t1", "t2"});
    // The cell starts with just "work" although the item has two tags, so the full list expected
    // at the end must come from the item and not from the old cell text.
    b->row->SetText(3, "work");
    b->row->cellKinds[3] = 1;
    b->row->cellChoices[3] = {"Tag Wizard"};
    m_ctrl->SelectRow(b->rowIndex);
    // The row's own choices hold only "Tag Wizard". The combo puts the names of the item's tags in
    // front, in the item's order, and starts on the first.
    CCellCombo* combo = m_ctrl->OpenCellCombo(b->rowIndex, 3, b->row->FindChoices(3));
    QVERIFY(combo);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    QCOMPARE(entries.join(','), QStringLiteral("work,home,Tag Wizard"));
    QCOMPARE(combo->currentIndex(), 0);
    combo->setCurrentIndex(entry);
    QPointer<CCellCombo> guard(combo);
    // setCurrentIndex() only moves the selection. Closing the list is what ends the edit and
    // applies the entry.
    combo->hidePopup();
    QTRY_VERIFY(!guard);
    std::vector<std::string> now;
    item->GetTagIDs(now);
    QCOMPARE(Join(now), ids);
    QCOMPARE(QString::fromStdString(b->row->GetText(3)), cell);
    QCOMPARE(m_ctrl->calls.size(), entry == 2 ? 1u : 0u);
}

// The columns of a filter row are 1 for the logic, 2 for the attribute, 3 for the condition and 4
// for the value. The children flag separates a filter, which offers "or,and", from a single
// condition, which offers just "-" there.
void TestCellEditors::filterEntries_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("children");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("entries");
    const QString comparisons = "equals,not equals,more than,less than";
    QTest::newRow("logic of a filter") << 1 << true << ""
                                       << "or,and";
    QTest::newRow("logic of a condition") << 1 << false << "item"
                                          << "-";
    QTest::newRow("condition on item") << 3 << false << "item"
                                       << "not contains,contains";
    QTest::newRow("condition on check box") << 3 << false << "check box"
                                            << "equals";
    QTest::newRow("condition on date link") << 3 << false << "date link"
                                            << "equals";
    QTest::newRow("condition on tags") << 3 << false << "tags"
                                       << "contains";
    QTest::newRow("condition on priority") << 3 << false << "priority" << comparisons;
    QTest::newRow("value of check box") << 4 << false << "check box"
                                        << "Checked,UnChecked";
    QTest::newRow("value of todo link") << 4 << false << "todo link"
                                        << "Absent,Present";
    QTest::newRow("value of priority") << 4 << false << "priority"
                                       << "1,2,3,4,5";
    QTest::newRow("value of progress") << 4 << false << "progress"
                                       << "0,10,20,30,40,50,60,70,80,90,100";
    QTest::newRow("value of a date") << 4 << false << "due date"
                                     << "today,yesterday,last week,next week,tomorrow,choose date";
    QTest::newRow("value of tags: the stored pieces") << 4 << false << "tags"
                                                      << "work,,home";
    QTest::newRow("value of note") << 4 << false << "note"
                                   << "";
}

void TestCellEditors::filterEntries() {
    QFETCH(int, column);
    QFETCH(bool, children);
    QFETCH(QString, attribute);
    QFETCH(QString, entries);
    // The row stands alone, outside a tree, and has the same choices in every case. Shorter lists,
    // such as "contains" alone for tags, therefore come from CellEntries() judging the attribute
    // in column 2.
    CTreeListRow row;
    row.SetText(2, attribute.toStdString());
    row.cellChoices[1] = {"or", "and"};
    row.cellChoices[3] = {"equals", "not equals", "more than", "less than"};
    const auto got = filterrow::CellEntries(column, children, row, "work,,home");
    // Only the tags case has a double comma. Folding it makes the expected text "work,home", so
    // the empty piece between the two commas must be left out of the entries.
    QCOMPARE(Join(got), QString(entries).replace(",,", ","));
}

// Each case starts from the condition and value left by an earlier attribute. What the new
// attribute allows is kept and the rest falls back to a default: under priority, "contains"
// becomes "equals" and "milk" becomes 5, but "less than" and 3 stay.
void TestCellEditors::filterAttributeRules_data() {
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // condition|value|value kind
    QTest::newRow("item to priority") << "priority"
                                      << "contains"
                                      << "milk"
                                      << "equals|5|1";
    QTest::newRow("priority keeps an allowed value") << "priority"
                                                     << "less than"
                                                     << "3"
                                                     << "less than|3|1";
    QTest::newRow("note keeps contains, typed value") << "note"
                                                      << "not contains"
                                                      << "milk"
                                                      << "not contains|milk|0";
    QTest::newRow("item from a comparison") << "item"
                                            << "more than"
                                            << "5"
                                            << "contains|5|0";
    QTest::newRow("check box") << "check box"
                               << "contains"
                               << "x"
                               << "equals|Checked|1";
    QTest::newRow("due date") << "due date"
                              << "not equals"
                              << "choose date"
                              << "not equals|today|1";
    QTest::newRow("todo link") << "todo link"
                               << "contains"
                               << "Present"
                               << "equals|Present|1";
    // The progress values go in steps of ten, so 35 is not rounded to a neighbour but replaced by
    // 0.
    QTest::newRow("progress") << "progress"
                              << "equals"
                              << "35"
                              << "equals|0|1";
    QTest::newRow("tags") << "tags"
                          << "equals"
                          << "work"
                          << "contains|Tag Wizard|1";
    QTest::newRow("empty clears, kind stays") << ""
                                              << "equals"
                                              << "5"
                                              << "||1";
    QTest::newRow("unknown changes nothing") << "colour"
                                             << "equals"
                                             << "5"
                                             << "equals|5|1";
}

void TestCellEditors::filterAttributeRules() {
    QFETCH(QString, attribute);
    QFETCH(QString, condition);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    CTreeListRow row;
    row.SetText(3, condition.toStdString());
    row.SetText(4, value.toStdString());
    // The value cell starts as a drop-down, so note and item, whose values are typed, have to
    // clear the kind, while the empty and unknown attributes show that they leave it at 1.
    row.cellKinds[4] = 1;
    filterrow::ApplyAttribute(row, attribute.toStdString());
    // A missing kind and a stored 0 both count as 0. The lookup with count() keeps operator[] from
    // adding an entry to the row just by asking.
    const int kind = row.cellKinds.count(4) ? row.cellKinds[4] : 0;
    QCOMPARE(QStringLiteral("%1|%2|%3")
                 .arg(QString::fromStdString(row.GetText(3)), QString::fromStdString(row.GetText(4)))
                 .arg(kind),
             expected);
}

void TestCellEditors::filterAttributeChoiceUpdatesTheRow() {
    // A condition row of the Filters dialog's list, bound to a filter node: the list applies the dialog's rules.
    CFilter root;
    CFilterListCtrl list(root);
    // The list has to be filled before GetNode(0) can give the parent for the new row.
    list.InitFilterList();
    list.resize(560, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    CFilter filter;
    filter.SetAttribute("attr", "item");
    CTreeListNode* a1 = list.InsertNode(list.GetNode(0), CFilterListCtrl::SetupFilterRow(filter), /*show=*/true,
                                        CTreeListCtrl::kAppend);
    QVERIFY(a1);
    // The texts, kinds and choices are set after the insertion, so the test starts from known
    // content whatever SetupFilterRow() put there. Column 4 gets no kind, which leaves its value a
    // typed one.
    a1->row->texts = {"", "-", "item", "contains", "milk"};
    a1->row->cellKinds = {{1, 1}, {2, 1}, {3, 1}};
    a1->row->cellChoices[2] = {"item",     "check box",  "priority",    "progress",    "todo link", "date link", "note",
                               "due date", "start date", "finish date", "create date", "tags",      ""};
    list.SelectRow(a1->rowIndex);
    CCellCombo* combo = list.OpenCellCombo(a1->rowIndex, 2, a1->row->FindChoices(2));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("item"));
    // Index 2 in the choices above is "priority".
    combo->setCurrentIndex(2);
    QPointer<CCellCombo> guard(combo);
    combo->hidePopup();
    QTRY_VERIFY(!guard);
    // This is the result of the rule for item to priority, reached through the combo this time.
    // Column 0 is empty, so the joined text begins with a comma.
    QCOMPARE(Join(a1->row->texts), QStringLiteral(",-,priority,equals,5"));
    // Column 4 was not a drop-down before, so the list must have changed the cell's kind as well
    // as its text.
    QVERIFY(a1->row->IsDropDownCell(4));
}

void TestCellEditors::dateDialog_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cell");
    const QDate day(2024, 5, 14);
    // The expected text for the chosen day is built with the date format in the settings, so this
    // case does not depend on one fixed order of day, month and year.
    const std::string format = GetConfiguration().AppSettings().GetDateFormat();
    const QString dayText =
        QString::fromStdString(FormatCalendarDate(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch(), format));
    QTest::newRow("a chosen day ends at once") << "click" << dayText;
    QTest::newRow("No Date") << "nodate"
                             << "-";
    // The calendar opens on the cell's date, so Enter alone keeps it.
    QTest::newRow("Enter takes the selection (the cell's date)") << "enter"
                                                                 << "05/01/2020";
    QTest::newRow("Escape keeps the old date") << "escape"
                                               << "05/01/2020";
}

void TestCellEditors::dateDialog() {
    QFETCH(QString, how);
    QFETCH(QString, cell);
    CTreeListNode* b = (*m_f)["B"];
    b->row->SetText(2, "05/01/2020");
    m_ctrl->SelectRow(b->rowIndex);
    QString title;
    bool weekNumbers = false;
    // The handler has to be set up before OpenDateDialog(), which does not return until the dialog
    // has closed. It may fill title and weekNumbers by reference because both outlive that call.
    WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<CDueDateDlg*>(w);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        weekNumbers = dialog->Calendar()->verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers;
        // Moving to another month does not end the dialog.
        dialog->Calendar()->showNextMonth();
        QVERIFY(dialog->isVisible());
        if (how == "click")
            emit dialog->Calendar()->clicked(QDate(2024, 5, 14));
        else if (how == "nodate")
            QTest::mouseClick(dialog->NoDateButton(), Qt::LeftButton);
        else if (how == "enter")
            QTest::keyClick(dialog, Qt::Key_Return);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_ctrl->OpenDateDialog(b->rowIndex, 2);
    QCOMPARE(title, QStringLiteral("Enter Due Date"));
    QVERIFY(weekNumbers);
    QCOMPARE(QString::fromStdString(b->row->GetText(2)), cell);
    // Every ending but Escape marks the item changed, even Enter, which leaves the cell's text as
    // it was.
    QCOMPARE(m_f->items.dirty, how == "escape" ? 0 : 1);
}

// The same text must follow the format: 05/01/2020 is 1 May with the month first and 5 January
// with the day first. A cell that names no real day in the given format opens on today.
void TestCellEditors::calendarOpensOnTheCellsDate_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QDate>("shown");
    const QDate today = QDate::currentDate();
    QTest::newRow("month first") << "mmddyyyy"
                                 << "05/01/2020" << QDate(2020, 5, 1);
    QTest::newRow("day first") << "ddmmyyyy"
                               << "05/01/2020" << QDate(2020, 1, 5);
    QTest::newRow("year first") << "yyyymmdd"
                                << "2031/12/31" << QDate(2031, 12, 31);
    QTest::newRow("no date") << "mmddyyyy"
                             << "-" << today;
    QTest::newRow("empty") << "mmddyyyy"
                           << "" << today;
    // The reader would make 14/40/2020 some day in 2021; the calendar does not pretend the cell names it.
    QTest::newRow("not a real day") << "mmddyyyy"
                                    << "14/40/2020" << today;
    QTest::newRow("another format's date") << "yyyymmdd"
                                           << "05/01/2020" << today;
}

void TestCellEditors::calendarOpensOnTheCellsDate() {
    QFETCH(QString, format);
    QFETCH(QString, cell);
    // The format is set on the control before the dialog opens, since the cell's text is read in
    // it to pick the first selected day.
    m_ctrl->dateFormat = format.toStdString();
    CTreeListNode* b = (*m_f)["B"];
    b->row->SetText(2, cell.toStdString());
    m_ctrl->SelectRow(b->rowIndex);
    QDate shown;
    WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<CDueDateDlg*>(w);
        QVERIFY(dialog);
        // The selection is read while the dialog is still open, before Escape ends it.
        shown = dialog->Calendar()->selectedDate();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_ctrl->OpenDateDialog(b->rowIndex, 2);
    // QTEST compares with the data column named "shown" directly, so the column is not fetched
    // into a variable, which would clash with the local one.
    QTEST(shown, "shown");
    // Escape has to leave the text untouched, even "14/40/2020" or an empty cell, for which the
    // calendar showed today.
    QCOMPARE(QString::fromStdString(b->row->GetText(2)), cell);
}

QTEST_MAIN(TestCellEditors)
#include "test_celleditors.moc"
