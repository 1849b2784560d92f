// Repeating items in the outline: checking one moves it on as one step, the Repeat column and its cell editor.
#include "dialogfixture.h"
#include "outlinefixture.h"

#include "calendar/localtime.h"
#include "calendar/repeatitem.h"
#include "outline/documenthistory.h"
#include "settings/propdocument.h"
#include "testsupport/timezone.h"
#include "treelist/duedatedlg.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QSignalSpy>
#include <QTest>

using namespace outlinetest;

namespace {

// Items hold their times as decimal text, so expected values take the same conversion and are
// compared as strings.
std::string Hh(std::time_t calendar) {
    return std::to_string(CalendarToHandheld(calendar));
}

// The create time is a constant, so the XML depends only on the two dates given.
std::string DatedAs(std::time_t start, std::time_t due) {
    return "<hhStartTime>" + Hh(start) + "</hhStartTime><hhTargetTime>" + Hh(due) +
           "</hhTargetTime><hhFinishTime>0</hhFinishTime><hhCreateTime>3849003600</hhCreateTime>";
}

// Water plants repeats weekly, starts on Friday 1 May 2026, is due on Monday 4 May and has a child
// that is already checked. Last time has a single occurrence, and Plain has no rule. The midnights
// are local, so the time zone must be set before this is called.
std::string RepeatingOutline() {
    using testsupport::LocalMidnight;
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" +
           ItemXml("Water plants", R"(dispBold="no" checked="no" deleted="0" dirtyContent="0" expanded="yes" uniqueID="3" repeat="FREQ=WEEKLY")",
                   DatedAs(LocalMidnight(2026, 5, 1), LocalMidnight(2026, 5, 4)) +
                       ItemXml("Fill the can", Attrs("yes"), Dates())) +
           ItemXml("Last time", Attrs("no", R"(repeat="FREQ=DAILY;COUNT=1")"),
                   DatedAs(LocalMidnight(2026, 5, 1), LocalMidnight(2026, 5, 1))) +
           ItemXml("Plain", Attrs(), Dates()) + "</VedovoZovoVudo>";
}

QString UndoText(Window& w) {
    return w.doc->GetHistory()->UndoMenuText();
}

// Gives -1 when no column has the type. The search starts at column 1, so a column that was found
// is always above 0, which is what the callers test.
int ColumnOfType(Window& w, const std::string& type) {
    for (int k = 1; k < w.ctrl()->GetColumnCount(); ++k)
        if (w.ctrl()->GetColumnType(k) == type) return k;
    return -1;
}

int RepeatColumn(Window& w) {
    return ColumnOfType(w, "repeat");
}

// Switches the Repeat column on in Display Options, as a user does.
void ShowRepeatColumn(Window& w) {
    // Queued before the command, because the command does not return while the sheet is open. If
    // the check box is not found the sheet is still accepted; the column then stays absent and the
    // caller's test for a column above 0 fails.
    WhenModal([](QWidget* sheet) {
        auto* box = sheet->findChild<QCheckBox*>(QStringLiteral("box1044"));
        if (box) box->setChecked(true);
        qobject_cast<QDialog*>(sheet)->accept();
    });
    w.view()->RunCommand(cmdid::kDisplayOptions);
}

} // namespace

class TestRepeating : public QObject {
    Q_OBJECT

private slots:
    // A fixed zone makes the local midnights the same on every machine. It is set before each
    // test, ahead of any outline being built.
    void init() { m_zone = std::make_unique<testsupport::ScopedTimeZone>("Europe/Helsinki"); }
    void cleanup() { m_zone.reset(); }

    void checkingMovesOnAsOneStep_data();
    void checkingMovesOnAsOneStep();
    void theLastOccurrenceIsChecked();
    void repeatCellTakesPresetsAndCustomRules();
    void repeatColumnIsOffUntilSwitchedOn();
    void dueDateDialogChoosesTheReminder_data();
    void dueDateDialogChoosesTheReminder();
    void savingGivesItemsWithoutAnIdentifierOne_data();
    void savingGivesItemsWithoutAnIdentifierOne();

private:
    std::unique_ptr<testsupport::ScopedTimeZone> m_zone;
};

void TestRepeating::checkingMovesOnAsOneStep_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("space") << true;
    QTest::newRow("done of a reminder") << false;
}

void TestRepeating::checkingMovesOnAsOneStep() {
    QFETCH(bool, byKey);
    Window w(RepeatingOutline());
    // The whole document as text, so that the undo and redo below are compared in every field and
    // not only in the dates.
    const std::string before = w.doc->GetRoot()->GetXml();
    COutlineItem* plants = w.Item("Water plants");
    // The space key acts on the selected row, hence the click first; the other way hands the item
    // over directly and needs no selection.
    if (byKey) {
        QVERIFY(w.Click("Water plants"));
        w.Key(QKeySequence(Qt::Key_Space));
    } else {
        w.ctrl()->CheckItem(*plants);
    }
    QCoreApplication::processEvents();
    QVERIFY(!plants->IsChecked());
    // One weekly step: due moves from 4 to 11 May and start from 1 to 8 May, which keeps the three
    // days between them. The item itself stays unchecked, the finished round is only counted, and
    // the child is unchecked for the next one.
    QCOMPARE(plants->GetDueTime(), Hh(testsupport::LocalMidnight(2026, 5, 11)));
    QCOMPARE(plants->GetStartTime(), Hh(testsupport::LocalMidnight(2026, 5, 8)));
    QCOMPARE(CompletedOccurrences(*plants), 1);
    QVERIFY(!w.Item("Fill the can")->IsChecked());
    // The rows show it: neither row is checked.
    QVERIFY(!w.ctrl()->GetNode(w.RowOf("Water plants"))->IsListChecked());
    QVERIFY(!w.ctrl()->GetNode(w.RowOf("Fill the can"))->IsListChecked());
    QVERIFY(w.doc->IsModified());
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Check\tCtrl+Z"));
    const std::string after = w.doc->GetRoot()->GetXml();

    // A single undo has to bring back the dates, the count and the child's check mark together; a
    // second step left over would show as a difference from the text taken before.
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCoreApplication::processEvents();
    QCOMPARE(w.doc->GetRoot()->GetXml(), before);
    QVERIFY(w.ctrl()->GetNode(w.RowOf("Fill the can"))->IsListChecked());
    w.Key(QKeySequence(QStringLiteral("Ctrl+Y")));
    QCoreApplication::processEvents();
    QCOMPARE(w.doc->GetRoot()->GetXml(), after);
}

void TestRepeating::theLastOccurrenceIsChecked() {
    Window w(RepeatingOutline());
    QVERIFY(w.Click("Last time"));
    w.Key(QKeySequence(Qt::Key_Space));
    QCoreApplication::processEvents();
    COutlineItem* last = w.Item("Last time");
    // With COUNT=1 there is no next occurrence to move to, so the item is checked like an ordinary
    // one: its date stays at 1 May and no completed round is counted.
    QVERIFY(last->IsChecked());
    QCOMPARE(CompletedOccurrences(*last), 0);
    QCOMPARE(last->GetDueTime(), Hh(testsupport::LocalMidnight(2026, 5, 1)));
}

void TestRepeating::repeatColumnIsOffUntilSwitchedOn() {
    Window w(RepeatingOutline());
    QCOMPARE(RepeatColumn(w), -1);
    ShowRepeatColumn(w);
    const int column = RepeatColumn(w);
    QVERIFY(column > 0);
    QVERIFY(w.ctrl()->GetColumnWidth(column) > 0);
    // A rule that equals a preset is shown by the preset's name, here FREQ=WEEKLY as weekly. One
    // that matches no preset, such as a daily rule with a count, is shown as it is written.
    QCOMPARE(QString::fromStdString(w.ctrl()->GetNode(w.RowOf("Water plants"))->row->GetText(column)),
             QStringLiteral("weekly"));
    QCOMPARE(QString::fromStdString(w.ctrl()->GetNode(w.RowOf("Last time"))->row->GetText(column)),
             QStringLiteral("FREQ=DAILY;COUNT=1"));
}

void TestRepeating::repeatCellTakesPresetsAndCustomRules() {
    Window w(RepeatingOutline());
    ShowRepeatColumn(w);
    const int column = RepeatColumn(w);
    QVERIFY(column > 0);
    // Counts over the whole test. The single report expected further down therefore also means
    // that the presets and the valid custom rule reported nothing.
    QSignalSpy reports(w.ctrl(), &COutlineCtrl::StatusReported);
    COutlineItem* plain = w.Item("Plain");
    // Does what picking an entry in the cell's list does and returns the text the cell then has.
    // The node is looked up for each choice, so no pointer is held across a change of the outline.
    const auto choose = [&](const std::string& entry) {
        CTreeListNode* node = w.ctrl()->GetNode(w.RowOf("Plain"));
        return QString::fromStdString(w.ctrl()->ApplyComboChoice(*node, column, entry));
    };
    CTreeListNode* node = w.ctrl()->GetNode(w.RowOf("Plain"));
    QCOMPARE(w.ctrl()->GetComboEntries(*node, column, {}),
             (std::vector<std::string>{"none", "daily", "weekdays", "weekly", "every two weeks", "monthly", "yearly",
                                       "Custom..."}));

    // The cell shows the preset's name while the attribute holds the full rule, Monday to Friday.
    QCOMPARE(choose("weekdays"), QStringLiteral("weekdays"));
    QCOMPARE(plain->GetAttribute("repeat"), std::string("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"));
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Repeat\tCtrl+Z"));

    // Has to be queued before Custom... is chosen, since that choice opens the input dialog and
    // waits for its answer.
    WhenModal([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        QVERIFY(input->labelText().contains(QLatin1String("FREQ=MONTHLY;BYDAY=3TU")));
        input->setTextValue(QStringLiteral("FREQ=MONTHLY;BYDAY=3TU"));
        input->accept();
    });
    QCOMPARE(choose("Custom..."), QStringLiteral("FREQ=MONTHLY;BYDAY=3TU"));
    QCOMPARE(plain->GetAttribute("repeat"), std::string("FREQ=MONTHLY;BYDAY=3TU"));

    // A rule libical refuses keeps the one before, and the status bar says why.
    WhenModal([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        input->setTextValue(QStringLiteral("FREQ=SOMETIMES"));
        input->accept();
    });
    // The refused text is dropped: both the returned cell text and the attribute are still the
    // third Tuesday of the month from the step before.
    QCOMPARE(choose("Custom..."), QStringLiteral("FREQ=MONTHLY;BYDAY=3TU"));
    QCOMPARE(plain->GetAttribute("repeat"), std::string("FREQ=MONTHLY;BYDAY=3TU"));
    QCOMPARE(reports.count(), 1);
    QVERIFY(reports.at(0).at(0).toString().startsWith(QLatin1String("Not a repeat rule: FREQ=SOMETIMES (")));

    // Cancelling the question changes nothing either.
    WhenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(choose("Custom..."), QStringLiteral("FREQ=MONTHLY;BYDAY=3TU"));

    QCOMPARE(choose("none"), QString());
    // Choosing none removes the attribute altogether instead of leaving it empty.
    QVERIFY(!plain->FindAttribute("repeat").has_value());
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Repeat\tCtrl+Z"));
    // The input dialogs took the activation, and the Ctrl+Z shortcut reaches the main window only
    // when that is active again.
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCoreApplication::processEvents();
    QCOMPARE(w.Item("Plain")->GetAttribute("repeat"), std::string("FREQ=MONTHLY;BYDAY=3TU"));
}

void TestRepeating::dueDateDialogChoosesTheReminder_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("how");    // "click" a day, "enter", "escape"
    QTest::addColumn<int>("choice");     // the minutes chosen in the Remind list
    QTest::addColumn<QString>("shown");  // what the list showed when the dialog opened ("" not offered)
    QTest::addColumn<QString>("remind"); // the attribute afterwards ("" none)
    QTest::newRow("a day and a reminder") << "hhTargetTime"
                                          << "click" << 15 << "20 minutes before"
                                          << "15";
    QTest::newRow("Enter keeps the date, the reminder changes") << "hhTargetTime"
                                                                << "enter" << 60 << "20 minutes before"
                                                                << "60";
    // Zero minutes means at due time, which is stored as no attribute at all, so the 20 the item
    // started with disappears.
    QTest::newRow("at due time removes it") << "hhTargetTime"
                                            << "enter" << 0 << "20 minutes before"
                                            << "";
    QTest::newRow("Escape changes nothing") << "hhTargetTime"
                                            << "escape" << 1440 << "20 minutes before"
                                            << "20";
    // The list is hidden for a start date, so the choice of 0 is not applied, nothing is recorded
    // as shown, and the reminder of 20 minutes stays.
    QTest::newRow("the start date offers none") << "hhStartTime"
                                                << "click" << 0 << ""
                                                << "20";
}

void TestRepeating::dueDateDialogChoosesTheReminder() {
    QFETCH(QString, column);
    QFETCH(QString, how);
    QFETCH(int, choice);
    QFETCH(QString, remind);
    using testsupport::LocalMidnight;
    // The due time is 10:00 and not midnight, so that a date kept with its time can be told from a
    // day that was clicked.
    Window w("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" +
             ItemXml("Call Ann", Attrs("no", R"(remind="20")"),
                     DatedAs(LocalMidnight(2026, 5, 1), LocalMidnight(2026, 5, 4) + 10 * 3600)) +
             ItemXml("Plain", Attrs(), Dates()) + "</VedovoZovoVudo>");
    const int k = ColumnOfType(w, column.toStdString());
    QVERIFY(k > 0);
    const std::string before = w.doc->GetRoot()->GetXml();
    QString shown;
    // Runs while OpenDateDialog is waiting, so the captured locals are still alive and shown is
    // filled by the time that call returns.
    WhenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<CDueDateDlg*>(widget);
        QVERIFY(dialog);
        QComboBox* list = dialog->ReminderChoice();
        // Asks whether the list is hidden within the dialog, whatever the state of the dialog
        // itself. The index is then found by the minutes stored with each entry, not by its
        // position.
        if (list->isVisibleTo(dialog)) {
            shown = list->currentText();
            list->setCurrentIndex(list->findData(choice));
        }
        if (how == "click")
            emit dialog->Calendar()->clicked(QDate(2026, 5, 6));
        else
            QTest::keyClick(dialog, how == "enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    w.ctrl()->OpenDateDialog(w.RowOf("Call Ann"), k);
    QCoreApplication::processEvents();
    QTEST(shown, "shown");
    COutlineItem* item = w.Item("Call Ann");
    // A missing attribute is read as empty text, which is how the rows write that no reminder is
    // left.
    QCOMPARE(QString::fromStdString(std::string(item->FindAttribute("remind").value_or(""))), remind);
    if (how == "escape") {
        QCOMPARE(w.doc->GetRoot()->GetXml(), before);
        QVERIFY(!w.doc->IsModified());
        return;
    }
    // A day chosen moves the date; Enter keeps it with its time of day.
    const std::string dateField = column == QLatin1String("hhTargetTime") ? item->GetDueTime() : item->GetStartTime();
    // A click stores midnight of 6 May, also for the due date that stood at 10:00. For Enter the
    // comparison has to come out false.
    QCOMPARE(dateField == Hh(LocalMidnight(2026, 5, 6)), how == "click");
    QVERIFY(w.doc->IsModified());
    // The date and the reminder are one step.
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Edit\tCtrl+Z"));
    w.view()->OnUndo();
    QCoreApplication::processEvents();
    QCOMPARE(QString::fromStdString(w.doc->GetRoot()->GetXml()), QString::fromStdString(before));
    // One undo restored everything and nothing is left to undo, so the date and the reminder
    // cannot have been two steps.
    QVERIFY(!w.doc->GetHistory()->CanUndo());
}

void TestRepeating::savingGivesItemsWithoutAnIdentifierOne_data() {
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("save and wait") << false;
    // The file is written by a snapshot there; the identifiers must still stay with the items.
    QTest::newRow("save in the background") << true;
}

void TestRepeating::savingGivesItemsWithoutAnIdentifierOne() {
    QFETCH(bool, inBackground);
    Window w(RepeatingOutline());
    if (inBackground) {
        QVERIFY(w.doc->SaveInBackground(w.window.get()));
        // The call returns while the save may still be running, so the test waits for its end
        // before it looks at the items and the file.
        QTRY_VERIFY(!w.doc->IsSaving());
    } else {
        QVERIFY(w.doc->Save(w.window.get()));
    }
    QVERIFY(!w.doc->IsModified());
    std::vector<std::string> ids;
    // Parents come before their children and the root is left out, so the order is Water plants,
    // Fill the can, Last time, Plain. The first holds 3, and the others get 4, 5 and 6.
    WalkPreOrder(*w.doc->GetRoot(), [&](COutlineItem& item) {
        if (!item.IsRoot()) ids.push_back(item.GetAttribute("uniqueID"));
    });
    // The one that had an identifier keeps it; the others follow it in order.
    QCOMPARE(ids, (std::vector<std::string>{"3", "4", "5", "6"}));
    // The items in memory are checked above; this checks that the file holds the new identifiers
    // too, with no item written as 0.
    const std::string saved = testsupport::ReadFile(w.path.toStdString());
    QVERIFY(saved.find(R"(uniqueID="6")") != std::string::npos);
    QVERIFY(saved.find(R"(uniqueID="0")") == std::string::npos);
}

QTEST_MAIN(TestRepeating)
#include "test_repeating.moc"
