// The Tag Wizard dialog and its list box: keys, clicks, groups, and which ways of closing it change the tags.
#include "dialogfixture.h"

#include "dialogs/taglistbox.h"
#include "dialogs/tagwizarddlg.h"
#include "settings/configuration.h"
#include "settings/tags.h"

#include <QInputDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <set>

namespace {

// Entries are chosen so that stored order and shown order differ, which lets the tests tell which
// one a result follows. With both groups open the rows are 0 "a", 1 Alpha, 2 apple, 3 "B", 4 Beta,
// 5 Bravo; the row numbers in the test steps below count on this, so a change here shifts them.
CTagVocabulary SampleTags() {
    CTagVocabulary tags;
    // Group "B" comes first in the file's byte order; the list shows "a" first.
    tags.AddTag("B", "b1", "Beta");
    tags.AddTag("B", "b2", "Bravo");
    // "apple" has the lower identifier but is shown after "Alpha": row 1 is a2 and row 2 is a1.
    tags.AddTag("a", "a1", "apple");
    tags.AddTag("a", "a2", "Alpha");
    return tags;
}

// Rows as "-group" (expanded) or "+group" (collapsed), and "[x]text" or "[ ]text" for entries.
QString RowDump(const CTagListBox& list) {
    const CTagListModel& model = list.Model();
    QStringList rows;
    for (const CTagListModel::Row& row : model.Rows()) {
        // A negative entry marks the header row of a group. The entries of a collapsed group have
        // no rows, so their ticks do not show in the dump; tests read those from the identifier
        // list instead.
        if (row.entry < 0) {
            rows << (model.IsExpanded(row.group) ? "-" : "+") + QString::fromStdString(row.group);
        } else {
            const bool on = model.GetEntryCheck(row.group, row.entry) == 1;
            rows << (on ? "[x]" : "[ ]") + QString::fromStdString(*model.GetEntryText(row.group, row.entry));
        }
    }
    return rows.join(QLatin1Char(';'));
}

// Keeps the order of the vector, so comparing the result also checks the order in which the dialog
// returns the identifiers.
QString Join(const std::vector<std::string>& ids) {
    QStringList list;
    for (const std::string& id : ids)
        list << QString::fromStdString(id);
    return list.join(QLatin1Char(','));
}

// "group:id=name,...;..." with identifiers the sample lacks as "NEW".
QString VocabularyDump(const CTagVocabulary& tags) {
    // The sample is built afresh as the reference for known identifiers. The identifier of a tag
    // made in the dialog cannot be written into a test table, so it becomes "NEW".
    const CTagVocabulary sample = SampleTags();
    QStringList groups;
    for (const auto& [group, groupTags] : tags.Groups()) {
        QStringList entries;
        for (const auto& [id, name] : groupTags)
            entries << (sample.HasTagId(id) ? QString::fromStdString(id) : QStringLiteral("NEW")) + "=" +
                           QString::fromStdString(name);
        // A group without tags still leaves its name and colon, as in "Cars:", so an empty group
        // that was saved can be told from one that is missing.
        groups << QString::fromStdString(group) + ":" + entries.join(QLatin1Char(','));
    }
    return groups.join(QLatin1Char(';'));
}

// Join for lists that may hold tags made during the test: b1 and a fresh identifier give "b1,NEW".
// The sample must be the vocabulary from before the edits, or the new tag would count as known.
QString JoinNew(const std::vector<std::string>& ids, const CTagVocabulary& sample) {
    QStringList list;
    for (const std::string& id : ids)
        list << (sample.HasTagId(id) ? QString::fromStdString(id) : QStringLiteral("NEW"));
    return list.join(QLatin1Char(','));
}

// The items of the open documents, as the wizard's owner counts them: b1 is on two items, a1 on one of them.
int CountUses(const std::vector<std::string>& ids) {
    // With these two items b1 alone counts 2, a1 and a2 together count 1, and b2 counts 0. The
    // questions expected in editButtons_data are built on these numbers.
    const std::vector<std::set<std::string>> items{{"b1"}, {"b1", "a1"}};
    int count = 0;
    for (const auto& item : items) {
        for (const std::string& id : ids) {
            if (item.count(id) != 0) {
                ++count;
                // An item counts once however many of the identifiers it carries: b1 and a1
                // together give 2, not 3.
                break;
            }
        }
    }
    return count;
}

} // namespace

// Qt Test fills the table of a test from the slot of the same name ending in _data and runs the
// test once per table row. Every test builds its own dialog, which writes its result into the
// identifier list it was given. What does carry over between dialogs is the state of the
// expand/collapse switch.
class TestTagWizard : public QObject {
    Q_OBJECT

private slots:
    void keysAndClicks_data();
    void keysAndClicks();
    void expandCollapseButton();
    void editButtons_data();
    void editButtons();
    void editsNeedAnOwnerThatSaves();
    void screenshot();
};

// Steps are separated by semicolons, each an operation and its argument; "click" hits the box of a
// row, "text" and "dbl" the row beside the box, "key" sends a key. The rows column is the list
// just before closing, the ids column the identifier list afterwards.
void TestTagWizard::keysAndClicks_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("ids");

    const QString opened = QStringLiteral("-a;[ ]Alpha;[ ]apple;-B;[x]Beta;[ ]Bravo");
    QTest::newRow("opens fully expanded, closing with the close box keeps the ticks") << ""
                                                                                      << "closebox" << opened << "b1";
    // The ticked tags come group by group in byte order of the group names ("B" before "a").
    QTest::newRow("a click in an entry's box ticks it") << "click 2"
                                                        << "closebox"
                                                        << "-a;[ ]Alpha;[x]apple;-B;[x]Beta;[ ]Bravo"
                                                        << "b1,a1";
    QTest::newRow("unticking the only tag leaves none") << "click 4"
                                                        << "closebox"
                                                        << "-a;[ ]Alpha;[ ]apple;-B;[ ]Beta;[ ]Bravo"
                                                        << "";
    QTest::newRow("a click beside the box only selects") << "text 2"
                                                         << "closebox" << opened << "b1";
    // Row 0 is selected when the dialog opens, so one Down reaches row 1, which is Alpha with
    // identifier a2.
    QTest::newRow("Space ticks the selected entry") << "key down;key space"
                                                    << "closebox"
                                                    << "-a;[x]Alpha;[ ]apple;-B;[x]Beta;[ ]Bravo"
                                                    << "b1,a2";
    // Alpha is ticked first and then hidden by collapsing its group from row 0. Its a2 must still
    // be returned although no row shows it.
    QTest::newRow("Space on a header collapses its group; ticks stay") << "key down;key space;key home;key space"
                                                                       << "closebox"
                                                                       << "+a;-B;[x]Beta;[ ]Bravo"
                                                                       << "b1,a2";
    QTest::newRow("a click in a header's box collapses the group") << "click 3"
                                                                   << "closebox"
                                                                   << "-a;[ ]Alpha;[ ]apple;+B"
                                                                   << "b1";
    QTest::newRow("a double-click on a header's text toggles it") << "dbl 0"
                                                                  << "closebox"
                                                                  << "+a;-B;[x]Beta;[ ]Bravo"
                                                                  << "b1";
    // The ticks move from Beta to Bravo, so taking them over would give b2; the expected b1 shows
    // that they were dropped.
    QTest::newRow("Enter keeps the tags as they were") << "click 5;click 4"
                                                       << "enter"
                                                       << "-a;[ ]Alpha;[ ]apple;-B;[ ]Beta;[x]Bravo"
                                                       << "b1";
    QTest::newRow("Escape keeps the tags as they were") << "click 1"
                                                        << "escape"
                                                        << "-a;[x]Alpha;[ ]apple;-B;[x]Beta;[ ]Bravo"
                                                        << "b1";
}

void TestTagWizard::keysAndClicks() {
    QFETCH(QString, steps);
    QFETCH(QString, close);
    QFETCH(QString, rows);
    QFETCH(QString, ids);
    const CTagVocabulary tags = SampleTags();
    // An identifier the vocabulary does not know is dropped by the close box.
    std::vector<std::string> list{"b1", "gone"};
    // Enter and Escape leave the list as it was, so "gone" would still be in it; these cases start
    // with b1 alone to match their ids column.
    if (close != QLatin1String("closebox")) list = {"b1"};
    CTagWizardDlg dialog(tags, list);
    dialog.show();
    // The clicks below are aimed at row rectangles, so the window has to be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CTagListBox& box = *dialog.List();
    QCOMPARE(box.GetCurSel(), 0);
    // Empty parts are skipped, so a case with no steps goes straight to closing.
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString op = step.section(QLatin1Char(' '), 0, 0);
        // Takes everything after the first space, so an argument may itself contain spaces.
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (op == QLatin1String("click")) {
            QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, box.BoxRect(arg.toInt()).center());
        } else if (op == QLatin1String("text")) {
            // The point lies 20 pixels right of the row's centre, to stay clear of the tick box at
            // its start.
            QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier,
                              box.RowRect(arg.toInt()).center() + QPoint(20, 0));
            QCOMPARE(box.GetCurSel(), arg.toInt());
        } else if (op == QLatin1String("dbl")) {
            QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier,
                               box.RowRect(arg.toInt()).center() + QPoint(20, 0));
        } else {
            // Any argument other than "space" and "down" presses Home. A new key needs a branch of
            // its own here, or its test would press Home without notice.
            const Qt::Key key = arg == "space" ? Qt::Key_Space : arg == "down" ? Qt::Key_Down : Qt::Key_Home;
            QTest::keyClick(&box, key);
        }
    }
    // Compared before closing, so the rows show ticks that Enter or Escape then discards.
    QCOMPARE(RowDump(box), rows);
    // The keys go to the list box and not to the dialog, which also checks that the box does not
    // swallow them.
    if (close == QLatin1String("closebox"))
        dialog.close();
    else
        QTest::keyClick(&box, close == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(Join(list), ids);
}

// Which way the first press goes depends on presses made earlier in the process, so the test
// compares two dialogs with each other and accepts either order.
void TestTagWizard::expandCollapseButton() {
    const CTagVocabulary tags = SampleTags();
    std::vector<std::string> ids;
    QString first;
    QString second;
    {
        CTagWizardDlg dialog(tags, ids);
        dialog.show();
        QTest::mouseClick(dialog.ExpandCollapseButton(), Qt::LeftButton);
        first = RowDump(*dialog.List());
        // Collapsing or expanding everything must leave the selection on the first row.
        QCOMPARE(dialog.List()->GetCurSel(), 0);
        dialog.close();
    }
    {
        // The switch lives for the whole run: the next wizard's first press does the opposite.
        CTagWizardDlg dialog(tags, ids);
        dialog.show();
        QTest::mouseClick(dialog.ExpandCollapseButton(), Qt::LeftButton);
        second = RowDump(*dialog.List());
        // A second press in the same dialog flips the switch back, so the rows must equal those
        // the first dialog ended with.
        QTest::mouseClick(dialog.ExpandCollapseButton(), Qt::LeftButton);
        QCOMPARE(RowDump(*dialog.List()), first);
        dialog.close();
    }
    const QString collapsed = QStringLiteral("+a;+B");
    const QString expanded = QStringLiteral("-a;[ ]Alpha;[ ]apple;-B;[ ]Beta;[ ]Bravo");
    // One dump must be fully collapsed and the other fully expanded. Two equal dumps would mean
    // that the switch started over with the new dialog.
    QVERIFY2((first == collapsed && second == expanded) || (first == expanded && second == collapsed),
             qPrintable(first + " / " + second));
    // Enter in the dialog ends it; it never presses the button.
    CTagWizardDlg dialog(tags, ids);
    dialog.show();
    const QString before = RowDump(*dialog.List());
    // Push buttons in a QDialog can react to Enter as default buttons. The key goes to the dialog
    // itself, and the unchanged rows afterwards show that the expand/collapse button did not take
    // it.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(RowDump(*dialog.List()), before);
}

// The question column is the text of the message box, or empty where none may appear. The file
// column is the saved vocabulary as VocabularyDump writes it, in stored order, while the rows
// column follows the shown order.
void TestTagWizard::editButtons_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ids");

    const QString opened = QStringLiteral("-a;[ ]Alpha;[ ]apple;-B;[x]Beta;[ ]Bravo");
    // Marks cases in which nothing may be written at all; editButtons compares with this exact
    // text, so both places must change together.
    const QString none = QStringLiteral("no file");
    QTest::newRow("New Tag goes into the selected row's group, ticked")
        << "select 1;newtag avocado"
        << "ok"
        << "-a;[ ]Alpha;[ ]apple;[x]avocado;-B;[x]Beta;[ ]Bravo"
        << ""
        << "B:b1=Beta,b2=Bravo;a:a1=apple,a2=Alpha,NEW=avocado"
        << "b1,NEW";
    // A "newtag" without a name makes the handler cancel the input box. OK with no edit made must
    // not write a file either.
    QTest::newRow("New Tag cancelled changes nothing") << "select 1;newtag"
                                                       << "ok" << opened << "" << none << "b1";
    // The new group is shown last but stored between "B" and "a", because capital letters come
    // before small ones in byte order.
    QTest::newRow("New Group") << "newgroup Cars"
                               << "ok" << opened + ";-Cars"
                               << ""
                               << "B:b1=Beta,b2=Bravo;Cars:;a:a1=apple,a2=Alpha"
                               << "b1";
    QTest::newRow("Rename a tag keeps its identifier and tick") << "select 4;rename Boat"
                                                                << "ok"
                                                                << "-a;[ ]Alpha;[ ]apple;-B;[x]Boat;[ ]Bravo"
                                                                << ""
                                                                << "B:b1=Boat,b2=Bravo;a:a1=apple,a2=Alpha"
                                                                << "b1";
    QTest::newRow("Rename a group") << "select 3;rename Boats"
                                    << "ok"
                                    << "-a;[ ]Alpha;[ ]apple;-Boats;[x]Beta;[ ]Bravo"
                                    << ""
                                    << "Boats:b1=Beta,b2=Bravo;a:a1=apple,a2=Alpha"
                                    << "b1";
    // Row 5 is Bravo, whose b2 is on no item in CountUses, so it goes without a question.
    QTest::newRow("Delete a tag no item carries asks nothing") << "select 5;delete"
                                                               << "ok"
                                                               << "-a;[ ]Alpha;[ ]apple;-B;[x]Beta"
                                                               << ""
                                                               << "B:b1=Beta;a:a1=apple,a2=Alpha"
                                                               << "b1";
    const QString inUse = QStringLiteral("2 items of the open documents carry the tag \"Beta\".\nDelete the tag?");
    QTest::newRow("Delete a tag in use, answered No") << "select 4;delete no"
                                                      << "ok" << opened << inUse << none << "b1";
    // Deleting the tag also removes its tick, so b1 must not come back in the identifier list.
    QTest::newRow("Delete a tag in use, answered Yes")
        << "select 4;delete yes"
        << "ok"
        << "-a;[ ]Alpha;[ ]apple;-B;[ ]Bravo" << inUse << "B:b2=Bravo;a:a1=apple,a2=Alpha"
        << "";
    // Group "a" holds a1 and a2, and just one item carries either of them, which also covers the
    // singular wording of the question.
    QTest::newRow("Delete a group in use names its items")
        << "select 0;delete yes"
        << "ok"
        << "-B;[x]Beta;[ ]Bravo"
        << "1 item of the open documents carries tags of the group \"a\".\nDelete the group and its tags?"
        << "B:b1=Beta,b2=Bravo"
        << "b1";
    QTest::newRow("the close box takes the edits as OK does") << "newgroup Cars"
                                                              << "closebox" << opened + ";-Cars"
                                                              << ""
                                                              << "B:b1=Beta,b2=Bravo;Cars:;a:a1=apple,a2=Alpha"
                                                              << "b1";
    // The rows are read before Escape, so they still show avocado; the missing file and the plain
    // b1 prove that the edit was dropped.
    QTest::newRow("Escape drops the edits and the ticks") << "select 1;newtag avocado"
                                                          << "escape"
                                                          << "-a;[ ]Alpha;[ ]apple;[x]avocado;-B;[x]Beta;[ ]Bravo"
                                                          << "" << none << "b1";
}

void TestTagWizard::editButtons() {
    QFETCH(QString, steps);
    QFETCH(QString, close);
    QFETCH(QString, rows);
    QFETCH(QString, question);
    QFETCH(QString, file);
    QFETCH(QString, ids);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Works on a temporary folder, so saving tags here cannot touch real settings.
    CConfiguration configuration(folder.path().toStdString());
    const CTagVocabulary tags = SampleTags();
    std::vector<std::string> list{"b1"};
    CTagWizardOwner owner;
    owner.countUses = CountUses;
    // The callback refers to the local configuration, which is declared before the dialog and so
    // outlives it.
    owner.saveTags = [&](const CTagVocabulary& edited) { configuration.SaveTags(edited); };
    CTagWizardDlg dialog(tags, list, nullptr, owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CTagListBox& box = *dialog.List();
    QString asked;
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString op = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (op == QLatin1String("select")) {
            QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier,
                              box.RowRect(arg.toInt()).center() + QPoint(20, 0));
            QCOMPARE(box.GetCurSel(), arg.toInt());
            continue;
        }
        // Any operation not named here presses Delete, so a new kind of step needs its own branch.
        QPushButton* button = op == QLatin1String("newtag")     ? dialog.NewTagButton()
                              : op == QLatin1String("newgroup") ? dialog.NewGroupButton()
                              : op == QLatin1String("rename")   ? dialog.RenameButton()
                                                                : dialog.DeleteButton();
        QVERIFY(button->isEnabled());
        // Has to be in place before the click below: the input or message box opens and is
        // answered while that click is still being handled, and the click does not return until it
        // is closed.
        ModalAnswer answer([&](QWidget* modal) {
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                // An empty answer stands for Cancel.
                if (arg.isEmpty()) {
                    input->reject();
                    return;
                }
                input->setTextValue(arg);
                input->accept();
            } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
                asked = message->text();
                // Any answer other than "yes" presses No.
                QTest::mouseClick(message->button(arg == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No),
                                  Qt::LeftButton);
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // New and Rename must always open a box, Delete just where the case expects a question.
        // For "select 5;delete" the question is empty, so an answered box would fail the test.
        QCOMPARE(answer.Answered(), op != QLatin1String("delete") || !question.isEmpty());
    }
    QCOMPARE(RowDump(box), rows);
    QCOMPARE(asked, question);
    if (close == QLatin1String("ok"))
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    else if (close == QLatin1String("closebox"))
        dialog.close();
    else
        QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // The vocabulary passed to the dialog is constant and still holds the old tags, so it can
    // serve as the reference that turns a new identifier into "NEW".
    QCOMPARE(JoinNew(list, tags), ids);
    const QString path = folder.filePath(QString::fromLatin1(CTagVocabulary::kFileName));
    if (file == QLatin1String("no file")) {
        QVERIFY(!QFile::exists(path));
    } else {
        // What OK wrote is what the next start reads, under the identifiers the item was given.
        CTagVocabulary written;
        written.Load(path.toStdString());
        QCOMPARE(VocabularyDump(written), file);
        // The configuration object that saved the tags must hold the same vocabulary in memory as
        // the file.
        QCOMPARE(VocabularyDump(configuration.GetTags()), file);
        // "NEW" stands for any unknown identifier, so the comparisons above would pass even if the
        // item and the file had different ones. Looking up each returned identifier in the saved
        // file ties the two together.
        for (const std::string& id : list)
            QVERIFY2(!written.GetTagName(id).empty(), id.c_str());
    }
}

// Without an owner there is nobody to save a changed vocabulary, so the four edit buttons stay
// disabled. OK stays enabled, since ticking tags needs no owner.
void TestTagWizard::editsNeedAnOwnerThatSaves() {
    const CTagVocabulary tags = SampleTags();
    std::vector<std::string> ids;
    CTagWizardDlg dialog(tags, ids);
    for (QPushButton* button :
         {dialog.NewTagButton(), dialog.NewGroupButton(), dialog.RenameButton(), dialog.DeleteButton()})
        QVERIFY(!button->isEnabled());
    QVERIFY(dialog.OkButton()->isEnabled());
}

void TestTagWizard::screenshot() {
    const CTagVocabulary tags = SampleTags();
    std::vector<std::string> ids{"b1"};
    // With an owner that can save, so that the edit buttons show as the outline opens them.
    CTagWizardOwner owner;
    owner.countUses = CountUses;
    // Does nothing when called, but a callback that is set is enough to enable the edit buttons.
    owner.saveTags = [](const CTagVocabulary&) {};
    CTagWizardDlg dialog(tags, ids, nullptr, owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Selects "apple", so that the picture shows a selected entry and not the group header the
    // dialog opens on.
    dialog.List()->SetCurSel(2);
    SaveScreenshot(dialog, QStringLiteral("tagwizard"));
    dialog.close();
}

// The dialog consists of widgets, so this main function, which creates the application object, is
// needed; the variant without a GUI would not do.
QTEST_MAIN(TestTagWizard)
#include "test_tagwizard.moc"
