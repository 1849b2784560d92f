// The Tag Wizard dialog and its list box: keys, clicks, groups, and which ways of closing it change the tags.
#include "dialogfixture.h"

#include "dialogs/taglistbox.h"
#include "settings/tags.h"
#include "dialogs/tagwizarddlg.h"

#include <QPushButton>
#include <QtTest>

namespace {

CTagVocabulary SampleTags() {
    CTagVocabulary tags;
    // Group "B" comes first in the file's byte order; the list shows "a" first.
    tags.AddTag("B", "b1", "Beta");
    tags.AddTag("B", "b2", "Bravo");
    tags.AddTag("a", "a1", "apple");
    tags.AddTag("a", "a2", "Alpha");
    return tags;
}

// Rows as "-group" (expanded) or "+group" (collapsed), and "[x]text" or "[ ]text" for entries.
QString RowDump(const CTagListBox& list) {
    const CTagListModel& model = list.Model();
    QStringList rows;
    for (const CTagListModel::Row& row : model.Rows()) {
        if (row.entry < 0) {
            rows << (model.IsExpanded(row.group) ? "-" : "+") + QString::fromStdString(row.group);
        } else {
            const bool on = model.GetEntryCheck(row.group, row.entry) == 1;
            rows << (on ? "[x]" : "[ ]") + QString::fromStdString(*model.GetEntryText(row.group, row.entry));
        }
    }
    return rows.join(QLatin1Char(';'));
}

QString Join(const std::vector<std::string>& ids) {
    QStringList list;
    for (const std::string& id : ids)
        list << QString::fromStdString(id);
    return list.join(QLatin1Char(','));
}

} // namespace

class TestTagWizard : public QObject {
    Q_OBJECT

private slots:
    void keysAndClicks_data();
    void keysAndClicks();
    void expandCollapseButton();
    void screenshot();
};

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
    QTest::newRow("Space ticks the selected entry") << "key down;key space"
                                                    << "closebox"
                                                    << "-a;[x]Alpha;[ ]apple;-B;[x]Beta;[ ]Bravo"
                                                    << "b1,a2";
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
    if (close != QLatin1String("closebox")) list = {"b1"};
    CTagWizardDlg dialog(tags, list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CTagListBox& box = *dialog.List();
    QCOMPARE(box.GetCurSel(), 0);
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString op = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (op == QLatin1String("click")) {
            QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, box.BoxRect(arg.toInt()).center());
        } else if (op == QLatin1String("text")) {
            QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier,
                              box.RowRect(arg.toInt()).center() + QPoint(20, 0));
            QCOMPARE(box.GetCurSel(), arg.toInt());
        } else if (op == QLatin1String("dbl")) {
            QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier,
                               box.RowRect(arg.toInt()).center() + QPoint(20, 0));
        } else {
            const Qt::Key key = arg == "space" ? Qt::Key_Space : arg == "down" ? Qt::Key_Down : Qt::Key_Home;
            QTest::keyClick(&box, key);
        }
    }
    QCOMPARE(RowDump(box), rows);
    if (close == QLatin1String("closebox"))
        dialog.close();
    else
        QTest::keyClick(&box, close == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(Join(list), ids);
}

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
        QCOMPARE(dialog.List()->GetCurSel(), 0);
        dialog.close();
    }
    {
        // The switch lives for the whole run: the next wizard's first press does the opposite.
        CTagWizardDlg dialog(tags, ids);
        dialog.show();
        QTest::mouseClick(dialog.ExpandCollapseButton(), Qt::LeftButton);
        second = RowDump(*dialog.List());
        QTest::mouseClick(dialog.ExpandCollapseButton(), Qt::LeftButton);
        QCOMPARE(RowDump(*dialog.List()), first);
        dialog.close();
    }
    const QString collapsed = QStringLiteral("+a;+B");
    const QString expanded = QStringLiteral("-a;[ ]Alpha;[ ]apple;-B;[ ]Beta;[ ]Bravo");
    QVERIFY2((first == collapsed && second == expanded) || (first == expanded && second == collapsed),
             qPrintable(first + " / " + second));
    // Enter in the dialog ends it; it never presses the button.
    CTagWizardDlg dialog(tags, ids);
    dialog.show();
    const QString before = RowDump(*dialog.List());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(RowDump(*dialog.List()), before);
}

void TestTagWizard::screenshot() {
    const CTagVocabulary tags = SampleTags();
    std::vector<std::string> ids{"b1"};
    CTagWizardDlg dialog(tags, ids);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.List()->SetCurSel(2);
    SaveScreenshot(dialog, QStringLiteral("tagwizard"));
    dialog.close();
}

QTEST_MAIN(TestTagWizard)
#include "test_tagwizard.moc"
