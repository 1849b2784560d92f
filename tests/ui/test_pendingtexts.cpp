// Text typed into an open cell editor or the note pane that no item holds yet: what the outline gives for a
// recovery copy is exactly what ending the edit then stores, and giving it changes nothing.
#include "outlinefixture.h"

#include "outline/documenthistory.h"
#include "treelist/celledit.h"

#include "data/dates.h"

#include <QPointer>
#include <QtTest>

using outlinetest::Window;

namespace {

int ColumnOfType(const COutlineCtrl& ctrl, const std::string& type) {
    for (int k = 0; k < ctrl.GetColumnCount(); ++k)
        if (ctrl.GetColumnType(k) == type) return k;
    return -1;
}

constexpr const char* kDue = "3849003600";

} // namespace

class TestPendingTexts : public QObject {
    Q_OBJECT

private slots:
    void openCellEditor_data();
    void openCellEditor();
    void notePane_data();
    void notePane();
};

void TestPendingTexts::openCellEditor_data() {
    QTest::addColumn<QString>("name"); // of the value the column stores
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pending");
    QTest::newRow("title") << "title"
                           << "Delta & <more>" << true;
    QTest::newRow("title as it was") << "title"
                                     << "Delta" << false;
    QTest::newRow("attribute") << "priority"
                               << "4" << true;
    QTest::newRow("date") << "hhTargetTime"
                          << "05/14/2024" << true;
    QTest::newRow("date cleared") << "hhTargetTime"
                                  << "" << true;
    QTest::newRow("date as shown") << "hhTargetTime" << QString::fromStdString(FormatHandheldDate(kDue, "mmddyyyy"))
                                   << false;
    QTest::newRow("unreadable date") << "hhTargetTime"
                                     << "next week" << false;
    QTest::newRow("read-only date") << "hhCreateTime"
                                    << "01/01/2001" << false;
}

void TestPendingTexts::openCellEditor() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, pending);
    Window w;
    COutlineItem* delta = w.Item("Delta");
    delta->SetItemValue("hhTargetTime", kDue);
    w.ctrl()->Refresh(true, nullptr);
    w.view()->OnDraw();
    COutlineCtrl& ctrl = *w.ctrl();
    const int column = ColumnOfType(ctrl, name == "title" ? "item" : name.toStdString());
    QVERIFY(column >= 0);
    const int row = w.RowOf("Delta");
    CCellEdit* edit = column == 0 ? ctrl.OpenLabelEditor(row, 0) : ctrl.OpenCellEditor(row, column);
    QVERIFY(edit);
    edit->setText(typed);
    const std::string before = std::string(delta->ItemValue(name.toStdString()));

    const PendingValues values = ctrl.PendingTexts();
    QCOMPARE(values.size(), pending ? 1u : 0u);
    QCOMPARE(std::string(delta->ItemValue(name.toStdString())), before);
    QVERIFY(!w.doc->GetHistory()->CanUndo());
    QCOMPARE(ctrl.ActiveEditor(), edit);

    QPointer<CCellEdit> guard(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!guard);
    if (!pending) {
        QCOMPARE(std::string(delta->ItemValue(name.toStdString())), before);
        return;
    }
    QCOMPARE(values[0].item, static_cast<const xml_item*>(delta));
    QCOMPARE(QString::fromStdString(values[0].name), name);
    QCOMPARE(std::string(delta->ItemValue(values[0].name)), values[0].value);
    QVERIFY(values[0].value != before);
}

void TestPendingTexts::notePane_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed"); // after the note the item has; "<" removes its last character
    QTest::addColumn<bool>("pending");
    QTest::newRow("a new note") << "Delta"
                                << "first words" << true;
    QTest::newRow("a note added to") << "Alpha"
                                     << " and more" << true;
    QTest::newRow("typed back to the note") << "Alpha"
                                            << "x<" << false;
    QTest::newRow("a linked item keeps its note") << "Gamma"
                                                  << "lost" << false;
}

void TestPendingTexts::notePane() {
    QFETCH(QString, title);
    QFETCH(QString, typed);
    QFETCH(bool, pending);
    Window w;
    QVERIFY(w.Click(title.toStdString()));
    COutlineItem* item = w.Item(title.toStdString());
    QPlainTextEdit* note = w.note();
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    QVERIFY(w.ctrl()->PendingTexts().empty());
    for (const QChar c : typed) {
        if (c == '<')
            QTest::keyClick(note, Qt::Key_Backspace);
        else
            QTest::keyClicks(note, QString(c));
    }
    const std::string before = item->GetNote();

    const PendingValues values = w.ctrl()->PendingTexts();
    QCOMPARE(values.size(), pending ? 1u : 0u);
    QCOMPARE(item->GetNote(), before);
    QVERIFY(note->document()->isModified());
    QVERIFY(!w.doc->GetHistory()->CanUndo());
    if (!pending) return;
    QCOMPARE(values[0].item, static_cast<const xml_item*>(item));
    QCOMPARE(values[0].name, std::string("note"));
    QCOMPARE(values[0].value, note->toPlainText().toStdString());
    w.ctrl()->setFocus(); // leaving the pane stores the note
    QCOMPARE(item->GetNote(), values[0].value);
}

QTEST_MAIN(TestPendingTexts)
#include "test_pendingtexts.moc"
