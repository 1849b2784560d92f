// The Preferences sheet on a configuration of its own: its pages' OK and Cancel, read back from the configuration
// file written afterwards.
#include "dialogfixture.h"

#include "settings/columnitem.h"
#include "settings/configuration.h"
#include "dialogs/preferences.h"
#include "dialogs/propcolumnspage.h"
#include "dialogs/treepropsheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr const char* kDocument = "plans.xml";

// A configuration file with one document entry whose note editor sits at location and a date format.
QByteArray ConfigurationFile(int location, const char* dateFormat, int dueWidth = 65) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Tarvo><app dateformat=\"%1\"/>"
                          "<document><title>plans.xml</title><noteview location=\"%2\" height=\"200\" "
                          "width=\"100\"/><column type=\"hhTargetTime\" viewwidth=\"%3\" printwidth=\"%3\" "
                          "image=\"11\" control=\"2\" title=\"Due\"/></document></Tarvo>")
        .arg(QString::fromUtf8(dateFormat))
        .arg(location)
        .arg(dueWidth)
        .toUtf8();
}

// Turns to the page of a tree node's text.
bool TurnTo(CTreePropSheet& sheet, const QString& text) {
    const auto found = sheet.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    sheet.Tree()->setCurrentItem(found.front());
    return true;
}

// What the saved settings hold, as "name=value" pairs for the checks of a case.
QString Stored(CConfiguration& configuration, const QString& name) {
    CPropDocument& document = *configuration.GetDocumentSettings(kDocument);
    if (name == QLatin1String("location")) return QString::number(document.GetNoteViewLocation());
    if (name == QLatin1String("dateformat"))
        return QString::fromStdString(configuration.GetAppSettings()->GetDateFormat());
    // view:TYPE or print:TYPE
    const QString type = name.section(QLatin1Char(':'), 1);
    const CColumnItem* column = document.Columns().FindColumn(type.toStdString());
    if (!column) return QStringLiteral("no column");
    return QString::number(name.startsWith(QLatin1String("view")) ? column->GetViewWidth() : column->GetPrintWidth());
}

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pages_data();
    void pages();
    void sheetShape();
    void screenshot();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestPreferences::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestPreferences::cleanup() {
    m_folder.reset();
}

void TestPreferences::pages_data() {
    QTest::addColumn<QByteArray>("file");
    // Runs of the sheet separated by "|", each a list of steps: "page TEXT", "click NAME" (a check box or radio
    // button by its object name), "expect NAME on|off" (a control's state when shown), then "ok" or "cancel".
    QTest::addColumn<QString>("runs");
    QTest::addColumn<QString>("stored");

    QTest::newRow("OK on Show Columns alone keeps the location and the date format")
        << ConfigurationFile(3, "ddmmyyyy") << "ok"
        << "location=3;dateformat=ddmmyyyy;view:hhTargetTime=65";
    QTest::newRow("a view box switched off and on again gives the default width")
        << ConfigurationFile(0, "mmddyyyy", 120) << "click box1029;ok|expect box1029 off;click box1029;ok"
        << "view:hhTargetTime=65;print:hhTargetTime=120";
    QTest::newRow("a shown column keeps its width") << ConfigurationFile(0, "mmddyyyy", 120) << "ok"
                                                    << "view:hhTargetTime=120;print:hhTargetTime=120";
    QTest::newRow("a print box steers printwidth alone")
        << ConfigurationFile(0, "mmddyyyy") << "click box1004;click box1013;ok"
        << "print:priority=0;view:priority=40;print:tags=0;view:tags=100";
    QTest::newRow("yyyymmdd shows YY/MM/DD") << ConfigurationFile(0, "yyyymmdd") << "page Tarvo;expect radio1005 on;ok"
                                             << "dateformat=yyyymmdd";
    QTest::newRow("an unknown format shows YY/MM/DD and OK stores it")
        << ConfigurationFile(0, "dd.mm.yy") << "page Tarvo;expect radio1005 on;expect radio1001 off;ok"
        << "dateformat=yyyymmdd";
    QTest::newRow("DD/MM/YY is stored as ddmmyyyy")
        << ConfigurationFile(0, "mmddyyyy") << "page Tarvo;expect radio1001 on;click radio1003;ok"
        << "dateformat=ddmmyyyy";
    QTest::newRow("location 3 shows Left; Right stores 1")
        << ConfigurationFile(3, "mmddyyyy") << "page Properties;expect radio1046 on;click radio1047;ok"
        << "location=1";
    QTest::newRow("storing Left writes 3")
        << ConfigurationFile(0, "mmddyyyy") << "page Properties;expect radio1044 on;click radio1046;ok"
        << "location=3";
    QTest::newRow("a location outside 0..3 shows no radio and stays")
        << ConfigurationFile(7, "mmddyyyy")
        << "page Properties;expect radio1044 off;expect radio1046 off;expect radio1047 off;expect radio1045 off;ok"
        << "location=7";
    QTest::newRow("Cancel stores nothing and the next opening shows the stored values")
        << ConfigurationFile(2, "mmddyyyy")
        << "page Properties;click radio1046;page Tarvo;click radio1005;page Show Columns;click box1029;cancel|"
           "expect box1029 on;page Properties;expect radio1045 on;page Tarvo;expect radio1001 on;cancel"
        << "location=2;dateformat=mmddyyyy;view:hhTargetTime=65";
}

void TestPreferences::pages() {
    QFETCH(QByteArray, file);
    QFETCH(QString, runs);
    QFETCH(QString, stored);
    const QString folder = m_folder->path();
    QVERIFY(WriteTextFile(folder + QStringLiteral("/TarvoConfigurationFile.xml"), file));
    {
        CConfiguration configuration(folder.toStdString());
        for (const QString& run : runs.split(QLatin1Char('|'))) {
            QString failure;
            WhenModal([&](QWidget* w) {
                auto* sheet = qobject_cast<CTreePropSheet*>(w);
                if (!sheet) {
                    failure = QStringLiteral("not the sheet");
                    w->close();
                    return;
                }
                for (const QString& step : run.split(QLatin1Char(';'))) {
                    const QString op = step.section(QLatin1Char(' '), 0, 0);
                    const QString name = op == QLatin1String("page") ? step.section(QLatin1Char(' '), 1)
                                                                     : step.section(QLatin1Char(' '), 1, 1);
                    auto* button = sheet->findChild<QAbstractButton*>(name);
                    if (op == QLatin1String("page") && !TurnTo(*sheet, name)) failure += step + QLatin1Char(' ');
                    if (op == QLatin1String("click")) {
                        if (!button || !button->isVisible())
                            failure += step + QStringLiteral(" (not shown) ");
                        else
                            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
                    }
                    if (op == QLatin1String("expect") &&
                        (!button || button->isChecked() != (step.section(QLatin1Char(' '), 2) == "on")))
                        failure += step + QLatin1Char(' ');
                    if (op == QLatin1String("ok")) QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
                    if (op == QLatin1String("cancel")) QTest::keyClick(sheet, Qt::Key_Escape);
                }
                if (sheet->isVisible()) {
                    failure += QStringLiteral("still open");
                    sheet->reject();
                }
            });
            const bool accepted = ShowPreferences(configuration, kDocument);
            QVERIFY2(failure.isEmpty(), qPrintable(run + QStringLiteral(": ") + failure));
            QCOMPARE(accepted, run.endsWith(QLatin1String("ok")));
        }
        configuration.Save();
    }
    CConfiguration again(folder.toStdString());
    for (const QString& check : stored.split(QLatin1Char(';'))) {
        const QString name = check.section(QLatin1Char('='), 0, 0);
        QCOMPARE(name + QLatin1Char('=') + Stored(again, name), check);
    }
}

void TestPreferences::sheetShape() {
    CConfiguration configuration;
    QString tree;
    QString caption;
    QString emptyText;
    WhenModal([&](QWidget* w) {
        auto* sheet = qobject_cast<CTreePropSheet*>(w);
        QVERIFY(sheet);
        QTreeWidgetItemIterator it(sheet->Tree());
        for (; *it; ++it)
            tree += QString((*it)->parent() ? "  " : "") + (*it)->text(0) + QLatin1Char(';');
        caption = sheet->windowTitle() + QLatin1Char('/') + sheet->CaptionFrame()->text();
        // The node without a page of its own asks for one of its children.
        sheet->Tree()->setCurrentItem(sheet->Tree()->topLevelItem(0));
        const auto labels = sheet->findChildren<QLabel*>();
        for (QLabel* label : labels)
            if (label->isVisible() && label != sheet->CaptionFrame()) emptyText = label->text();
        sheet->reject();
    });
    QVERIFY(!ShowPreferences(configuration, ""));
    QCOMPARE(tree, QStringLiteral("This Document;  Properties;  Show Columns;Tarvo;"));
    QCOMPARE(caption, QStringLiteral("Preferences/This Document - Show Columns"));
    QCOMPARE(emptyText, QStringLiteral("Please select a child item of 'This Document'."));
}

void TestPreferences::screenshot() {
    CConfiguration configuration;
    WhenModal([](QWidget* w) {
        auto* sheet = qobject_cast<CTreePropSheet*>(w);
        QVERIFY(sheet);
        SaveScreenshot(*sheet, QStringLiteral("preferences-showcolumns"));
        TurnTo(*sheet, QStringLiteral("Properties"));
        SaveScreenshot(*sheet, QStringLiteral("preferences-properties"));
        TurnTo(*sheet, QStringLiteral("Tarvo"));
        SaveScreenshot(*sheet, QStringLiteral("preferences-tarvo"));
        sheet->reject();
    });
    ShowPreferences(configuration, "");
}

QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"
