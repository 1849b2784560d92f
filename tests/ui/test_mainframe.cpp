// The real main window: start-up with recorded documents, the filter bar and the active view, the edit
// buttons, tabs, the close sequence, and menus and toolbar against the command tables.
#include "appfixture.h"

#include "app/doctabctrl.h"
#include "app/editbuttonsrule.h"
#include "app/filterbar.h"
#include "app/framecommands.h"
#include "app/instancechecker.h"
#include "app/recentfilelist.h"
#include "data/dates.h"
#include "data/outlineitem.h"
#include "outline/documentwindow.h"
#include "outline/findbar.h"
#include "outline/outlinectrl.h"
#include "outline/tarvonoteview.h"
#include "outline/treebuffer.h"
#include "settings/propdocument.h"
#include "treelist/appearance.h"
#include "treelist/celledit.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Drives the real main window through its actions, buttons, keys and events, and compares what the
// user would see with expected lists and texts. A test first writes outlines, filters or settings
// into its own AppFixture and then calls Start, because start-up is what reads them. Documents,
// views and child frames are addressed by their opening order, and the one opened last is active
// at first. The helpers turn menus and toolbars into plain lists, so that one comparison covers
// content and order together. Where the window answers later through the event loop, the tests
// wait with the QTRY macros instead of comparing at once.
QStringList MenuTitles(const QMenuBar* bar) {
    QStringList titles;
    for (const QAction* action : bar->actions())
        titles.append(action->text());
    return titles;
}

// A menu's entries as "text" and "|" for separators, with the command id after the text.
QStringList MenuEntries(const QMenuBar* bar, const QString& title) {
    // The result stays empty when the bar has no menu of that title. The title is compared with
    // its mnemonic sign, so "&File" matches and "File" does not.
    QStringList entries;
    for (const QAction* menuAction : bar->actions()) {
        if (menuAction->text() != title) continue;
        for (const QAction* action : menuAction->menu()->actions()) {
            // Hidden actions are left out, so the expected lists describe what a user can see, not
            // everything the menu holds.
            if (!action->isVisible()) continue;
            // An action "&Bold" with its key after a tab and the data 32831 gives "&Bold\tCtrl+B
            // (32831)". An action without data gives empty brackets, as the "&Appearance ()" entry
            // does.
            entries.append(action->isSeparator() ? QStringLiteral("|")
                                                 : action->text() + " (" + action->data().toString() + ")");
        }
    }
    return entries;
}

// Keeps the toolbar's order and drops separators, so comparing the result with kAllButtons finds a
// missing, hidden, extra or misplaced button at once. It says nothing about a button being
// enabled.
QList<int> VisibleButtonIds(const QToolBar* toolBar) {
    QList<int> ids;
    for (const QAction* action : toolBar->actions())
        if (!action->isSeparator() && action->isVisible()) ids.append(action->data().toInt());
    return ids;
}

// The toolbar's button of a command.
const QAction* ButtonOf(const QToolBar* toolBar, int id) {
    // Hidden buttons are found too, unlike in VisibleButtonIds. The result is nullptr when no
    // button carries the id, so a caller that is not sure of the button must check before using
    // it.
    for (const QAction* action : toolBar->actions())
        if (!action->isSeparator() && action->data().toInt() == id) return action;
    return nullptr;
}

// Every button of the toolbar, in its order.
const QList<int> kAllButtons{57600, 57601, 57603, 57635, 57634, 57637, 57607, 32832, 32831,
                             32772, 32771, 32773, 32813, 32815, 32779, 32782, 32781, 57664};

// Sets the index and then emits activated by hand, since Qt sends that signal for a user's choice
// and not for setCurrentIndex. An empty name finds the empty entry. An unknown name fails the
// check here, but QVERIFY2 returns from this helper alone and the calling test runs on, already
// marked as failed.
void ChooseFilter(CFilterBar* bar, const QString& name) {
    QComboBox* combo = bar->FilterCombo();
    const int index = combo->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// QtTest runs the private slots in the order of their declaration and calls NAME_data before NAME
// to fill its table, so the two names must stay in step. A slot with a table runs once for each
// row and builds a new fixture each time.
class TestMainFrame : public QObject {
    Q_OBJECT

private slots:
    void startWithoutRecordedDocumentsShowsANewOne();
    void startReopensRecordedDocuments_data();
    void startReopensRecordedDocuments();
    void fileAlreadyOpenIsBroughtForward();
    void unreadableConfigurationIsSaidOnce();
    void captionNamesActiveDocument();
    void filterBarReachesActiveViewAndComesBack();
    void editButtonsRule_data();
    void editButtonsRule();
    void statusBarCountsWhatTheFilterShows();
    void tabsFollowDocuments();
    void tabPopupShowCheckedToggles();
    void tabRightClickActivatesItsDocumentAndOpensThePopup();
    void closeRecordsDocumentsWithAPath();
    void unsavedYesStopsTheExit();
    void menusMatchTheirTexts_data();
    void menusMatchTheirTexts();
    void everyOutlineCommandIsInAMenuWithItsKey();
    void viewMenuActsAsTheFilterBarAndChoosesTheAppearance();
    void defaultColumnsFitTheirHeadersAndDates_data();
    void defaultColumnsFitTheirHeadersAndDates();
    void toolBarMatchesCommandTable();
    void windowRectangleIsStored();
    void firstWindowFitsTheScreen();
    void laterCopyRestoresAndOpensFiles();
    void f6MovesBetweenPanes();
    void splitterDragStoresPaneSizes();
    void recentFilesReopen();
    void acceleratorsWinOverMenuMnemonics_data();
    void acceleratorsWinOverMenuMnemonics();
    void commandFromACellEditorLeavesTheKeysWithTheOutline();
    void f10OpensTheMenusFromTheOutline();
    void unreadableDateKeepsTheOldValueAndSaysWhy_data();
    void unreadableDateKeepsTheOldValueAndSaysWhy();
};

void TestMainFrame::startWithoutRecordedDocumentsShowsANewOne() {
    AppFixture f;
    f.Start();
    QCOMPARE(f.App().Documents().size(), std::size_t(1));
    // An empty path is what tells a new document from one that was read from disk.
    QVERIFY(f.App().Documents().front()->GetPathName().isEmpty());
    QVERIFY(f.DocumentTitles().front().startsWith("Tarvo"));
    QCOMPARE(f.Frame().TabCtrl()->count(), 1);
    // Having nothing recorded is a normal start, so it must not produce a message.
    QVERIFY(f.messages.isEmpty());
}

void TestMainFrame::startReopensRecordedDocuments_data() {
    QTest::addColumn<QStringList>("recorded");
    QTest::addColumn<QStringList>("opened");
    // Counts messages, not failed files: the failures of one start are gathered into a single
    // message.
    QTest::addColumn<int>("messages");
    QTest::newRow("two in order") << QStringList{"b.xml", "a.xml"} << QStringList{"b.xml", "a.xml"} << 0;
    // Two of the four files cannot be opened, yet one message is expected. The files after a
    // failed one must still open, which is why a good file stands last.
    QTest::newRow("missing and broken skipped")
        << QStringList{"a.xml", "missing.xml", "broken.xml", "b.xml"} << QStringList{"a.xml", "b.xml"} << 1;
    QTest::newRow("none left") << QStringList{"missing.xml"} << QStringList{} << 1;
}

void TestMainFrame::startReopensRecordedDocuments() {
    QFETCH(QStringList, recorded);
    QFETCH(QStringList, opened);
    AppFixture f;
    f.WriteOutline("a.xml", {"first"});
    f.WriteOutline("b.xml", {"second"});
    // The root and the item are left open, so the file exists but cannot be parsed. The name
    // missing.xml is not written at all, which gives the second kind of failure.
    f.WriteFile("broken.xml", "<VedovoZovoVudo><item>");
    QStringList paths;
    // The recorded list holds full paths, while the table holds short names because the folder
    // belongs to the fixture.
    for (const QString& name : recorded)
        paths.append(f.FilePath(name));
    f.RecordOpenFiles(paths);
    f.Start();
    // The new document of an empty command line comes first, then the recorded ones.
    QStringList titles = f.DocumentTitles();
    // Takes the new document off the list, so that the rest can be compared with the expected
    // names directly.
    QVERIFY(titles.takeFirst().startsWith("Tarvo"));
    QCOMPARE(titles, opened);
    QTEST(int(f.messages.size()), "messages");
    if (!f.messages.isEmpty()) {
        // The first failure named must be missing.xml, which stands at index 1 in the row with
        // four files and at index 0 in the row with one. A new row with failures has to keep to
        // this placing.
        QVERIFY(f.messages.first().startsWith("Cannot open " + f.FilePath(recorded.at(recorded.size() > 1 ? 1 : 0))));
        // One "Cannot open" is expected for each file that did not open: with four recorded and
        // two opened the message holds it twice.
        QCOMPARE(f.messages.first().count("Cannot open"), recorded.size() - opened.size());
    }
    // The one added is the tab of the new document. When no recorded file opens, that tab is still
    // there.
    QCOMPARE(f.Frame().TabCtrl()->count(), int(opened.size()) + 1);
}

void TestMainFrame::fileAlreadyOpenIsBroughtForward() {
    AppFixture f;
    const QString a = f.WriteOutline("a.xml", {"x"});
    f.WriteOutline("b.xml", {"y"});
    f.Start({a, f.FilePath("b.xml")});
    // Files given on the command line take the place of the new empty document, so there are two
    // documents and not three.
    QCOMPARE(f.DocumentTitles(), (QStringList{"a.xml", "b.xml"}));
    // The same file is asked for with "./" parts in its path. A plain comparison of the texts
    // would miss the match and open the file a second time.
    CTarvoDoc* again = f.App().OpenDocumentFile(QDir(f.FilePath(".")).filePath("./a.xml"));
    QCOMPARE(again, f.App().Documents().front());
    QCOMPARE(f.App().Documents().size(), std::size_t(2));
    // The second file was active after the start, so this shows that asking for an open file also
    // switches to it.
    QCOMPARE(f.App().GetActiveDoc(), again);
}

void TestMainFrame::unreadableConfigurationIsSaidOnce() {
    AppFixture f;
    // The broken file must be in place before Start, which reads the settings. It ends in the
    // middle of a tag, so no part of it can be taken as a complete document.
    QFile broken(QDir(f.ConfigDir()).filePath("TarvoConfigurationFile.xml"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<Tarvo><app");
    broken.close();
    f.Start();
    // The exact count matters: a second message about the same file would fail here, while a check
    // for a non-empty list would let it pass.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages.first().contains("TarvoConfigurationFile.xml"), qPrintable(f.messages.first()));
    // The window starts with the defaults all the same.
    QCOMPARE(f.App().Documents().size(), std::size_t(1));
}

void TestMainFrame::captionNamesActiveDocument() {
    AppFixture f;
    const QString welcome = f.WriteOutline("welcome.xml", {"x"});
    f.Start({welcome});
    QCOMPARE(f.Caption(), QString("welcome.xml - Tarvo"));
    QVERIFY(!f.Frame().isWindowModified());
    // The window takes over the document's modified state inside this call, since no event loop
    // runs before the next check.
    f.App().Documents().front()->SetModified();
    QVERIFY(f.Frame().isWindowModified());
    f.App().CloseDocument(f.App().Documents().front());
    // Without a document the caption is the program's name alone, with no dash left in front of
    // it.
    QCOMPARE(f.Caption(), QString("Tarvo"));
}

void TestMainFrame::filterBarReachesActiveViewAndComesBack() {
    AppFixture f;
    f.WriteFilters({"Urgent", "Done"});
    f.Start({f.WriteOutline("a.xml", {"a1"}), f.WriteOutline("b.xml", {"b1"})});
    CFilterBar* bar = f.Frame().FilterBar();
    CTarvoView* a = f.ViewOf(0);
    CTarvoView* b = f.ViewOf(1);
    // The document opened last is active, so the switch to the first one below is a real change of
    // view.
    QCOMPARE(f.Frame().ActiveView(), b);

    f.Frame().ActivateChildFrame(f.FrameOf(0));
    QTest::mouseClick(bar->FlatViewButton(), Qt::LeftButton);
    QTest::mouseClick(bar->ShowDeletedButton(), Qt::LeftButton);
    QTest::mouseClick(bar->ShowCheckedButton(), Qt::LeftButton);
    ChooseFilter(bar, "Urgent");
    const OutlineDisplayState stateA = a->GetDisplayState();
    // Flat view and show deleted start off and show checked starts on, so one click on each button
    // turns the first two on and the last one off. All four states differ from the defaults here,
    // and a state that fails to reach the view shows.
    QVERIFY(stateA.flatView && stateA.showDeleted && !stateA.showChecked && stateA.filterActive);
    // The state holds the filter's place in the document's list rather than its name, so the
    // expected value is looked up by name instead of being written as a number.
    QCOMPARE(stateA.filterPosition, f.App().Documents().front()->GetConfig().FindListedFilter("Urgent"));
    // The second view must still equal a default state: the bar belongs to the window, but its
    // clicks may reach the active view alone.
    QCOMPARE(b->GetDisplayState(), OutlineDisplayState());

    // The other document's states come back with it, and the first one's when it is active again.
    f.Frame().ActivateChildFrame(f.FrameOf(1));
    // The bar has to take over the second document's untouched state. If it kept its own, its
    // buttons would show the settings of the document just left.
    QVERIFY(!bar->IsFlatView() && !bar->IsShowDeleted() && bar->IsShowChecked());
    QCOMPARE(bar->FilterText(), QString());
    f.Frame().ActivateChildFrame(f.FrameOf(0));
    QVERIFY(bar->IsFlatView() && bar->IsShowDeleted() && !bar->IsShowChecked());
    QCOMPARE(bar->FilterText(), QString("Urgent"));

    // The empty entry ends the filter.
    ChooseFilter(bar, "");
    QVERIFY(!a->GetDisplayState().filterActive);
}

// Each step: "flat" clicks the flat view button, "filter:NAME" chooses in the combo ("filter:" is the empty
// entry), "other" and "first" activate the second and the first document, "unselect" leaves the combo without
// a selection.
void TestMainFrame::editButtonsRule_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("greyed");
    // Taken together, the rows say that the edit buttons are greyed while the active document is
    // in flat view or has a filter, and that either reason is enough.
    QTest::newRow("at start") << QStringList{} << false;
    QTest::newRow("a filter") << QStringList{"filter:Reading"} << true;
    QTest::newRow("a filter, then none") << QStringList{"filter:Reading", "filter:"} << false;
    QTest::newRow("flat on") << QStringList{"flat"} << true;
    QTest::newRow("flat on and off") << QStringList{"flat", "flat"} << false;
    // Leaving the flat view must not bring the buttons back while the filter is still set. A rule
    // that followed the last click alone would fail in this row.
    QTest::newRow("filter, flat on and off") << QStringList{"filter:Reading", "flat", "flat"} << true;
    QTest::newRow("first listed filter, flat on and off") << QStringList{"filter:Done", "flat", "flat"} << true;
    // The view reports its state after each click and the combo follows it, so a lost selection comes back as
    // the empty entry: the buttons return.
    QTest::newRow("no selection, flat on and off") << QStringList{"unselect", "flat", "flat"} << false;
    QTest::newRow("other document has no filter") << QStringList{"filter:Reading", "other"} << false;
    QTest::newRow("back to the filtered one") << QStringList{"filter:Reading", "other", "first"} << true;
    // The flat view belongs to the second document, so going back to the first one gives its
    // buttons back. The next row returns to the second and expects them greyed again.
    QTest::newRow("other document in flat view") << QStringList{"other", "flat", "first"} << false;
    QTest::newRow("back to the flat one") << QStringList{"other", "flat", "first", "other"} << true;
}

void TestMainFrame::editButtonsRule() {
    QFETCH(QStringList, steps);
    AppFixture f;
    f.WriteFilters({"Reading", "Done", "Urgent"});
    f.Start({f.WriteOutline("a.xml", {"a1"}), f.WriteOutline("b.xml", {"b1"})});
    // The second document is active after the start. Switching to the first makes "other" a real
    // change of document.
    f.Frame().ActivateChildFrame(f.FrameOf(0));
    CFilterBar* bar = f.Frame().FilterBar();
    // The prefix "filter:" is seven characters long, so mid(7) gives "Reading" for
    // "filter:Reading" and an empty name for "filter:" alone. The "unselect" step sets the index
    // without emitting activated, so it changes the combo without acting as a user's choice. A
    // misspelt step would match no branch and be skipped without a failure.
    for (const QString& step : steps) {
        if (step == "flat")
            QTest::mouseClick(bar->FlatViewButton(), Qt::LeftButton);
        else if (step.startsWith("filter:"))
            ChooseFilter(bar, step.mid(7));
        else if (step == "other")
            f.Frame().ActivateChildFrame(f.FrameOf(1));
        else if (step == "first")
            f.Frame().ActivateChildFrame(f.FrameOf(0));
        else if (step == "unselect")
            bar->FilterCombo()->setCurrentIndex(-1);
    }
    QFETCH(bool, greyed);
    QCOMPARE(f.Frame().EditButtonsGreyed(), greyed);
    // Every button keeps its place; the edit buttons are greyed, and come back enabled where the row allows.
    QCOMPARE(VisibleButtonIds(f.Frame().ToolBar()), kAllButtons);
    // Selects the first item, so that the commands which depend on a row can be judged on a real
    // one.
    f.Frame().ActiveView()->GetOutlineCtrl()->SelectRow(1);
    f.Frame().ActiveView()->OnActivateView();
    for (int id : EditButtonsRule::ButtonIds()) {
        const QAction* button = ButtonOf(f.Frame().ToolBar(), id);
        QVERIFY(button);
        // In a greyed row each edit button must be disabled whatever its command says. In the
        // other rows the button has to agree with its command, which may itself be disabled for
        // this item.
        QCOMPARE(button->isEnabled(), !greyed && f.Frame().Action(id)->isEnabled());
    }
    // The other buttons follow their commands alone.
    for (int id : {int(cmdid::kBold), int(cmdid::kDeleteButton), int(framecmd::kSave)})
        QCOMPARE(ButtonOf(f.Frame().ToolBar(), id)->isEnabled(), f.Frame().Action(id)->isEnabled());
    // The comparison above would also hold if button and command were both disabled. This line
    // makes sure that Save can really be used, even while the edit buttons are greyed.
    QVERIFY(ButtonOf(f.Frame().ToolBar(), framecmd::kSave)->isEnabled());
}

void TestMainFrame::statusBarCountsWhatTheFilterShows() {
    AppFixture f;
    f.WriteFilters({"Reading", "Urgent"});
    // "x" is shown only for its child "a1": a row for context, not one the filter accepts.
    const QString nested = f.WriteFile("a.xml", "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>"
                                                "<item><title>x</title><item><title>a1</title></item>"
                                                "<item><title>b</title></item></item>"
                                                "<item><title>banana</title></item><item><title>cherry</title></item>"
                                                "</VedovoZovoVudo>");
    // The first file holds five items: x, its children a1 and b, then banana and cherry. The total
    // in the status text counts nested items as well as those at the top.
    f.Start({nested, f.WriteOutline("b.xml", {"apple"})});
    f.Frame().ActivateChildFrame(f.FrameOf(0));
    const QLabel* status = f.Frame().FilterStatus();
    QVERIFY(status);
    QCOMPARE(status->text(), QString());
    CFilterBar* bar = f.Frame().FilterBar();
    ChooseFilter(bar, "Reading");
    // Two items are accepted. The row of x is visible as well, so a count of visible rows would
    // give three and fail.
    QCOMPARE(status->text(), QStringLiteral("Reading: 2 of 5 items"));
    QVERIFY(status->isVisible());
    // The count stays with its document: another one without a filter says nothing, a filter there counts its
    // own items, and coming back shows the first count again.
    f.Frame().ActivateChildFrame(f.FrameOf(1));
    QCOMPARE(status->text(), QString());
    ChooseFilter(bar, "Urgent");
    // The word follows the total: one item in the document gives "item", five give "items".
    QCOMPARE(status->text(), QStringLiteral("Urgent: 1 of 1 item"));
    f.Frame().ActivateChildFrame(f.FrameOf(0));
    QCOMPARE(status->text(), QStringLiteral("Reading: 2 of 5 items"));
    // The flat view shows the same matches; no filter, no count.
    QTest::mouseClick(bar->FlatViewButton(), Qt::LeftButton);
    QCOMPARE(status->text(), QStringLiteral("Reading: 2 of 5 items"));
    ChooseFilter(bar, "");
    // The flat view is still on at this point, so the text depends on the filter alone and not on
    // the view being changed in some way.
    QCOMPARE(status->text(), QString());
}

void TestMainFrame::tabsFollowDocuments() {
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"})});
    CDocTabCtrl* tabs = f.Frame().TabCtrl();
    QCOMPARE(tabs->count(), 1);
    // The tab bar is shown for a single document too. It hides when the last document has gone,
    // which the end of this test checks.
    QVERIFY(tabs->isVisible());
    f.App().OpenDocumentFile(f.WriteOutline("b.xml", {"b1"}));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QString("b.xml"));
    // A newly opened document is added at the end and becomes the current tab.
    QCOMPARE(tabs->currentIndex(), 1);

    // A click on a tab activates its document.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    // Tab and document share the same index, so a click on tab 0 must make the front document the
    // active one.
    QCOMPARE(f.App().GetActiveDoc(), f.App().Documents().front());
    QCOMPARE(f.Caption(), QString("a.xml - Tarvo"));

    // A modified document's tab carries "*" until it is saved; Save As renames the tab.
    CTarvoDoc* a = f.App().Documents().front();
    a->SetModified();
    // The mark is expected on the changed document's tab alone. The other tab is checked too, so a
    // mark set on all tabs would fail.
    QCOMPARE(tabs->tabText(0), QString("a.xml*"));
    QCOMPARE(tabs->tabText(1), QString("b.xml"));
    QVERIFY(a->SaveAs(f.FilePath("renamed.xml")));
    // Saving under a new name both renames the tab and takes the mark away, so the text has no "*"
    // here.
    QCOMPARE(tabs->tabText(0), QString("renamed.xml"));
    QCOMPARE(f.Caption(), QString("renamed.xml - Tarvo"));

    f.App().CloseDocument(a);
    // The first tab goes and the second moves to index 0, which keeps tabs and documents in step
    // for any lookup by index.
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QString("b.xml"));
    f.App().CloseDocument(f.App().Documents().front());
    QCOMPARE(tabs->count(), 0);
    QVERIFY(!tabs->isVisible());
    // With no document left the menu bar goes back to its short form, since the other menus act on
    // a document.
    QCOMPARE(MenuTitles(f.Frame().menuBar()), (QStringList{"&File", "&Help"}));
}

void TestMainFrame::tabPopupShowCheckedToggles() {
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"})});
    CTarvoView* view = f.ViewOf(0);
    // The default is checked first, so that the trigger below is known to be a change from on to
    // off.
    QVERIFY(view->GetDisplayState().showChecked);
    f.Frame().Action(cmdid::kTabShowChecked)->trigger();
    QVERIFY(!view->GetDisplayState().showChecked);
    QVERIFY(!f.Frame().FilterBar()->IsShowChecked());
    // The texts are compared with their mnemonics, and with the key that follows the tab
    // character, just as the popup shows them.
    QCOMPARE(f.Frame().Action(cmdid::kTabShowChecked)->text(), QString("Show &Checked"));
    QCOMPARE(f.Frame().Action(cmdid::kClose)->text(), QString("&Close\tShift+F4"));

    // The popup's Close asks the view, which asks its window to close it.
    f.Frame().Action(cmdid::kClose)->trigger();
    // The close goes from the view to its window and need not be finished when trigger returns, so
    // the check runs the event loop until the document has gone.
    QTRY_VERIFY(f.App().Documents().empty());
    QCOMPARE(f.Frame().TabCtrl()->count(), 0);
}

void TestMainFrame::tabRightClickActivatesItsDocumentAndOpensThePopup() {
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"}), f.WriteOutline("b.xml", {"b1"})});
    CDocTabCtrl* tabs = f.Frame().TabCtrl();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Frame()));
    QStringList entries;
    // The popup runs its own event loop, and sendEvent does not return before it ends. The timer
    // is therefore started first: it fires inside that loop, copies the entries and closes the
    // popup. Without a popup the list stays empty and the comparison below fails.
    QTimer::singleShot(0, [&entries] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return;
        for (const QAction* action : popup->actions())
            entries.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        popup->close();
    });
    const QPoint at = tabs->tabRect(0).center();
    // The event carries the position twice, in the tab bar's own coordinates to find the tab and
    // on the screen to place the popup.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, tabs->mapToGlobal(at));
    QApplication::sendEvent(tabs, &click);
    QCOMPARE(entries, (QStringList{"Show &Checked", "|", "&Close\tShift+F4"}));
    // The second document was active before, so the right click itself must have switched to the
    // first.
    QCOMPARE(f.App().GetActiveDoc(), f.App().Documents().front());
}

void TestMainFrame::closeRecordsDocumentsWithAPath() {
    AppFixture f;
    const QString a = f.WriteOutline("a.xml", {"a1"});
    const QString b = f.WriteOutline("b.xml", {"b1"});
    // This older record must be replaced by the exit. If the new paths were added to it, stale.xml
    // would turn up in the stored list.
    f.RecordOpenFiles({f.FilePath("stale.xml")});
    f.Start({a, b}, /*reopen=*/false);
    f.App().NewDocument(); // never saved: not recorded
    QVERIFY(f.Frame().close());
    QVERIFY(f.App().Documents().empty());
    // The documents have gone by now, so the paths must have been noted while the window closed.
    // The stored list is read after this call, when the exit is complete.
    f.App().ExitInstance();
    QCOMPARE(f.StoredOpenFiles(), (QStringList{a, b}));
    // None of the documents is modified, so the exit asks nothing, not even about the new one that
    // has no file.
    QVERIFY(f.questions.isEmpty());
}

void TestMainFrame::unsavedYesStopsTheExit() {
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"})}, /*reopen=*/false);
    // The new document comes after a.xml, so the exit has already passed a.xml when the cancelled
    // save stops it.
    CTarvoDoc* fresh = f.App().NewDocument();
    fresh->SetModified();
    // A yes to the question leads to the save dialog, as the document has no path yet. The empty
    // path then stands for a dialog that was cancelled, and that has to stop the exit just as a
    // refusal to quit would.
    f.answerYes = true;
    f.savePath.clear(); // the save dialog is cancelled
    QVERIFY(!f.Frame().close());
    // A stopped exit closes nothing: the documents asked before stay open too.
    QCOMPARE(f.App().Documents().size(), std::size_t(2));
    // There is one question and its text is compared whole. The document a.xml is not modified and
    // is not asked about.
    QCOMPARE(f.questions, QStringList{QString("Untilted.xml\n Want to Save the file ?")});
    QCOMPARE(f.App().Documents().back(), fresh);
    // The cancelled save must leave the changes marked as unsaved, or a second attempt to close
    // would drop them without a question.
    QVERIFY(fresh->IsModified());

    // Saved this time: the exit goes on, and the saved file is recorded.
    f.savePath = f.FilePath("plan");
    QVERIFY(f.Frame().close());
    QVERIFY(QFile::exists(f.FilePath("plan.xml")));
    f.App().ExitInstance();
    // The expected list holds a.xml alone. The file plan.xml, which got its path during this very
    // close, is not in it.
    QCOMPARE(f.StoredOpenFiles(), (QStringList{f.FilePath("a.xml")}));
}

// The entries are written as MenuEntries returns them. The part after the tab character is the key
// the menu shows, and the number in brackets is the command id, so a change of text, key, id,
// order or separator each fails its row.
void TestMainFrame::menusMatchTheirTexts_data() {
    QTest::addColumn<bool>("documentOpen");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");
    // The rows that begin with 128 describe the bar without a document, those with 129 the bar
    // with one open. File and Help are in both, and File has fewer entries when there is nothing
    // to close, save, export or print.
    QTest::newRow("128 File") << false << "&File"
                              << QStringList{"&New\tCtrl+N (57600)",
                                             "&Open...\tCtrl+O (57601)",
                                             "&Import... (32900)",
                                             "|",
                                             "P&rint Setup... (57606)",
                                             "|",
                                             "Recent File (57616)",
                                             "|",
                                             "E&xit (57665)"};
    QTest::newRow("128 Help") << false << "&Help" << QStringList{"&About Tarvo... (57664)"};
    QTest::newRow("129 File") << true << "&File"
                              << QStringList{"&New\tCtrl+N (57600)",
                                             "&Open...\tCtrl+O (57601)",
                                             "&Import... (32900)",
                                             "&Close\tShift+F4 (32777)",
                                             "&Save\tCtrl+S (57603)",
                                             "Save &As... (57604)",
                                             "&Export... (32901)",
                                             "|",
                                             "&Print...\tCtrl+P (57607)",
                                             "Print Pre&view (57609)",
                                             "P&rint Setup... (57606)",
                                             "|",
                                             "Recent File (57616)",
                                             "|",
                                             "E&xit (57665)"};
    QTest::newRow("129 Edit") << true << "&Edit"
                              << QStringList{"&Undo\tCtrl+Z (57643)",
                                             "&Redo\tCtrl+Y (57644)",
                                             "|",
                                             "Cut Tree\tAlt+X (32823)",
                                             "Copy Tree\tAlt+C (32824)",
                                             "Paste Tree\tAlt+V (32825)",
                                             "|",
                                             "Cu&t\tCtrl+X (57635)",
                                             "&Copy\tCtrl+C (57634)",
                                             "Copy with &Notes\tCtrl+Alt+C (32836)",
                                             "&Paste\tCtrl+V (57637)",
                                             "|",
                                             "Select &All\tCtrl+A (32838)",
                                             "&Extend Selection Up\tCtrl+Shift+Up (32839)",
                                             "Extend Selection Do&wn\tCtrl+Shift+Down (32840)",
                                             "Extend Selection to &First\tCtrl+Shift+Home (32841)",
                                             "Extend Selection to &Last\tCtrl+Shift+End (32842)"};
    QTest::newRow("129 Item") << true << "&Item"
                              << QStringList{"New &Sibling\tIns (32790)",
                                             "New C&hild\tAlt+Ins (32789)",
                                             "|",
                                             "Move &Up\tShift+Up (32813)",
                                             "Move &Down\tShift+Down (32815)",
                                             "I&ndent\tShift+Right (32828)",
                                             "&Outdent\tShift+Left (32829)",
                                             "|",
                                             "De&lete/Undelete\tDel (32793)",
                                             "Purge &Item\tCtrl+D (32820)",
                                             "|",
                                             "&Bold\tCtrl+B (32831)",
                                             "&Colour...\tF3 (32832)",
                                             "&Apply Colour\tCtrl+Q (32833)"};
    // Appearance is the entry without an id: it opens a submenu and is not a command itself, hence
    // the empty brackets.
    QTest::newRow("129 View") << true << "Vie&w"
                              << QStringList{"Zoom &In\tCtrl+PgUp (32816)",
                                             "Zoom &Out\tCtrl+PgDown (32817)",
                                             "|",
                                             "Show &Checked (32776)",
                                             "Show &Deleted (32902)",
                                             "Flat &View (32903)",
                                             "|",
                                             "&Find...\tCtrl+F (32837)",
                                             "&Note Pane\tCtrl+Alt+Shift+F8 (32827)",
                                             "&Refresh View\tAlt+F5 (32819)",
                                             "|",
                                             "Fil&ters... (32904)",
                                             "&Preferences...\tF5 (32818)",
                                             "&Appearance ()"};
    // Purge Item is here and in the Item menu with the same id and key, so both entries lead to
    // one command.
    QTest::newRow("129 Commands") << true << "&Commands"
                                  << QStringList{"Purge &Item\tCtrl+D (32820)", "|", "&Delete Checked\tCtrl+F7 (32810)",
                                                 "&Purge Deleted\tCtrl+F8 (32811)"};
    QTest::newRow("129 Expand") << true << "E&xpand"
                                << QStringList{"&All Items\tCtrl+9 (32786)",   "Level &One\tCtrl+1 (32788)",
                                               "Level &Two\tCtrl+2 (32804)",   "Level T&hree\tCtrl+3 (32805)",
                                               "Level &Four\tCtrl+4 (32806)",  "Level F&ive\tCtrl+5 (32807)",
                                               "&Collapse All\tCtrl+0 (32787)"};
    QTest::newRow("129 Help") << true << "&Help" << QStringList{"&About Tarvo... (57664)"};
}

void TestMainFrame::menusMatchTheirTexts() {
    QFETCH(bool, documentOpen);
    AppFixture f;
    f.Start();
    // Start gives a new document by itself, so the bar without a document is reached by closing
    // it.
    if (!documentOpen) f.App().CloseDocument(f.App().Documents().front());
    const QStringList titles = MenuTitles(f.Frame().menuBar());
    // All titles are compared in each row, so an added menu fails even though no row describes its
    // entries.
    QCOMPARE(titles, documentOpen ? (QStringList{"&File", "&Edit", "&Item", "Vie&w", "&Commands", "E&xpand", "&Help"})
                                  : (QStringList{"&File", "&Help"}));
    QFETCH(QString, menu);
    QTEST(MenuEntries(f.Frame().menuBar(), menu), "entries");
}

void TestMainFrame::viewMenuActsAsTheFilterBarAndChoosesTheAppearance() {
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"})});
    CTarvoView* view = f.Frame().ActiveView();
    CFilterBar* bar = f.Frame().FilterBar();
    // The entries press the bar's buttons: bar, view, entry and edit buttons agree.
    f.Frame().Action(framecmd::kShowDeleted)->trigger();
    QVERIFY(view->GetDisplayState().showDeleted);
    QVERIFY(bar->IsShowDeleted());
    QVERIFY(f.Frame().Action(framecmd::kShowDeleted)->isChecked());
    f.Frame().Action(framecmd::kFlatView)->trigger();
    QVERIFY(view->GetDisplayState().flatView);
    QVERIFY(bar->IsFlatView());
    QVERIFY(f.Frame().Action(framecmd::kFlatView)->isChecked());
    // The flat view was chosen from the menu here, and the edit buttons must follow it as they do
    // after a click on the bar.
    QVERIFY(f.Frame().EditButtonsGreyed());
    f.Frame().Action(framecmd::kFlatView)->trigger();
    QVERIFY(!view->GetDisplayState().flatView);
    QVERIFY(!f.Frame().Action(framecmd::kFlatView)->isChecked());
    // Show Checked follows the state whoever changed it.
    QTest::mouseClick(bar->ShowCheckedButton(), Qt::LeftButton);
    // The entry is compared with the view's state and not with a fixed value, since the point is
    // that the two agree after a click elsewhere.
    QCOMPARE(f.Frame().Action(cmdid::kTabShowChecked)->isChecked(), view->GetDisplayState().showChecked);
    // Find opens the window's find bar.
    f.Frame().Action(cmdid::kFind)->trigger();
    CDocumentWindow* window = f.FrameOf(0)->GetDocumentWindow();
    QVERIFY(window && window->GetFindBar()->isVisible());

    // Appearance: a submenu whose entry in force is checked, whoever chose it.
    QMenu* appearance = nullptr;
    // Finds the submenu as the View entry that has a menu of its own. With a second submenu the
    // last one would be taken, and the count of three below could then fail.
    for (QAction* menu : f.Frame().menuBar()->actions())
        if (menu->text() == "Vie&w")
            for (QAction* entry : menu->menu()->actions())
                if (entry->menu()) appearance = entry->menu();
    QVERIFY(appearance);
    QCOMPARE(appearance->actions().size(), 3);
    QVERIFY(f.Frame().Action(framecmd::kAppearanceSystem)->isChecked());
    f.Frame().Action(framecmd::kAppearanceDark)->trigger();
    QCOMPARE(CurrentAppearance(), Appearance::kDark);
    // The palette is checked as well as the setting, so a choice that is stored but does not
    // change the look is noticed.
    QVERIFY(IsDarkPalette(QApplication::palette()));
    QVERIFY(!f.Frame().Action(framecmd::kAppearanceSystem)->isChecked());
    // Sets the appearance without going through the menu. The check marks are brought up to date
    // when the menu is about to open, and as no menu opens here, that signal is emitted by hand.
    f.App().SetAppearance(Appearance::kLight);
    for (QAction* menu : f.Frame().menuBar()->actions())
        if (menu->text() == "Vie&w") emit menu->menu()->aboutToShow();
    QVERIFY(f.Frame().Action(framecmd::kAppearanceLight)->isChecked());
    QVERIFY(!f.Frame().Action(framecmd::kAppearanceDark)->isChecked());
    // Palette and appearance belong to the whole process, so going back to the system's choice
    // also keeps the dark or light look out of the tests that follow.
    f.Frame().Action(framecmd::kAppearanceSystem)->trigger();
    QCOMPARE(CurrentAppearance(), Appearance::kSystem);
}

// A command that is only a key or a button is one a new user never finds; the key a menu shows is the one that
// reaches the command.
void TestMainFrame::everyOutlineCommandIsInAMenuWithItsKey() {
    AppFixture f;
    f.Start();
    // One id can have several entries, as Purge Item has in two menus. A plain hash would keep one
    // text for each id, and the others would escape the check of their keys.
    QMultiHash<int, QString> shown;
    // Walks the entries directly below each menu title. Entries inside a submenu are not visited,
    // so a command found only there would count as missing.
    for (const QAction* menu : f.Frame().menuBar()->actions())
        for (const QAction* action : menu->menu()->actions())
            if (!action->isSeparator() && action->isVisible()) shown.insert(action->data().toInt(), action->text());
    for (const OutlineCommandRow& row : OutlineCommands()) {
        // Names the command in a failure message, by its prompt where it has one and otherwise by
        // its number.
        const QString what = row.prompt.isEmpty() ? QString::number(row.id) : row.prompt;
        // A command may appear in the menus under its alias instead of its own id, and an alias of
        // 0 means that it has none. The texts of both ids are gathered, and each of them must show
        // the right key.
        const QStringList texts = shown.values(row.id) + (row.alias != 0 ? shown.values(row.alias) : QStringList());
        QVERIFY2(!texts.isEmpty(), qPrintable(what));
        for (const QString& text : texts) {
            // Takes all that follows the first tab character: "&Bold\tCtrl+B" gives "Ctrl+B", and
            // a text without a tab gives an empty key.
            const QString key = text.section(QLatin1Char('\t'), 1);
            if (row.keys.Sequences().isEmpty()) {
                QVERIFY2(key.isEmpty(), qPrintable(what));
            } else {
                // Both sides are compared as key sequences, so the spelling of a key name does not
                // matter. A command with several keys has to show the first one; the others need
                // not be in the menu.
                QCOMPARE(QKeySequence(key, QKeySequence::NativeText), row.keys.Sequences().first());
            }
        }
    }
}

void TestMainFrame::defaultColumnsFitTheirHeadersAndDates_data() {
    QTest::addColumn<QString>("format");
    // The date columns are checked in all three orders, because a width that suits one arrangement
    // of the digits has to hold for the others too.
    QTest::newRow("month first") << "mmddyyyy";
    QTest::newRow("day first") << "ddmmyyyy";
    QTest::newRow("year first") << "yyyymmdd";
}

// The default widths come from the font: no header reads "pri" and no date loses its year.
void TestMainFrame::defaultColumnsFitTheirHeadersAndDates() {
    QFETCH(QString, format);
    AppFixture f;
    {
        // The settings are written and this object is gone before Start, so the application reads
        // the chosen format from the file when it creates its columns.
        CConfiguration configuration(f.ConfigDir().toStdString());
        configuration.GetAppSettings()->SetDateFormat(format.toStdString());
        configuration.Save();
    }
    f.Start({f.WriteOutline("a.xml", {"a1"})});
    COutlineCtrl* ctrl = f.App().Documents().front()->GetOutlineCtrl();
    // Measures with the outline's own font, as the widths must fit what is drawn there. Fixed
    // pixel numbers would depend on the machine.
    const QFontMetrics metrics(ctrl->font());
    QHeaderView* header = ctrl->Header();
    QCOMPARE(ctrl->GetColumnCount(), 8);
    // Starts at 1, because the title column has no fixed content to fit and is checked by itself
    // at the end.
    for (int k = 1; k < ctrl->GetColumnCount(); ++k) {
        const QString what = header->model()->headerData(k, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSizeHint(k) <= ctrl->GetColumnWidth(k), qPrintable(what));
        // Columns whose type begins with "hh", such as hhTargetTime, hold dates. The others have
        // been checked for their header and are done.
        if (!QString::fromStdString(ctrl->GetColumnType(k)).startsWith(QLatin1String("hh"))) continue;
        // A cell's text keeps six pixels from either edge.
        for (const QDate& date : {QDate(2025, 12, 19), QDate(2088, 8, 28), QDate(2000, 10, 30)}) {
            // Noon is used so that the conversion to seconds and back stays far from midnight and
            // cannot land on a neighbouring day.
            const std::string text =
                FormatCalendarDate(QDateTime(date, QTime(12, 0)).toSecsSinceEpoch(), format.toStdString());
            // The 12 is the six pixels on both sides together: a date 70 pixels wide needs a
            // column of at least 82.
            QVERIFY2(metrics.horizontalAdvance(QString::fromStdString(text)) + 12 <= ctrl->GetColumnWidth(k),
                     qPrintable(what + ' ' + QString::fromStdString(text)));
        }
    }
    // The title column is at least as wide as it was in pixels before.
    QVERIFY(ctrl->GetColumnWidth(0) >= 300);
}

void TestMainFrame::toolBarMatchesCommandTable() {
    AppFixture f;
    f.Start();
    QCOMPARE(VisibleButtonIds(f.Frame().ToolBar()), kAllButtons);
    int separators = 0;
    for (const QAction* action : f.Frame().ToolBar()->actions()) {
        if (action->isSeparator()) {
            ++separators;
            continue;
        }
        const int id = action->data().toInt();
        // Our own image, drawn for 1x and 2x screens.
        QCOMPARE(action->icon().pixmap(QSize(16, 16), 1.0).width(), 16);
        // A 16 by 16 icon at a ratio of 2.0 needs 32 real pixels. QIcon does not enlarge a smaller
        // pixmap, so a button that has the 1x image alone would give 16 and fail here.
        QVERIFY2(action->icon().pixmap(QSize(16, 16), 2.0).width() == 32, qPrintable(QString::number(id)));
        // A button's id may belong to the outline's command table or to the frame's, so both are
        // searched. Commands without a tool tip are passed over, and the outline's texts are
        // compared without the blanks around them.
        if (const auto* row = FindOutlineCommand(id); row && !row->toolTip.isEmpty())
            QCOMPARE(action->toolTip(), row->toolTip.trimmed());
        if (const auto* row = FindFrameCommand(id); row && !row->toolTip.isEmpty())
            QCOMPARE(action->toolTip(), row->toolTip);
    }
    // VisibleButtonIds drops the separators, so the grouping of the buttons is checked here by
    // their number.
    QCOMPARE(separators, 3);
    for (const QToolButton* button : f.Frame().FilterBar()->findChildren<QToolButton*>())
        QVERIFY2(button->icon().pixmap(QSize(16, 16), 2.0).width() == 32, qPrintable(button->objectName()));
    QCOMPARE(f.Frame().windowIcon().availableSizes().size(), 7);
    QCOMPARE(f.Frame().Action(cmdid::kNewChildButton)->toolTip(), QString("New Task (ALT + INSERT)"));
    QCOMPARE(f.Frame().Action(cmdid::kNewChildButton)->statusTip(), QString("Create a New Item"));

    // A button under the pointer shows its command's prompt; the status bar says "Ready" otherwise.
    QStatusBar* status = f.Frame().statusBar();
    QCOMPARE(status->currentMessage(), QString("Ready"));
    // Asks the action to show its status text, as happens when the pointer rests on its button, so
    // no real pointer has to be moved.
    for (QAction* action : f.Frame().ToolBar()->actions())
        if (action->data().toInt() == cmdid::kMoveUp) action->showStatusText(f.Frame().ToolBar());
    QCOMPARE(status->currentMessage(), QString("Move Item Up"));
    // An empty status tip is what Qt sends when the pointer leaves a button. The window must
    // answer it with "Ready" instead of a blank line.
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(&f.Frame(), &leave);
    QCOMPARE(status->currentMessage(), QString("Ready"));
}

void TestMainFrame::firstWindowFitsTheScreen() {
    AppFixture f;
    f.Start();
    // The frame's margins are known once the window is really on the screen, and frameGeometry
    // below depends on them.
    QVERIFY(QTest::qWaitForWindowExposed(&f.Frame()));
    const QRect available = f.Frame().screen()->availableGeometry();
    const QRect frame = f.Frame().frameGeometry();
    QVERIFY2(
        available.contains(frame),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    // The window's size without its frame is three quarters of the free area in each direction:
    // 1920 by 1040 gives 1440 by 780.
    QCOMPARE(f.Frame().size(), available.size() * 3 / 4);
    // Centred, give or take the frame's own margins.
    QVERIFY((frame.center() - available.center()).manhattanLength() <= 8);
}

void TestMainFrame::windowRectangleIsStored() {
    AppFixture f;
    f.Start();
    // Stored as the window is placed: the frame's corner and the client's size.
    f.Frame().move(40, 60);
    f.Frame().resize(700, 500);
    const WindowRect rect = f.App().Documents().front()->GetConfig().GetAppSettings()->GetWindowRect();
    // The rectangle is stored by its edges: left 40, top 60, right 40 + 700 = 740 and bottom 60 +
    // 500 = 560.
    QCOMPARE(rect, (WindowRect{40, 60, 740, 560}));
    QCOMPARE(f.Frame().frameGeometry().topLeft(), QPoint(40, 60));
    // Without a tray, minimising keeps the window where the taskbar can bring it back.
    f.Frame().showMinimized();
    // Lets the events of minimising run, since the window reacts to them and not to the call
    // itself.
    QCoreApplication::processEvents();
    // With a tray icon the window may hide, as the icon can bring it back. Without one it must
    // stay visible to the system, or the user could no longer reach it.
    QVERIFY(f.Frame().TrayIcon() || f.Frame().isVisible());
}

void TestMainFrame::laterCopyRestoresAndOpensFiles() {
    // Used here for its folder and files alone. The fixture's own application is not started; the
    // test builds one by hand to play the first copy.
    AppFixture f;
    const QString b = f.WriteOutline("b.xml", {"b1"});
    CAppOptions options;
    // The first copy and the checker below get the same folder, so that the later copy looks for
    // the one that uses these settings.
    options.configDir = f.ConfigDir();
    CTarvoApp app(options);
    app.SetMessageSink([](const QString&) {});
    QCOMPARE(app.InitInstance(), CTarvoApp::StartResult::kRunning);
    app.MainFrame()->showMinimized();
    bool confirmed = false;
    // Plays the later copy in a second thread. The first copy lives in this thread and needs its
    // event loop free to receive the request.
    std::unique_ptr<QThread> later(QThread::create([&] {
        CInstanceChecker checker(f.ConfigDir());
        // The order counts: the start-up lock first, then the search for a running copy, then the
        // hand-over of the file. The first step that fails ends the chain and leaves confirmed
        // false.
        confirmed = checker.LockStartup() && checker.PreviousInstanceRunning() && checker.ActivatePreviousInstance({b});
    }));
    later->start();
    // Waiting this way keeps the event loop of the first copy running. The variable confirmed is
    // read after the thread has finished, so the two threads do not use it at the same time.
    QTRY_VERIFY(later->isFinished());
    QVERIFY(confirmed);
    // The new document from the start and b.xml make two. The file is opened through the event
    // loop, hence the waiting comparison.
    QTRY_COMPARE(app.Documents().size(), std::size_t(2));
    QCOMPARE(app.GetActiveDoc()->GetPathName(), b);
    // The window was minimised before, so the hand-over must also bring it back into view.
    QVERIFY(!app.MainFrame()->isMinimized());
}

void TestMainFrame::f6MovesBetweenPanes() {
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"})});
    // Widgets report focus in the active window alone, so the focus checks below would fail before
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&f.Frame()));
    CChildFrame* child = f.FrameOf(0);
    COutlineCtrl* ctrl = child->GetDocument().GetOutlineCtrl();
    QPlainTextEdit* editor = child->GetNoteView()->GetEditor();
    // The outline of the document that comes forward has the keys.
    QTRY_VERIFY(ctrl->hasFocus());
    QTest::keyClick(ctrl, Qt::Key_F6);
    QTRY_VERIFY(editor->hasFocus());
    // Goes back with Shift held, so that both directions are covered. Each key is sent to the pane
    // that has just been seen to have the focus.
    QTest::keyClick(editor, Qt::Key_F6, Qt::ShiftModifier);
    QTRY_VERIFY(ctrl->hasFocus());
}

void TestMainFrame::splitterDragStoresPaneSizes() {
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"})});
    // A known size leaves enough height above the handle for the drag of 80 pixels.
    f.Frame().resize(800, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&f.Frame()));
    QSplitter* splitter = f.FrameOf(0)->findChild<QSplitter*>();
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    // Handle 1 stands between the first and the second pane. Handle 0 belongs to the first pane
    // and is not shown by Qt.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The move is built by hand so that it carries the pressed left button, without which the
    // splitter's handle ignores it. The local and the screen position are shifted by the same 80
    // pixels upwards.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, -80)),
                     handle->mapToGlobal(QPointF(grip + QPoint(0, -80))), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, -80));
    const CPropDocument* settings = f.App().Documents().front()->GetOutlineCtrl()->GetDocumentSettings();
    // The sizes are read back from the splitter, since it may settle on other values than the drag
    // asked for.
    const QList<int> sizes = splitter->sizes();
    QCOMPARE(settings->GetListViewHeight(), sizes.at(0));
    // The stored note height is compared with the height of the note view itself, not with the
    // second pane's size.
    QCOMPARE(settings->GetNoteViewHeight(), f.FrameOf(0)->GetNoteView()->height());
    // The settings must count as changed, or the new sizes would have no reason to be written.
    QVERIFY(settings->IsChanged());
}

void TestMainFrame::recentFilesReopen() {
    AppFixture f;
    const QString a = f.WriteOutline("a.xml", {"a1"});
    f.Start({a});
    f.App().CloseDocument(f.App().Documents().front());
    // A file closed by the user stays in the list, which is what makes the next step possible.
    QCOMPARE(f.App().RecentFiles().Files(), QStringList{a});
    // The first entry of the File menu's recent files opens it again.
    QAction* entry = nullptr;
    // Finds the entry by the full path in its "recentFile" property, so the search does not depend
    // on the shown text, which is checked by itself.
    for (QAction* menu : f.Frame().menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->property("recentFile").toString() == a) entry = action;
    QVERIFY(entry);
    // The number before the path doubles as the entry's mnemonic. The path is shown with the
    // separators of the platform.
    QCOMPARE(entry->text(), "&1 " + QDir::toNativeSeparators(a));
    entry->trigger();
    QCOMPARE(f.DocumentTitles(), QStringList{"a.xml"});
    // A file that is gone is dropped from the list when it fails to open.
    f.App().CloseDocument(f.App().Documents().front());
    // The file is removed after its document is closed, so the attempt below has to go to the disk
    // and cannot find it among the open ones.
    QFile::remove(a);
    QVERIFY(!f.App().OpenDocumentFile(a));
    QCOMPARE(f.App().RecentFiles().Files(), QStringList());
    // One message in the whole test: the first reopening was silent, and the failed one is
    // reported once.
    QCOMPARE(f.messages.size(), 1);
}

void TestMainFrame::acceleratorsWinOverMenuMnemonics_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+C, Copy Tree") << int(Qt::Key_C);
    QTest::newRow("Alt+X, Cut Tree") << int(Qt::Key_X);
}

// "&Commands" and "E&xpand" carry the letters of Copy Tree and Cut Tree; in the outline the commands win.
void TestMainFrame::acceleratorsWinOverMenuMnemonics() {
    QFETCH(int, key);
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1", "a2"})});
    QVERIFY(QTest::qWaitForWindowActive(&f.Frame()));
    COutlineCtrl* ctrl = f.App().Documents().front()->GetOutlineCtrl();
    ctrl->setFocus();
    QTRY_VERIFY(ctrl->hasFocus());
    // Selects the item a1, as the two commands need a tree to copy or cut.
    ctrl->SelectRow(1);
    QTest::keyClick(ctrl, Qt::Key(key), Qt::AltModifier);
    // A filled buffer shows that the command ran, for copying and cutting alike. The missing popup
    // shows that the same key did not open a menu as well.
    QVERIFY(f.App().TreeBuffer().IsFilled());
    QVERIFY(!QApplication::activePopupWidget());
}

void TestMainFrame::commandFromACellEditorLeavesTheKeysWithTheOutline() {
    // Ctrl+B while a title is edited stores the title and makes the item bold; the next key still moves in the
    // outline, not among the buttons of the filter bar.
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1", "a2", "a3"})});
    QVERIFY(QTest::qWaitForWindowActive(&f.Frame()));
    CTarvoDoc* doc = f.App().Documents().front();
    COutlineCtrl* ctrl = doc->GetOutlineCtrl();
    ctrl->setFocus();
    QTRY_VERIFY(ctrl->hasFocus());
    ctrl->SelectRow(1);
    // Return opens the title of the selected row for editing.
    QTest::keyClick(ctrl, Qt::Key_Return);
    QWidget* editor = ctrl->ActiveEditor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    // Moves the cursor behind the text, so the typed words are added to "a1" and do not replace a
    // selection.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" bold"));
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    // The command must end the editing first, so that the typed title is stored before the item is
    // changed.
    QVERIFY(!ctrl->ActiveEditor());
    // The focus may come back through the event loop, so this waits. The cast gives both sides of
    // the comparison the same type.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ctrl));
    // Sent to whichever widget has the focus, as a real key would be. If a button of the filter
    // bar had it, the selection would stay at row 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(ctrl->GetSelectedIndex(), 2);
    // The item at row 1 is the first child of the root, so both the new title and the bold mark
    // are looked for there.
    const COutlineItem* first = doc->GetRoot()->ChildAt(0);
    QCOMPARE(first->GetTitle(), std::string("a1 bold"));
    QVERIFY(first->IsBold());
}

void TestMainFrame::f10OpensTheMenusFromTheOutline() {
    // The keyboard's way into the menus, Commands and Expand among them, whose Alt letters the outline takes.
    AppFixture f;
    f.Start({f.WriteOutline("a.xml", {"a1"})});
    QVERIFY(QTest::qWaitForWindowActive(&f.Frame()));
    COutlineCtrl* ctrl = f.App().Documents().front()->GetOutlineCtrl();
    ctrl->setFocus();
    QTRY_VERIFY(ctrl->hasFocus());
    QTest::keyClick(ctrl, Qt::Key_F10);
    QMenuBar* bar = f.Frame().menuBar();
    // The menu opens through the event loop. Once open, it must be the first one of the bar.
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(QApplication::activePopupWidget(), bar->actions().first()->menu());
    // Four steps to the right lead from File over Edit, Item and View to Commands, at index 4. The
    // popup is asked for anew each time, because each menu is a popup of its own.
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), bar->actions().at(4)->menu());
    QCOMPARE(bar->actions().at(4)->text(), QStringLiteral("&Commands"));
    // Closes the open menu, so that no popup outlives the window that is destroyed at the end of
    // the test.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

void TestMainFrame::unreadableDateKeepsTheOldValueAndSaysWhy_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the date is taken
    QTest::newRow("words") << "next friday"
                           << "Not a date: next friday";
    // This row relies on the month being read first: 13 is no month, while in day-first order the
    // same text would be a valid date.
    QTest::newRow("no such month") << "13/01/2024"
                                   << "Not a date: 13/01/2024";
    // Without a year the text is refused. It must not be completed with the current one.
    QTest::newRow("two groups only") << "05/14"
                                     << "Not a date: 05/14";
    QTest::newRow("a date that can be read") << "05/14/2024"
                                             << "";
}

void TestMainFrame::unreadableDateKeepsTheOldValueAndSaysWhy() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    AppFixture f;
    const QString path = f.WriteFile("plan.xml", "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>"
                                                 "<item checked='no' dirtyContent='0'><title>Task</title>"
                                                 "<hhTargetTime>3849003600</hhTargetTime></item></VedovoZovoVudo>");
    f.Start({path}, /*reopen=*/false);
    CTarvoDoc* doc = f.App().GetActiveDoc();
    QCOMPARE(doc->GetPathName(), path);
    COutlineCtrl& ctrl = *doc->GetOutlineCtrl();
    // Looks the date column up by its type, so the test does not depend on the order of the
    // columns. Without such a column the loop stops at the column count, and the check below
    // reports it.
    int due = 0;
    while (due < ctrl.GetColumnCount() && ctrl.GetColumnType(due) != "hhTargetTime")
        ++due;
    QVERIFY(due < ctrl.GetColumnCount());
    const int row = 1;
    QCOMPARE(ctrl.GetRowLabel(row), std::string("Task")); // fills the row's cells
    // The text before the edit is kept for the comparison at the end. It must not be the dash, or
    // finding it unchanged later would say nothing about a date being kept.
    const QString shown = QString::fromStdString(ctrl.GetNode(row)->row->GetText(due));
    QVERIFY(shown != QStringLiteral("-"));
    CCellEdit* edit = ctrl.OpenCellEditor(row, due);
    QVERIFY(edit);
    edit->setText(typed);
    // The pointer turns null when the editor is deleted, so waiting for that shows that the
    // editing has really ended. The plain pointer must not be used after the Return key.
    QPointer<CCellEdit> guard(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!guard);
    const COutlineItem* task = doc->GetRoot()->ChildAt(0);
    if (message.isEmpty()) {
        // The cell shows the date just as it was typed, as the default format writes it with the
        // same digits and slashes.
        QCOMPARE(QString::fromStdString(ctrl.GetNode(row)->row->GetText(due)), typed);
        QVERIFY(task->ItemValue("hhTargetTime") != "3849003600");
        QVERIFY(doc->IsModified());
        return;
    }
    // The cell shows the value the item keeps at once, and the status bar says why.
    QCOMPARE(QString::fromStdString(ctrl.GetNode(row)->row->GetText(due)), shown);
    QCOMPARE(std::string(task->ItemValue("hhTargetTime")), std::string("3849003600"));
    QCOMPARE(f.Frame().statusBar()->currentMessage(), message);
    // A refused entry is no change. If the document counted as modified, the user would be asked
    // to save something that did not happen.
    QVERIFY(!doc->IsModified());
}

// Creates one QApplication for all tests, so the palette and other settings of the process pass
// from one test to the next. The class has Q_OBJECT in a source file and not in a header, so the
// code that moc generates for it has to be included below it.
QTEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"
