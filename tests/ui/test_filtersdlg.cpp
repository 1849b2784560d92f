// The Filters dialog on a configuration of its own: adding, deleting, listing and editing filters through the real
// dialog and list, ending in the filters file written and read back.
#include "dialogfixture.h"

#include "filters/filter.h"
#include "dialogs/filterlistctrl.h"
#include "dialogs/filtersdlg.h"
#include "settings/configuration.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The filter tree below the root, one node per entry in pre-order: two blanks per level, then name, isListed,
// logic, attr, condition and value separated by "|".
QString DumpFilters(const CFilter& root) {
    QStringList lines;
    std::function<void(const CFilter&, int)> walk = [&](const CFilter& node, int depth) {
        for (int i = 0; CFilter* child = node.FilterAt(i); ++i) {
            QStringList fields;
            for (const char* name : {"name", "isListed", "logic", "attr", "condition", "value"})
                fields << QString::fromStdString(child->GetAttribute(name));
            lines << QString(depth * 2, QLatin1Char(' ')) + fields.join(QLatin1Char('|'));
            walk(*child, depth + 1);
        }
    };
    walk(root, 0);
    return lines.join(QLatin1Char(';'));
}

QString ListedNames(const CConfiguration& configuration) {
    QStringList names;
    for (int i = 0; i < configuration.GetListedFilterCount(); ++i)
        names << QString::fromStdString(configuration.ListedFilters().GetName(i));
    return names.join(QLatin1Char(','));
}

const QByteArray kTwoFilters =
    R"(<?xml version="1.0" encoding="utf-8"?><filter name="Root Filter, do not edit">)"
    R"(<filter name="Milk" isListed="1" logic="or" attr="" condition="" value="">)"
    R"(<filter name="c1" isListed="1" logic="and" attr="item" condition="contains" value="milk"/></filter>)"
    R"(<filter name="Urgent" isListed="1" logic="-" attr="priority" condition="less than" value="2"/></filter>)";

} // namespace

class TestFiltersDlg : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editing_data();
    void editing();
    void rowsShowTheNodes();
    void screenshot();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestFiltersDlg::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestFiltersDlg::cleanup() {
    m_folder.reset();
}

void TestFiltersDlg::editing_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("message");

    const QString twoFilters = QStringLiteral("Milk|1|or|||;  c1|1|-|item|contains|milk;Urgent|1|-|priority|less "
                                              "than|2");
    QTest::newRow("AddFilter on the root adds a listed filter") << QByteArray() << "sel 0;add"
                                                                << "ok"
                                                                << "New Filter|1|-|||"
                                                                << "New Filter"
                                                                << "";
    QTest::newRow("AddFilter without a selection asks for one") << QByteArray() << "none;add-asks"
                                                                << "ok"
                                                                << ""
                                                                << ""
                                                                << "Select a Filter First";
    QTest::newRow("a filter with conditions and logic '-' is stored with 'or'")
        << QByteArray() << "sel 0;add;expand 0;sel 1;add"
        << "ok"
        << "New Filter|1|or|||;  New Filter|1|-|||"
        << "New Filter"
        << "";
    QTest::newRow("AddFilter on a condition nests a condition")
        << kTwoFilters << "expand 0;expand 1;sel 2;add"
        << "ok"
        << "Milk|1|or|||;  c1|1|and|item|contains|milk;    New Filter|1|-|||;Urgent|1|-|priority|less than|2"
        << "Milk,New Filter,Urgent,c1"
        << "";
    QTest::newRow("priority on a fresh condition gives equals 5")
        << QByteArray() << "sel 0;add;expand 0;sel 1;add;choose 2 2 priority"
        << "ok"
        << "New Filter|1|or|||;  New Filter|1|-|priority|equals|5"
        << "New Filter"
        << "";
    QTest::newRow("todo link forces equals Absent")
        << kTwoFilters << "expand 0;expand 1;choose 2 2 todo link"
        << "ok"
        << "Milk|1|or|||;  c1|1|-|todo link|equals|Absent;Urgent|1|-|priority|less than|2"
        << "Milk,Urgent,c1"
        << "";
    QTest::newRow("the empty attribute clears condition and value")
        << kTwoFilters << "expand 0;choose 2 2 "
        << "ok"
        << "Milk|1|or|||;  c1|1|-|item|contains|milk;Urgent|1|-|||"
        << "Milk,Urgent,c1"
        << "";
    QTest::newRow("note keeps its condition and takes typed text")
        << kTwoFilters << "expand 0;expand 1;choose 2 2 note;type 2 4 bread"
        << "ok"
        << "Milk|1|or|||;  c1|1|-|note|contains|bread;Urgent|1|-|priority|less than|2"
        << "Milk,Urgent,c1"
        << "";
    QTest::newRow("a condition keeps '-' whatever its logic said") << kTwoFilters << "expand 0"
                                                                   << "ok" << twoFilters << "Milk,Urgent,c1"
                                                                   << "";
    QTest::newRow("unticking a filter unlists it and keeps its place")
        << kTwoFilters << "expand 0;space 2"
        << "ok"
        << "Milk|1|or|||;  c1|1|-|item|contains|milk;Urgent|0|-|priority|less than|2"
        << "Milk,c1"
        << "";
    QTest::newRow("renaming a filter lists it under the new name")
        << kTwoFilters << "expand 0;type 2 0 Soon"
        << "ok"
        << "Milk|1|or|||;  c1|1|-|item|contains|milk;Soon|1|-|priority|less than|2"
        << "Milk,Soon,c1"
        << "";
    QTest::newRow("Delete Filter removes a filter with its conditions") << kTwoFilters << "expand 0;sel 1;del"
                                                                        << "ok"
                                                                        << "Urgent|1|-|priority|less than|2"
                                                                        << "Urgent"
                                                                        << "";
    QTest::newRow("the root row is never deleted") << kTwoFilters << "sel 0;del"
                                                   << "ok" << twoFilters << "Milk,Urgent,c1"
                                                   << "";
    QTest::newRow("Escape stores like OK") << kTwoFilters << "expand 0;sel 0;add;type 3 0 Later"
                                           << "escape" << twoFilters + ";Later|1|-|||"
                                           << "Later,Milk,Urgent,c1"
                                           << "";
    QTest::newRow("the close box stores like OK") << kTwoFilters << "expand 0;sel 1;del;space 1"
                                                  << "close"
                                                  << "Urgent|0|-|priority|less than|2"
                                                  << ""
                                                  << "";
}

void TestFiltersDlg::editing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, steps);
    QFETCH(QString, close);
    QFETCH(QString, tree);
    QFETCH(QString, listed);
    QFETCH(QString, message);
    const QString folder = m_folder->path();
    if (!file.isEmpty()) QVERIFY(WriteTextFile(folder + QStringLiteral("/TarvoFilters.xml"), file));
    {
        CConfiguration configuration(folder.toStdString());
        CFiltersDlg dialog(configuration);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QString shown;
        for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QVERIFY2(RunFiltersStep(dialog, step, shown), qPrintable(step));
        QCOMPARE(shown, message);
        if (close == QLatin1String("ok"))
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        else if (close == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(DumpFilters(*configuration.GetRootFilter()), tree);
        QCOMPARE(ListedNames(configuration), listed);
        configuration.Save();
    }
    // The filters file written at exit gives the same tree at the next start.
    CConfiguration again(folder.toStdString());
    QCOMPARE(DumpFilters(*again.GetRootFilter()), tree);
    QCOMPARE(ListedNames(again), listed);
}

void TestFiltersDlg::rowsShowTheNodes() {
    QVERIFY(WriteTextFile(m_folder->path() + QStringLiteral("/TarvoFilters.xml"), kTwoFilters));
    CConfiguration configuration(m_folder->path().toStdString());
    CFiltersDlg dialog(configuration);
    CFilterListCtrl& list = *dialog.List();
    // Opens with the root row alone, collapsed.
    QCOMPARE(list.GetItemCount(), 1);
    QCOMPARE(QString::fromStdString(list.GetNode(0)->row->label), QStringLiteral("Root Filter, do not edit"));
    QStringList headers;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        headers << list.GetColumnTitle(c) + QLatin1Char(':') + QString::number(list.GetColumnWidth(c));
    QCOMPARE(headers.join(QLatin1Char(',')), QStringLiteral("filter:200,logic:70,attr:100,condition:100,value:80"));
    list.ExpandAll(list.GetNode(0), *std::make_unique<int>(0));
    QCOMPARE(list.GetItemCount(), 4);
    const CTreeListRow& milk = *list.GetNode(1)->row;
    const CTreeListRow& c1 = *list.GetNode(2)->row;
    const CTreeListRow& urgent = *list.GetNode(3)->row;
    QCOMPARE(QString::fromStdString(c1.GetText(1)), QStringLiteral("and"));
    // The value cell of an item condition is typed; the others offer their list.
    QVERIFY(!c1.IsDropDownCell(4));
    QVERIFY(urgent.IsDropDownCell(4));
    QVERIFY(milk.IsDropDownCell(1) && milk.IsDropDownCell(2) && milk.IsDropDownCell(3));
    // A condition's logic offers "-" only; a filter's offers or and and.
    CCellCombo* combo = list.OpenCellCombo(2, 1, c1.FindChoices(1));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("-"));
    combo->hidePopup();
    QTRY_VERIFY(!list.ActiveEditor());
    // The root row's cells open no editor: its texts are never stored.
    list.SelectRow(0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.SubItemRect(0, 2).center());
    QVERIFY(!list.ActiveEditor());
}

void TestFiltersDlg::screenshot() {
    QVERIFY(WriteTextFile(m_folder->path() + QStringLiteral("/TarvoFilters.xml"), kTwoFilters));
    CConfiguration configuration(m_folder->path().toStdString());
    CFiltersDlg dialog(configuration);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    int last = 0;
    dialog.List()->ExpandAll(dialog.List()->GetNode(0), last);
    dialog.List()->SelectRow(2);
    SaveScreenshot(dialog, QStringLiteral("filtersdlg"));
    dialog.accept();
}

QTEST_MAIN(TestFiltersDlg)
#include "test_filtersdlg.moc"
