// The Filters dialog, the Preferences sheet, the Tag Wizard and printing, opened from the real main window, and
// what they leave in the filter bar, the outline, the saved document and the settings files.
#include "appfixture.h"
#include "dialogfixture.h"

#include "app/childframe.h"
#include "app/filterbar.h"
#include "app/framecommands.h"
#include "dialogs/propertypage.h"
#include "dialogs/taglistbox.h"
#include "dialogs/tagwizarddlg.h"
#include "dialogs/treepropsheet.h"
#include "outline/commandtable.h"
#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvonoteview.h"
#include "outline/tarvoview.h"
#include "settings/columnitem.h"
#include "settings/propdocument.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The entry for "no filter" has an empty text, so the joined names start with a comma: with two
// filters listed the result is ",Done,Urgent".
QString ComboEntries(const CFilterBar& bar) {
    QStringList entries;
    for (int i = 0; i < bar.FilterCombo()->count(); ++i)
        entries << bar.FilterCombo()->itemText(i);
    return entries.join(QLatin1Char(','));
}

// QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
// sent by hand after the index is set. A failed QVERIFY2 returns from this helper alone; the
// calling test runs on, already marked as failed.
void ChooseFilter(CFilterBar& bar, const QString& name) {
    QComboBox* combo = bar.FilterCombo();
    const int index = combo->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The outline's item rows (the top row left out).
QString ItemRows(COutlineCtrl& ctrl) {
    QStringList rows;
    for (int i = 1; i < ctrl.GetItemCount(); ++i)
        rows << QString::fromStdString(ctrl.GetRowLabel(i));
    return rows.join(QLatin1Char(','));
}

// A cell of a row as the outline shows it (rows fill in their texts when first read).
QString CellText(COutlineCtrl& ctrl, int row, int column) {
    static_cast<void>(ctrl.GetRowLabel(row)); // reading the label fills the row
    return QString::fromStdString(ctrl.GetNode(row)->row->GetText(column));
}

// Gives the first column of the type, or -1. Callers that ask for a result above 0 refuse a
// missing column and column 0 alike.
int ColumnOfType(const COutlineCtrl& ctrl, const std::string& type) {
    for (int c = 0; c < ctrl.GetColumnCount(); ++c)
        if (ctrl.GetColumnType(c) == type) return c;
    return -1;
}

// Title and inner go in unescaped, so both must already be valid XML text. The two-argument arg()
// fills both places in one pass, so a "%2" inside a title is not replaced. The fixed creation time
// is the one preferences() expects to read as 12/19/2025.
QString ItemXml(const QString& title, const QString& inner = {}) {
    return QStringLiteral("<item checked=\"no\" deleted=\"0\" dirtyContent=\"0\" expanded=\"no\"><title>%1</title>"
                          "<hhCreateTime>3849003600</hhCreateTime>%2</item>")
        .arg(title, inner);
}

// The text is encoded as UTF-8 to match the encoding its XML declaration names.
QByteArray Outline(const QString& items) {
    return ("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" + items + "</VedovoZovoVudo>").toUtf8();
}

} // namespace

// Qt Test runs a slot once for each row its _data partner adds, and each run builds its own
// AppFixture. Dialogs are modal: the call that opens one comes back only after it has closed. The
// object that answers it must therefore exist before that call, and checks on the outcome come
// after it.
class TestAppDialogs : public QObject {
    Q_OBJECT

private slots:
    void filtersDialog_data();
    void filtersDialog();
    void preferences_data();
    void preferences();
    void notePlacementAppliesAtOnce_data();
    void notePlacementAppliesAtOnce();
    void tagWizard_data();
    void tagWizard();
    void tagEditsReachEveryDocument();
    void printing();
};

// Steps are separated by ";" and run in order. An empty "chosen" means that no filter is in force,
// and "rows" then lists all three items. Entries are expected by name, although the test writes
// Urgent before Done.
void TestAppDialogs::filtersDialog_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("rows");

    // The filters: Urgent (title contains "a") and Done (title contains "a"); rows of the dialog once the root is
    // expanded: 0 root, 1 Urgent, 2 Done.
    QTest::newRow("a new filter appears in the combo, the choice stays") << "expand 0;sel 0;add;type 3 0 Fresh"
                                                                         << ",Done,Fresh,Urgent"
                                                                         << "Urgent"
                                                                         << "apple";
    // Urgent starts out matching "a", which only apple contains. With "rr" as its value, berry and
    // cherry match and apple drops out, so the rows show that the changed filter was run again.
    QTest::newRow("an edited filter is applied as edited") << "expand 0;type 1 4 rr"
                                                           << ",Done,Urgent"
                                                           << "Urgent"
                                                           << "berry,cherry";
    // Space on row 1 takes Urgent off the list. The combo loses the entry, its text falls back to
    // the empty one and the outline shows all items again.
    QTest::newRow("unlisting the chosen filter ends it") << "expand 0;space 1"
                                                         << ",Done"
                                                         << ""
                                                         << "apple,berry,cherry";
    QTest::newRow("deleting the chosen filter ends it") << "expand 0;sel 1;del"
                                                        << ",Done"
                                                        << ""
                                                        << "apple,berry,cherry";
}

void TestAppDialogs::filtersDialog() {
    QFETCH(QString, steps);
    QFETCH(QString, combo);
    QFETCH(QString, chosen);
    QFETCH(QString, rows);
    AppFixture f;
    // The filters have to be in the settings folder before Start, since the program reads them as
    // it starts.
    f.WriteFilters({"Urgent", "Done"});
    f.Start({f.WriteOutline("a.xml", {"apple", "berry", "cherry"})}, /*reopen=*/false);
    CFilterBar& bar = *f.Frame().FilterBar();
    ChooseFilter(bar, "Urgent");
    COutlineCtrl& ctrl = *f.ViewOf(0)->GetOutlineCtrl();
    // Shows that the filter works before the dialog opens; without this, unchanged rows later on
    // would prove nothing.
    QCOMPARE(ItemRows(ctrl), QStringLiteral("apple"));

    // Problems inside the callback are collected here and checked afterwards. A QVERIFY in the
    // lambda would return from the lambda only, leave the dialog open and keep the test waiting in
    // its event loop.
    QString failure;
    const ModalAnswer answer([&](QWidget* w) {
        auto* dialog = qobject_cast<CFiltersDlg*>(w);
        if (!dialog) {
            failure = QStringLiteral("not the Filters dialog");
            // An unexpected window is closed as well, so that the modal loop ends and the test can
            // report it.
            w->close();
            return;
        }
        QString message;
        // A step that fails does not stop the ones after it; the names of all failed steps end up
        // in the message. OK is clicked in any case, which closes the dialog.
        for (const QString& step : steps.split(QLatin1Char(';')))
            if (!RunFiltersStep(*dialog, step, message)) failure += step + QLatin1Char(' ');
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(bar.FiltersButton(), Qt::LeftButton);
    // Checked before failure, because failure is also empty when no dialog came up and the
    // callback never ran.
    QVERIFY(answer.Answered());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(ComboEntries(bar), combo);
    QCOMPARE(bar.FilterText(), chosen);
    QCOMPARE(ItemRows(ctrl), rows);
    // The view's own state must agree with the bar: a filter is active exactly when the bar names
    // one.
    QCOMPARE(f.ViewOf(0)->GetDisplayState().filterActive, !chosen.isEmpty());

    // Written at exit, read at the next start: the combo of a new main window shows the same names.
    QVERIFY(f.Frame().close());
    f.App().ExitInstance();
    // A second configuration on the same folder sees what reached the disk, not what the closed
    // program held in memory.
    CConfiguration again(f.ConfigDir().toStdString());
    // Starts with an empty name to stand for the combo's "no filter" entry. The list is sorted
    // below so that the comparison does not rest on the stored order; the empty name sorts first
    // and gives the leading comma.
    QStringList listed{QString()};
    for (int i = 0; i < again.GetListedFilterCount(); ++i)
        listed << QString::fromStdString(again.ListedFilters().GetName(i));
    listed.sort(Qt::CaseInsensitive);
    QCOMPARE(listed.join(QLatin1Char(',')), combo);
}

// Answers the Preferences sheet: each step turns to a page ("page NAME") or clicks a button by name, then OK or
// Cancel; what could not be done goes into failure, the page it opened on into openedOn.
std::function<void(QWidget*)> PreferencesSteps(const QString& steps, bool ok, QString& failure, QString& openedOn) {
    // The callback runs after this function has returned. Steps and ok are therefore copied, while
    // failure and openedOn are references to strings that the caller must keep alive until the
    // sheet has closed.
    return [steps, ok, &failure, &openedOn](QWidget* w) {
        auto* sheet = qobject_cast<CTreePropSheet*>(w);
        if (!sheet) {
            failure = QStringLiteral("not the sheet");
            w->close();
            return;
        }
        // Read before the first step, since a "page" step changes the active page.
        openedOn = sheet->GetActivePage() ? sheet->GetActivePage()->Caption() : QString();
        for (const QString& step : steps.split(QLatin1Char(';'))) {
            if (step.startsWith(QLatin1String("page "))) {
                // The name after "page " must match a tree entry exactly, at any depth; of several
                // matches the first is taken.
                const auto found = sheet->Tree()->findItems(step.mid(5), Qt::MatchExactly | Qt::MatchRecursive);
                if (found.isEmpty())
                    failure += step;
                else
                    sheet->Tree()->setCurrentItem(found.front());
                continue;
            }
            auto* button = sheet->findChild<QAbstractButton*>(step);
            // findChild also finds buttons on pages that are not showing, so a hidden one counts
            // as a failure: the steps must turn to its page first. The click lands near the left
            // edge, on the box or radio mark, because the middle of a stretched check box may lie
            // outside the part that reacts.
            if (!button || !button->isVisible())
                failure += step + QLatin1Char(' ');
            else
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
        }
        QTest::mouseClick(ok ? sheet->OkButton() : sheet->CancelButton(), Qt::LeftButton);
    };
}

void TestAppDialogs::preferences_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("dueWidth");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("createCell");

    // A hidden column is expected as width 0, a shown one as 65.
    QTest::newRow("Due Date off hides the column") << "box1029" << true << 0 << "mmddyyyy"
                                                   << "12/19/2025";
    // The steps change a column on one page and the date format on another, so Cancel has to drop
    // the changes of both pages.
    QTest::newRow("Cancel changes nothing") << "box1029;page Tarvo;radio1005" << false << 65 << "mmddyyyy"
                                            << "12/19/2025";
    QTest::newRow("the Tarvo page's date format shows at once") << "page Tarvo;radio1005" << true << 65 << "yyyymmdd"
                                                                << "2025/12/19";
}

void TestAppDialogs::preferences() {
    QFETCH(QString, steps);
    QFETCH(bool, ok);
    QFETCH(int, dueWidth);
    QFETCH(QString, dateFormat);
    QFETCH(QString, createCell);
    AppFixture f;
    f.Start({f.WriteFile("a.xml", Outline(ItemXml("apple")))}, /*reopen=*/false);
    COutlineCtrl& ctrl = *f.ViewOf(0)->GetOutlineCtrl();
    // Both indexes are taken before the sheet opens and used after it. That works because a hidden
    // column keeps its place and only its width becomes 0.
    const int due = ColumnOfType(ctrl, "hhTargetTime");
    const int create = ColumnOfType(ctrl, "hhCreateTime");
    QVERIFY(due > 0 && create > 0);

    QString failure;
    QString openedOn;
    const ModalAnswer answer(PreferencesSteps(steps, ok, failure, openedOn));
    // F5 on the outline, as the user presses it.
    QVERIFY(QTest::qWaitForWindowActive(&f.Frame()));
    ctrl.setFocus();
    // Activation and focus may arrive later than the calls that ask for them, so both are waited
    // for before the key is sent.
    QTRY_VERIFY(ctrl.hasFocus());
    QTest::keyClick(&ctrl, Qt::Key_F5);
    QVERIFY(answer.Answered());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // F5 on the outline opens the sheet on the columns page, which is why the "box1029" steps need
    // no "page" step before them.
    QCOMPARE(openedOn, QStringLiteral("This Document::Show Columns"));
    QCOMPARE(ctrl.GetColumnWidth(due), dueWidth);
    QCOMPARE(CellText(ctrl, 1, create), createCell);

    QVERIFY(f.Frame().close());
    f.App().ExitInstance();
    CConfiguration again(f.ConfigDir().toStdString());
    QCOMPARE(QString::fromStdString(again.GetAppSettings()->GetDateFormat()), dateFormat);
    // Column settings are kept for each document and looked up by its file name, not its full
    // path. The date format above belongs to the whole program.
    const CColumnItem* stored = again.GetDocumentSettings("a.xml")->Columns().FindColumn("hhTargetTime");
    QVERIFY(stored);
    QCOMPARE(stored->GetViewWidth(), dueWidth);
}

// A horizontal splitter sets its panes side by side and a vertical one stacks them; noteFirst then
// tells left from right, or top from bottom.
void TestAppDialogs::notePlacementAppliesAtOnce_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("noteFirst");
    QTest::newRow("left") << "radio1046" << true << int(Qt::Horizontal) << true;
    QTest::newRow("right") << "radio1047" << true << int(Qt::Horizontal) << false;
    QTest::newRow("top") << "radio1045" << true << int(Qt::Vertical) << true;
    QTest::newRow("bottom, as it was") << "radio1044" << true << int(Qt::Vertical) << false;
    // Expects the same placement as the "bottom" row, the one a document starts with, so Cancel
    // must leave the window as it was.
    QTest::newRow("left, then Cancel") << "radio1046" << false << int(Qt::Vertical) << false;
}

void TestAppDialogs::notePlacementAppliesAtOnce() {
    QFETCH(QString, radio);
    QFETCH(bool, ok);
    AppFixture f;
    // The second document is opened to show that the placement belongs to one document and is not
    // shared.
    f.Start({f.WriteFile("a.xml", Outline(ItemXml("apple"))), f.WriteFile("b.xml", Outline(ItemXml("pear")))},
            /*reopen=*/false);
    f.Frame().ActivateChildFrame(f.FrameOf(0));
    QString failure;
    QString openedOn;
    const ModalAnswer answer(PreferencesSteps("page Properties;" + radio, ok, failure, openedOn));
    QVERIFY(f.ViewOf(0)->RunCommand(cmdid::kDisplayOptions));
    QVERIFY(answer.Answered());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The window shows the new placement without being opened again; the other document keeps its own.
    const QSplitter* splitter = f.FrameOf(0)->GetDocumentWindow()->GetSplitter();
    // QTEST fetches the expected value from the named column itself, so "orientation" has no
    // QFETCH here.
    QTEST(int(splitter->orientation()), "orientation");
    QFETCH(bool, noteFirst);
    QCOMPARE(splitter->widget(0) == static_cast<QWidget*>(f.FrameOf(0)->GetNoteView()), noteFirst);
    // Still two panes: the note was moved, not added a second time.
    QCOMPARE(splitter->count(), 2);
    const QSplitter* other = f.FrameOf(1)->GetDocumentWindow()->GetSplitter();
    QCOMPARE(other->orientation(), Qt::Vertical);
    QCOMPARE(other->widget(0), static_cast<QWidget*>(f.FrameOf(1)->GetView()));
}

// "clicks" holds the rows whose boxes are clicked, separated by ";", and "close" says how the
// wizard is left.
void TestAppDialogs::tagWizard_data() {
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("saved");

    // Wizard rows, fully expanded: 0 Home, 1 Garden (h1), 2 Kitchen (h2, the item's tag), 3 Work, 4 Report (w1).
    // The cell shows all the item's tags.
    QTest::newRow("the close box stores the ticked tags") << "1;4"
                                                          << "closebox"
                                                          << "Garden, Kitchen, Report"
                                                          << "h1,h2,w1";
    // Row 2 is already ticked because the item carries h2, so one click clears it and no link is
    // left in the saved file.
    QTest::newRow("unticking the only tag leaves none") << "2"
                                                        << "closebox"
                                                        << ""
                                                        << "";
    QTest::newRow("Escape keeps the tags") << "1"
                                           << "escape"
                                           << "Kitchen"
                                           << "h2";
    // Enter does not store the ticks: Report is ticked in row 4, yet the item keeps Kitchen alone.
    // Of the ways out tried here, the close box is the one that stores.
    QTest::newRow("Enter keeps the tags") << "4"
                                          << "enter"
                                          << "Kitchen"
                                          << "h2";
}

void TestAppDialogs::tagWizard() {
    QFETCH(QString, clicks);
    QFETCH(QString, close);
    QFETCH(QString, cell);
    QFETCH(QString, saved);
    AppFixture f;
    // The tags are written before Start. The text has Work before Home and Kitchen before Garden,
    // while the wizard sorts by name, so row numbers in the data do not follow the order of this
    // text.
    QVERIFY(WriteTextFile(QDir(f.ConfigDir()).filePath("TarvoTags.xml"),
                          "<tags><group><name>Work</name><tag><id>w1</id><name>Report</name></tag></group>"
                          "<group><name>Home</name><tag><id>h2</id><name>Kitchen</name></tag>"
                          "<tag><id>h1</id><name>Garden</name></tag></group></tags>"));
    const QString path = f.WriteFile("a.xml", Outline(ItemXml("apple", "<linkEAB eabType=\"2\" eabID=\"h2\"/>")));
    f.Start({path}, /*reopen=*/false);
    COutlineCtrl& ctrl = *f.ViewOf(0)->GetOutlineCtrl();
    const int tags = ColumnOfType(ctrl, "tags");
    QVERIFY(tags > 0);
    QCOMPARE(CellText(ctrl, 1, tags), QStringLiteral("Kitchen"));

    QString failure;
    const ModalAnswer answer([&](QWidget* w) {
        auto* wizard = qobject_cast<CTagWizardDlg*>(w);
        if (!wizard) {
            failure = QStringLiteral("not the Tag Wizard");
            w->close();
            return;
        }
        CTagListBox& list = *wizard->List();
        // The click goes to the row's box, not its label, because the box changes the tick. Rows 1
        // and 4 add h1 and w1 to h2, and the result is stored in row order: h1,h2,w1.
        for (const QString& row : clicks.split(QLatin1Char(';')))
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.BoxRect(row.toInt()).center());
        if (close == QLatin1String("closebox"))
            wizard->close();
        else
            QTest::keyClick(&list, close == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
    });
    // A click on the tags cell opens its list; its last entry opens the wizard.
    ctrl.SelectRow(1);
    QVERIFY(ChooseInCell(ctrl, 1, tags, QStringLiteral("Tag Wizard")));
    QVERIFY(answer.Answered());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(CellText(ctrl, 1, tags), cell);

    f.Frame().OnFileSave();
    // The menu's save runs while the window goes on.
    QTRY_VERIFY(!f.ViewOf(0)->GetDocument()->IsSaving());
    // Read only after IsSaving() has turned false; sooner, the old content could still be there.
    const QString xml = QString::fromUtf8(ReadTextFile(path));
    QStringList ids;
    // Collects the identifiers of the tag links in file order. Without any link the joined text is
    // empty, as the "unticking" row expects.
    const QRegularExpression link(QStringLiteral("<linkEAB eabType=\"2\" eabID=\"([^\"]*)\""));
    for (auto it = link.globalMatch(xml); it.hasNext();)
        ids << it.next().captured(1);
    QCOMPARE(ids.join(QLatin1Char(',')), saved);
    QVERIFY(f.Frame().close());
}

// Answers the first modal window of type T to show, once; windows of other types are left alone.
template <class T> class AnswerOf {
public:
    // Looks every 5 ms for a modal window of type T. The timer also fires inside the event loop of
    // an open dialog, which lets the answer run while the opening call waits. It is stopped before
    // fn runs, as fn may open further dialogs whose loops would otherwise call it again.
    // Destroying the object ends the search.
    explicit AnswerOf(std::function<void(T*)> fn) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, fn] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                fn(w);
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

void TestAppDialogs::tagEditsReachEveryDocument() {
    AppFixture f;
    const QString tagsFile = QDir(f.ConfigDir()).filePath("TarvoTags.xml");
    QVERIFY(WriteTextFile(tagsFile, "<tags><group><name>Home</name><tag><id>h2</id><name>Kitchen</name></tag>"
                                    "<tag><id>h1</id><name>Garden</name></tag></group></tags>"));
    const QString kitchen = QStringLiteral("<linkEAB eabType=\"2\" eabID=\"h2\"/>");
    const QString garden = QStringLiteral("<linkEAB eabType=\"2\" eabID=\"h1\"/>");
    // Kitchen is on apple and pear here and on plum in the second document, which makes the 3
    // items of the question below.
    const QString a = f.WriteFile("a.xml", Outline(ItemXml("apple", kitchen) + ItemXml("pear", kitchen + garden)));
    const QString b = f.WriteFile("b.xml", Outline(ItemXml("plum", kitchen)));
    f.Start({a, b}, /*reopen=*/false);
    COutlineCtrl& first = *f.ViewOf(0)->GetOutlineCtrl();
    COutlineCtrl& second = *f.ViewOf(1)->GetOutlineCtrl();
    const int tags = ColumnOfType(first, "tags");
    QVERIFY(tags > 0);
    QCOMPARE(CellText(first, 2, tags), QStringLiteral("Kitchen, Garden"));

    QString question;
    QString failure;
    // The wizard's answer opens two more dialogs, so each is answered by type, and the inner
    // answers wait for their own window while the wizard stays open.
    const AnswerOf<CTagWizardDlg> wizard([&](CTagWizardDlg* dialog) {
        // Rows: 0 Home, 1 Garden, 2 Kitchen.
        CTagListBox& list = *dialog->List();
        // Clicks to the right of the row's middle, away from the tick box, so the row is selected
        // and the item's own tags stay as they are.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.RowRect(2).center() + QPoint(20, 0));
        if (list.GetCurSel() != 2) failure = QStringLiteral("Kitchen not selected");
        {
            // Lives just for this block, so it is gone before the rename dialog opens. Answering
            // No keeps the tag, which the rename then needs.
            const AnswerOf<QMessageBox> no([&](QMessageBox* box) {
                question = box->text();
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            });
            QTest::mouseClick(dialog->DeleteButton(), Qt::LeftButton);
        }
        {
            const AnswerOf<QInputDialog> rename([](QInputDialog* input) {
                input->setTextValue(QStringLiteral("Pantry"));
                input->accept();
            });
            QTest::mouseClick(dialog->RenameButton(), Qt::LeftButton);
        }
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    first.SelectRow(1);
    QVERIFY(ChooseInCell(first, 1, tags, QStringLiteral("Tag Wizard")));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Counted over both open documents.
    QCOMPARE(question, QStringLiteral("3 items of the open documents carry the tag \"Kitchen\".\nDelete the tag?"));
    // The identifier stayed, so every row of every document shows the new name.
    QCOMPARE(CellText(first, 1, tags), QStringLiteral("Pantry"));
    // Names appear in the order of the item's links, not by alphabet, and the rename leaves that
    // order alone.
    QCOMPARE(CellText(first, 2, tags), QStringLiteral("Pantry, Garden"));
    // The column is looked up again because each document has its own set of columns.
    QCOMPARE(CellText(second, 1, ColumnOfType(second, "tags")), QStringLiteral("Pantry"));
    // Loaded while the program is still running, so the rename must be on disk once the wizard has
    // closed, not just at exit.
    CTagVocabulary written;
    written.Load(tagsFile.toStdString());
    QCOMPARE(QString::fromStdString(written.GetTagName("h2")), QStringLiteral("Pantry"));
    QCOMPARE(QString::fromStdString(written.GetTagName("h1")), QStringLiteral("Garden"));
    QVERIFY(f.Frame().close());
}

void TestAppDialogs::printing() {
    AppFixture f;
    QString items;
    // With 80 items, finding the last one in the printed text shows that printing went on to the
    // end of the outline.
    for (int i = 1; i <= 80; ++i)
        items += ItemXml(QStringLiteral("Task %1").arg(i));
    f.Start({f.WriteFile("plans.xml", Outline(items))}, /*reopen=*/false);
    QVERIFY(f.Frame().Action(framecmd::kPrint)->isEnabled());
    // The program's own printer is pointed at a PDF file before the print dialog opens; accepting
    // the dialog then prints there.
    QPrinter& printer = f.App().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = f.FilePath("plans.pdf");
    printer.setOutputFileName(pdf);

    ModalAnswer printDialog([](QWidget* w) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(w))
            dialog->accept();
        else
            w->close();
    });
    f.Frame().Action(framecmd::kPrint)->trigger();
    QVERIFY(printDialog.Answered());
    QProcess text;
    // Needs the pdftotext tool on the path; "-layout" keeps the text in its page positions and "-"
    // sends it to standard output. If the tool cannot start, waitForFinished returns false and the
    // test fails here.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(printed.contains(QStringLiteral("plans.xml")));
    // The space after "Task 1" keeps "Task 10" to "Task 19" from passing for it.
    QVERIFY(printed.contains(QStringLiteral("Task 1 ")) && printed.contains(QStringLiteral("Task 80")));
    QVERIFY(printed.contains(QRegularExpression(QStringLiteral("Page 1 of (\\d+)"))));

    // Stays -1 if the window holds no preview widget, and so cannot equal a printed page count.
    int pages = -1;
    const ModalAnswer preview([&pages](QWidget* w) {
        if (auto* preview = w->findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
        w->close();
    });
    f.Frame().Action(framecmd::kPrintPreview)->trigger();
    QVERIFY(preview.Answered());
    const auto match = QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(printed);
    // The preview must have as many pages as the printed text names in "Page 1 of N".
    QCOMPARE(pages, match.captured(1).toInt());
    QVERIFY(f.Frame().close());
}

// The Q_OBJECT class is declared in a .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestAppDialogs)
#include "test_appdialogs.moc"
