// The outline view's commands from their keys on a real document window: what the rows show afterwards, what
// became of the items and whether the document counts as modified.
#include "dialogfixture.h"
#include "outlinefixture.h"

#include "treelist/colourpopup.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

using outlinetest::Window;

namespace {

// The rows of the sample outline with nothing changed, a dot a level and "|" between rows. Beta
// one is missing because it is marked deleted. Delta has to stay last: some tests cut 5 characters
// off the end for "Delta" or 7 for "|.Delta".
const QString kBaseRows = QStringLiteral("VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|.Gamma|.Delta");

// Runs one setup step: click=TITLE, key=SEQ, run=ID, filter=NAME, colour=N, showDeleted, hideChecked.
bool RunStep(Window& w, const QString& step) {
    // Splits at the first "=" only: "click=Alpha one" gives "click" and "Alpha one", and a step
    // without "=" has an empty value.
    const QString name = step.section(QLatin1Char('='), 0, 0);
    const QString value = step.section(QLatin1Char('='), 1);
    if (name == QLatin1String("click")) return w.Click(value.toStdString());
    if (name == QLatin1String("key")) {
        w.Key(QKeySequence(value));
        return true;
    }
    // Passes on what RunCommand returns, so a command that does not run fails the step, where a
    // key that does nothing would go unnoticed.
    if (name == QLatin1String("run")) return w.view()->RunCommand(value.toInt());
    if (name == QLatin1String("filter")) {
        // The filter is looked up by its name in the list the settings hold and set on the view
        // directly, without the controls a user would use.
        w.view()->OnSetFilter(w.config->FindListedFilter(value.toStdString()));
        return true;
    }
    if (name == QLatin1String("colour")) {
        w.view()->OnColourPicked(value.toUInt());
        return true;
    }
    if (name == QLatin1String("showDeleted")) {
        w.view()->OnShowDeleted(true);
        return true;
    }
    if (name == QLatin1String("hideChecked")) {
        w.view()->OnShowChecked(false);
        return true;
    }
    // An unknown step counts as failed, so a misspelt one in the data stops the test with its text
    // and is not passed over.
    return false;
}

// Checks one fact: bold:T, deleted:T, expanded:T (each may start with "!"), gone:T, parent:T=P ("root" for the
// document root), zoom:N, selected:T, closed:N, colour:T=N, editor. Returns what is wrong, or nothing.
QString CheckFact(Window& w, const QString& fact, int closeRequests) {
    // The "!" is taken off before the name is read, so the comparisons below see the same names
    // for plain and negated facts.
    const bool negated = fact.startsWith(QLatin1Char('!'));
    const QString body = negated ? fact.mid(1) : fact;
    const QString name = body.section(QLatin1Char(':'), 0, 0);
    const QString arg = body.section(QLatin1Char(':'), 1);
    const std::string title = arg.section(QLatin1Char('='), 0, 0).toStdString();
    const QString value = arg.section(QLatin1Char('='), 1);
    // A fact passes when holds and negated differ. For "!bold:Delta" negated is true, so IsBold()
    // has to give false; the empty string then means that nothing is wrong.
    const auto expect = [&](bool holds) { return holds != negated ? QString() : fact; };
    // The history counts the root as its first entry, so "zoom:1" means no zoom and "zoom:2" one
    // step in.
    if (name == QLatin1String("zoom"))
        return expect(static_cast<int>(w.view()->GetZoomHistory().size()) == arg.toInt());
    if (name == QLatin1String("closed")) return expect(closeRequests == arg.toInt());
    if (name == QLatin1String("editor")) return expect(w.ctrl()->ActiveEditor() != nullptr);
    // Has to come before the lookup further down, which treats a missing item as an error.
    if (name == QLatin1String("gone")) return expect(w.Item(title) == nullptr);
    if (name == QLatin1String("selected")) {
        const COutlineItem* item = w.ctrl()->GetSelectedOutlineItem();
        // The root is compared by its element name, which is also what its row shows; other items
        // are compared by title.
        return expect(item && (item->IsRoot() ? item->GetName() : item->GetTitle()) == title);
    }
    const COutlineItem* item = w.Item(title);
    // A missing item is reported whether or not the fact is negated. "!deleted:Beta one" therefore
    // also says that the item still exists.
    if (!item) return fact + QStringLiteral(" (no such item)");
    if (name == QLatin1String("bold")) return expect(item->IsBold());
    if (name == QLatin1String("deleted")) return expect(item->IsDeleted());
    if (name == QLatin1String("expanded")) return expect(item->IsExpanded());
    if (name == QLatin1String("colour")) return expect(item->GetColour(w.config->ColourPalette()) == value.toUInt());
    if (name == QLatin1String("parent")) {
        const COutlineItem* parent = item->ParentItem();
        // "root" stands for the document root here, so the data can tell a top item from one
        // inside another item.
        const std::string parentName = parent->IsRoot() ? "root" : parent->GetTitle();
        return expect(parentName == value.toStdString());
    }
    return fact + QStringLiteral(" (unknown fact)");
}

} // namespace

// Two styles of test share this class: most drive a real Window with keys and read the rows back,
// while enabledRule and tableRowsAreComplete check the command table and its rule without a
// window. Slots ending in _data supply the rows for the slot named before the suffix.
class TestOutlineCommands : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void enabledRule_data();
    void enabledRule();
    void tableRowsAreComplete();
    void keysReachTheCommandFromAnOpenCellEditor();
    void controlKeysReachTheCommandFromAnOpenCellEditor_data();
    void controlKeysReachTheCommandFromAnOpenCellEditor();
    void textKeysStayWithAnOpenCellEditor();
    void f3PicksTheColourThatCtrlQApplies();
    void modifiedListenerSeesTheRebuiltSelection_data();
    void modifiedListenerSeesTheRebuiltSelection();
};

// Each row has the setup steps, parted by ";", the key under test, the rows expected afterwards,
// whether the document is then modified, and further facts for CheckFact. An empty key presses
// nothing.
void TestOutlineCommands::keys_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("facts");

    // Rows whose key must change nothing on the screen compare with this, and additions at the
    // very end are appended to it.
    const QString base = kBaseRows;
    // Item structure.
    QTest::newRow("Insert adds a sibling and opens its title")
        << "click=Alpha one"
        << "Ins"
        << "VedovoZovoVudo|.Alpha|..Alpha one|..New Sibling|..Alpha two|.Beta|.Gamma|.Delta" << true
        << "selected:New Sibling;editor";
    QTest::newRow("Insert on the top row does nothing") << "click=VedovoZovoVudo"
                                                        << "Ins" << base << false << "";
    QTest::newRow("Alt+Insert on the top row adds a child of the top item")
        << "click=VedovoZovoVudo"
        << "Alt+Ins" << base + "|.New Child" << true << "selected:New Child";
    // Delta had no children and so was not open. The command has to expand it, or the new child
    // would be hidden.
    QTest::newRow("Alt+Insert on a leaf opens it") << "click=Delta"
                                                   << "Alt+Ins" << base + "|..New Child" << true << "expanded:Delta";
    QTest::newRow("Insert under a filter does nothing") << "filter=Has one;click=Alpha one"
                                                        << "Ins"
                                                        << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta" << false << "";
    QTest::newRow("Alt+Insert under a filter does nothing") << "filter=Has one;click=Alpha"
                                                            << "Alt+Ins"
                                                            << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta" << false << "";
    // Deleting only marks the item: it leaves the rows but can still be found, and the "deleted"
    // fact depends on that. Ctrl+D, further down, removes it for good and is checked with "gone".
    QTest::newRow("Delete hides the row and its children")
        << "click=Alpha"
        << "Del"
        << "VedovoZovoVudo|.Beta|.Gamma|.Delta" << true << "deleted:Alpha";
    // With deleted items shown, Beta one has a row as well, which is why these rows differ from
    // the base.
    QTest::newRow("Delete under Show Deleted keeps the row")
        << "showDeleted;click=Delta"
        << "Del"
        << "VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|..Beta one|.Gamma|.Delta" << true
        << "deleted:Delta;selected:Delta";
    // The same key takes the mark off an item that already has it.
    QTest::newRow("Delete under Show Deleted undeletes")
        << "showDeleted;click=Beta one"
        << "Del"
        << "VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|..Beta one|.Gamma|.Delta" << true
        << "!deleted:Beta one";
    QTest::newRow("Delete on the top row does nothing") << "click=VedovoZovoVudo"
                                                        << "Del" << base << false << "";
    QTest::newRow("Shift+Up moves the item up")
        << "click=Beta"
        << "Shift+Up"
        << "VedovoZovoVudo|.Beta|.Alpha|..Alpha one|..Alpha two|.Gamma|.Delta" << true << "selected:Beta";
    QTest::newRow("Shift+Up on a first child does nothing") << "click=Alpha"
                                                            << "Shift+Up" << base << false << "";
    QTest::newRow("Shift+Down moves the item down")
        << "click=Gamma"
        << "Shift+Down"
        << "VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|.Delta|.Gamma" << true << "";
    // Moving among siblings is allowed under a filter, while indenting, as a row below shows, is
    // not. Beta goes before Alpha, and Alpha one goes along with its parent.
    QTest::newRow("Shift+Up still works under a filter") << "filter=Has one;click=Beta"
                                                         << "Shift+Up"
                                                         << "VedovoZovoVudo|.Beta|.Alpha|..Alpha one" << true << "";
    QTest::newRow("Shift+Right indents under the sibling before")
        << "click=Beta"
        << "Shift+Right"
        << "VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|..Beta|.Gamma|.Delta" << true << "parent:Beta=Alpha";
    QTest::newRow("Shift+Right under a filter does nothing")
        << "filter=Has one;click=Beta"
        << "Shift+Right"
        << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta" << false << "parent:Beta=root";
    // Alpha one lands right after Alpha, its former parent, and not at the end of the top items.
    // Alpha two stays where it is.
    QTest::newRow("Shift+Left outdents after the parent")
        << "click=Alpha one"
        << "Shift+Left"
        << "VedovoZovoVudo|.Alpha|..Alpha two|.Alpha one|.Beta|.Gamma|.Delta" << true << "parent:Alpha one=root";
    QTest::newRow("Shift+Left on a top-level item does nothing") << "click=Beta"
                                                                 << "Shift+Left" << base << false << "";
    QTest::newRow("Ctrl+D purges the item and its subtree")
        << "click=Beta"
        << "Ctrl+D"
        << "VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Gamma|.Delta" << true << "gone:Beta;gone:Beta one";
    QTest::newRow("Ctrl+D on the document root does nothing") << "click=VedovoZovoVudo"
                                                              << "Ctrl+D" << base << false << "";
    // Ctrl+PgUp makes the zoom history two entries long. Purging the very item zoomed into has to
    // drop its entry, or the view would keep showing an item that is gone; the rows are those of
    // the document again.
    QTest::newRow("Ctrl+D on a zoomed top row drops the zoom entry")
        << "click=Alpha;key=Ctrl+PgUp;click=Alpha"
        << "Ctrl+D"
        << "VedovoZovoVudo|.Beta|.Gamma|.Delta" << true << "gone:Alpha;zoom:1";
    // Marks.
    QTest::newRow("Ctrl+F7 deletes the checked items")
        << "click=Delta"
        << "Ctrl+F7"
        << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta|.Gamma|.Delta" << true << "deleted:Alpha two";
    // Alpha two is checked but lies outside the zoomed item. The command acts below the zoom
    // alone, finds nothing there and must not mark the document as modified.
    QTest::newRow("Ctrl+F7 below a zoom without checked items changes nothing")
        << "click=Beta;key=Ctrl+PgUp"
        << "Ctrl+F7"
        << "Beta" << false << "!deleted:Alpha two";
    // The rows look the same before and after, because Beta one was not shown anyway. Only the
    // modified state and the missing item tell that something happened.
    QTest::newRow("Ctrl+F8 purges the deleted items") << "click=Delta"
                                                      << "Ctrl+F8" << base << true << "gone:Beta one";
    QTest::newRow("Ctrl+B makes the item bold") << "click=Delta"
                                                << "Ctrl+B" << base << true << "bold:Delta";
    QTest::newRow("Ctrl+B twice makes it plain again") << "click=Delta;key=Ctrl+B"
                                                       << "Ctrl+B" << base << true << "!bold:Delta";
    QTest::newRow("Ctrl+B on the top row does nothing") << "click=VedovoZovoVudo"
                                                        << "Ctrl+B" << base << false << "";
    QTest::newRow("Ctrl+Q gives the item the picked colour") << "colour=255;click=Delta"
                                                             << "Ctrl+Q" << base << true << "colour:Delta=255";
    // Expansion: kept by the items and saved, but alone no change the document asks about.
    QTest::newRow("Ctrl+0 collapses and the items remember it")
        << "click=Alpha"
        << "Ctrl+0"
        << "VedovoZovoVudo|.Alpha|.Beta|.Gamma|.Delta" << false << "!expanded:Alpha";
    QTest::newRow("Ctrl+Left collapses too")
        << "click=Alpha"
        << "Ctrl+Left"
        << "VedovoZovoVudo|.Alpha|.Beta|.Gamma|.Delta" << false << "!expanded:Alpha";
    QTest::newRow("Ctrl+1 expands one level") << "click=Alpha;key=Ctrl+0"
                                              << "Ctrl+1" << base << false << "expanded:Alpha";
    QTest::newRow("Ctrl+Right expands one level") << "click=Alpha;key=Ctrl+0"
                                                  << "Ctrl+Right" << base << false << "expanded:Alpha";
    // Alpha is collapsed first and the command given on the top row, so what it expands is an item
    // below the selected one.
    QTest::newRow("Ctrl+9 expands everything below") << "click=Alpha;key=Ctrl+0;click=VedovoZovoVudo"
                                                     << "Ctrl+9" << base << false << "expanded:Alpha";
    QTest::newRow("Ctrl+2 expands two levels and survives a rebuild") << "click=Alpha;key=Ctrl+0;click=VedovoZovoVudo"
                                                                      << "Ctrl+2" << base << false << "expanded:Alpha";
    // Ctrl+B on Delta must not open Alpha again: the expansion is read from the items, not reset
    // by the command.
    QTest::newRow("expansion survives the next command")
        << "click=Alpha;key=Ctrl+0;click=Delta"
        << "Ctrl+B"
        << "VedovoZovoVudo|.Alpha|.Beta|.Gamma|.Delta" << true << "bold:Delta;!expanded:Alpha";
    // Zoom.
    QTest::newRow("Ctrl+PgUp zooms into the item") << "click=Alpha"
                                                   << "Ctrl+PgUp"
                                                   << "Alpha|.Alpha one|.Alpha two" << false << "zoom:2;selected:Alpha";
    QTest::newRow("Ctrl+PgUp on the top row does nothing") << "click=VedovoZovoVudo"
                                                           << "Ctrl+PgUp" << base << false << "zoom:1";
    QTest::newRow("Ctrl+PgUp under a filter does nothing")
        << "filter=Has one;click=Alpha"
        << "Ctrl+PgUp"
        << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta" << false << "zoom:1";
    QTest::newRow("Ctrl+PgDown without a zoom does nothing") << "click=Alpha"
                                                             << "Ctrl+PgDown" << base << false << "zoom:1";
    // Alpha one gets a child first, and that child accounts for the modified state. The history
    // grows to root, Alpha, Alpha one; one step out leaves two entries and selects the item that
    // was zoomed into.
    QTest::newRow("zoom in twice and out once")
        << "click=Alpha;key=Ctrl+PgUp;click=Alpha one;key=Alt+Ins;click=Alpha one;key=Ctrl+PgUp"
        << "Ctrl+PgDown"
        << "Alpha|.Alpha one|..New Child|.Alpha two" << true << "zoom:2;selected:Alpha one";
    // View and window.
    QTest::newRow("F5 rebuilds without a change") << "click=Delta"
                                                  << "F5" << base << false << "selected:Delta";
    QTest::newRow("Alt+F5 changes nothing") << "click=Delta"
                                            << "Alt+F5" << base << false << "";
    // The view only asks for the close by a signal, so the rows can still be read afterwards.
    QTest::newRow("Shift+F4 asks to close") << "click=Delta"
                                            << "Shift+F4" << base << false << "closed:1";
    // Run by its number instead of a key, with an empty key after it. Alpha two is the checked
    // item and loses its row, but hiding it is no change to the document.
    QTest::newRow("the tab bar's Show Checked hides checked items")
        << "click=Delta;run=32776"
        << ""
        << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta|.Gamma|.Delta" << false << "";
}

void TestOutlineCommands::keys() {
    QFETCH(QString, steps);
    QFETCH(QString, key);
    QFETCH(QString, rows);
    QFETCH(bool, modified);
    QFETCH(QString, facts);

    Window w;
    // Made before the steps run, so that a close asked for at any point is counted.
    QSignalSpy closes(w.view(), &CTarvoView::CloseRequested);
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        QVERIFY2(RunStep(w, step), qPrintable(step));
    // F5 opens the Preferences sheet; OK without a change keeps the columns as they were.
    if (key == QLatin1String("F5")) WhenModal([](QWidget* sheet) { qobject_cast<QDialog*>(sheet)->accept(); });
    // For F5 the handler above has to be in place before this call, since a modal sheet waits in
    // its own event loop until it is answered.
    if (!key.isEmpty()) w.Key(QKeySequence(key));
    // Work that the command has queued is done before the rows are read.
    QCoreApplication::processEvents();
    QCOMPARE(w.Rows(), rows);
    QCOMPARE(w.doc->IsModified(), modified);
    for (const QString& fact : facts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString wrong = CheckFact(w, fact, static_cast<int>(closes.count()));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

// Tests the rule by itself: each row is a command with a made-up state, so combinations that are
// hard to reach in a window can be checked. A selected index of -1 is no selection, 0 the top row,
// and a zoom depth of 1 means no zoom.
void TestOutlineCommands::enabledRule_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("isRoot");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("buffer");
    QTest::addColumn<bool>("enabled");

    const uint filter = COutlineCtrl::kFilterActive;
    QTest::newRow("new sibling on a row") << cmdid::kNewSibling << 2 << false << 0u << 1 << false << true;
    // The selected item is not the root here: at depth 2 the top row is the item zoomed into. A
    // sibling of it would lie outside what is shown, so the index 0 alone decides.
    QTest::newRow("new sibling on the top row") << cmdid::kNewSibling << 0 << false << 0u << 2 << false << false;
    // The button has an identifier of its own, which must follow the same rule as the command it
    // stands for.
    QTest::newRow("new sibling by its button id") << cmdid::kNewSiblingButton << 2 << false << 0u << 1 << false << true;
    QTest::newRow("new child on the top row") << cmdid::kNewChild << 0 << true << 0u << 1 << false << true;
    QTest::newRow("new child without a selection") << cmdid::kNewChild << -1 << false << 0u << 1 << false << false;
    QTest::newRow("new child under a filter") << cmdid::kNewChild << 1 << false << filter << 1 << false << false;
    QTest::newRow("move up under a filter") << cmdid::kMoveUp << 1 << false << filter << 1 << false << true;
    QTest::newRow("indent under a filter") << cmdid::kIndent << 1 << false << filter << 1 << false << false;
    QTest::newRow("zoom in on the top row") << cmdid::kZoomIn << 0 << false << 0u << 2 << false << false;
    QTest::newRow("zoom in on a row") << cmdid::kZoomIn << 3 << false << 0u << 1 << false << true;
    QTest::newRow("zoom out with only the root") << cmdid::kZoomOut << 1 << false << 0u << 1 << false << false;
    // Going back out needs no selection, just a zoom to leave.
    QTest::newRow("zoom out after a zoom") << cmdid::kZoomOut << -1 << false << 0u << 2 << false << true;
    QTest::newRow("zoom out under a filter") << cmdid::kZoomOut << 1 << false << filter << 2 << false << false;
    // This row and the next both have index 0. Purging depends on whether the item is the root,
    // whereas bold, in the row after them, is refused on any top row.
    QTest::newRow("purge a zoomed top row") << cmdid::kPurgeItem << 0 << false << 0u << 2 << false << true;
    QTest::newRow("purge the document root") << cmdid::kPurgeItem << 0 << true << 0u << 1 << false << false;
    QTest::newRow("bold on a zoomed top row") << cmdid::kBold << 0 << false << 0u << 2 << false << false;
    // Differs from the next row only in the buffer, so the pair shows that the buffer decides.
    QTest::newRow("paste tree with an empty buffer") << cmdid::kPasteTree << 1 << false << 0u << 1 << false << false;
    QTest::newRow("paste tree with a filled buffer") << cmdid::kPasteTree << 1 << false << 0u << 1 << true << true;
    QTest::newRow("copy tree of the root") << cmdid::kCopyTree << 0 << true << 0u << 1 << false << true;
    QTest::newRow("cut of the root") << cmdid::kCut << 0 << true << 0u << 1 << false << false;
    QTest::newRow("purge deleted without a selection")
        << cmdid::kPurgeDeleted << -1 << false << 0u << 1 << false << true;
    // An identifier outside the table has to be refused, not treated as allowed.
    QTest::newRow("an id of no outline command") << 57600 << 1 << false << 0u << 1 << false << false;
}

void TestOutlineCommands::enabledRule() {
    QFETCH(int, id);
    QFETCH(int, selected);
    QFETCH(bool, isRoot);
    QFETCH(uint, flags);
    QFETCH(int, zoom);
    QFETCH(bool, buffer);
    QFETCH(bool, enabled);
    // All five fields are set from the data, so no case depends on the default values of
    // CommandState.
    CommandState state;
    state.selectedIndex = selected;
    state.selectedIsRoot = isRoot;
    state.displayFlags = flags;
    state.zoomDepth = zoom;
    state.treeBufferFilled = buffer;
    QCOMPARE(IsCommandEnabled(id, state), enabled);
}

// Guards the command table against slips when a command is added.
void TestOutlineCommands::tableRowsAreComplete() {
    // Every row reaches a handler, and no key or identifier is given to two commands.
    QSet<int> ids;
    QSet<QString> keys;
    for (const auto& row : OutlineCommands()) {
        QVERIFY(row.handler != nullptr);
        QVERIFY2(!ids.contains(row.id), qPrintable(QString::number(row.id)));
        ids.insert(row.id);
        // An alias of 0 means that there is none. The row's own identifier is already in the set
        // by now, so an alias equal to it fails as well.
        if (row.alias) {
            QVERIFY(!ids.contains(row.alias));
            ids.insert(row.alias);
        }
        for (const QKeySequence& key : row.keys) {
            QVERIFY2(!key.isEmpty(), qPrintable(row.prompt));
            // Compared as text across all rows, since one key given to two commands would leave it
            // open which of them runs.
            QVERIFY2(!keys.contains(key.toString()), qPrintable(key.toString()));
            keys.insert(key.toString());
        }
        // Compares addresses, not contents: the lookup has to return this very row of the table,
        // so the table must exist once and not be built anew for each call.
        QCOMPARE(FindOutlineCommand(row.id), &row);
    }
}

void TestOutlineCommands::keysReachTheCommandFromAnOpenCellEditor() {
    // Typing into a title and pressing Insert stores the typed title before the rebuild. (Keys with Control stay
    // with the edit box, which needs them for its own text.)
    Window w;
    QVERIFY(w.Click("Delta"));
    QTest::keyClick(w.ctrl(), Qt::Key_Return);
    QVERIFY(w.ctrl()->ActiveEditor());
    // The typed text replaces the old title, because a cell editor opens with its text selected.
    // The result is "Delta renamed" and not "DeltaDelta renamed".
    QTest::keyClicks(w.ctrl()->ActiveEditor(), QStringLiteral("Delta renamed"));
    QTest::keyClick(w.ctrl()->ActiveEditor(), Qt::Key_Insert);
    QCoreApplication::processEvents();
    // Dropping 5 characters takes "Delta" off the end and leaves "|." in place for the new title.
    QCOMPARE(w.Rows(), kBaseRows.left(kBaseRows.size() - 5) + QStringLiteral("Delta renamed|.New Sibling"));
    QVERIFY(w.Item("Delta renamed"));
    QVERIFY(w.doc->IsModified());
}

void TestOutlineCommands::controlKeysReachTheCommandFromAnOpenCellEditor_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("facts");
    const QString renamed = kBaseRows.left(kBaseRows.size() - 5) + QStringLiteral("Delta renamed");
    QTest::newRow("Ctrl+B") << "Ctrl+B" << renamed << "bold:Delta renamed";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q" << renamed << "colour:Delta renamed=255";
    // Dropping 7 characters removes the whole "|.Delta". Both titles are checked as gone, so
    // neither the renamed item nor one with the old title may be left.
    QTest::newRow("Ctrl+D") << "Ctrl+D" << kBaseRows.left(kBaseRows.size() - 7) << "gone:Delta renamed;gone:Delta";
    QTest::newRow("Ctrl+PgUp") << "Ctrl+PgUp"
                               << "Delta renamed"
                               << "zoom:2";
    QTest::newRow("Ctrl+Alt+C") << "Ctrl+Alt+C" << renamed << "";
}

void TestOutlineCommands::controlKeysReachTheCommandFromAnOpenCellEditor() {
    // The typed title is stored first, then the command acts on the row.
    QFETCH(QString, key);
    QFETCH(QString, rows);
    QFETCH(QString, facts);
    Window w;
    // Needed by the Ctrl+Q row, which expects 255; the other rows are not affected by it.
    w.view()->OnColourPicked(255);
    QVERIFY(w.Click("Delta"));
    QTest::keyClick(w.ctrl(), Qt::Key_Return);
    QVERIFY(w.ctrl()->ActiveEditor());
    // End drops the selection and puts the cursor behind "Delta", so " renamed" is added to the
    // title instead of replacing it.
    QTest::keyClick(w.ctrl()->ActiveEditor(), Qt::Key_End);
    QTest::keyClicks(w.ctrl()->ActiveEditor(), QStringLiteral(" renamed"));
    QApplication::clipboard()->clear();
    w.Key(QKeySequence(key));
    QCoreApplication::processEvents();
    QVERIFY(!w.ctrl()->ActiveEditor());
    // The keys go on to the outline, as after Enter.
    QCOMPARE(QApplication::focusWidget(), w.ctrl());
    QCOMPARE(w.Rows(), rows);
    // Holds for the copy and the zoom too: those commands change no item, but storing the typed
    // title does.
    QVERIFY(w.doc->IsModified());
    for (const QString& fact : facts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString wrong = CheckFact(w, fact, 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    // The copied text has the new title, which shows that the title was stored before the copy was
    // made, not after.
    if (key == QLatin1String("Ctrl+Alt+C"))
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Delta renamed\n"));
}

void TestOutlineCommands::textKeysStayWithAnOpenCellEditor() {
    // Select all, the clipboard keys, undo and the word moves act on the typed text, not on the items.
    Window w;
    QVERIFY(w.Click("Delta"));
    QTest::keyClick(w.ctrl(), Qt::Key_Return);
    // The pointer is kept to the end, where it is compared with the active editor: the keys in
    // between must not have closed the editor and opened another.
    auto* edit = qobject_cast<QLineEdit*>(w.ctrl()->ActiveEditor());
    QVERIFY(edit);
    QApplication::clipboard()->clear();
    w.Key(QKeySequence(QStringLiteral("Ctrl+A")));
    w.Key(QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+X")));
    // Only the text in the edit box is cut. Had the key reached the outline, Delta itself would be
    // gone, which the last lines check.
    QCOMPARE(edit->text(), QString());
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(edit->text(), QStringLiteral("DeltaDelta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    // The two pastes are separate undo steps, so one Ctrl+Z takes back the second and leaves the
    // first.
    QCOMPARE(edit->text(), QStringLiteral("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Left")));
    // "Delta" is a single word, so one word move goes from its end to position 0. In the outline
    // the same key would collapse the item.
    QCOMPARE(edit->cursorPosition(), 0);
    QCOMPARE(w.ctrl()->ActiveEditor(), edit);
    QCOMPARE(w.Rows(), kBaseRows);
    QVERIFY(w.Item("Delta"));
}

void TestOutlineCommands::f3PicksTheColourThatCtrlQApplies() {
    Window w;
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(Qt::Key_F3));
    CColourPopup* popup = nullptr;
    // The popup is a window of its own and not a child of the view, so it is looked for among the
    // top-level widgets. Only a visible one counts.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CColourPopup*>(widget); found && found->isVisible()) popup = found;
    QVERIFY(popup);
    // A click on the sixth colour picks it; the popup closes itself.
    const QPoint cell = popup->CellRect(5).center();
    QTest::mouseMove(popup, cell);
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, cell);
    // CellRect(5) and Colours()[5] use the same index from 0, so the expected colour is read from
    // the table, and a change to the palette needs none here.
    const std::uint32_t picked = CColourPopup::Colours()[5].colour;
    QCOMPARE(w.view()->GetCurrentColour(), picked);
    // The settings have to follow the view.
    QCOMPARE(w.config->GetCurrentColour(), picked);
    // Picking alone changes no item.
    QVERIFY(!w.doc->IsModified());
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(w.Item("Delta")->GetColour(w.config->ColourPalette()), picked);
    QVERIFY(w.doc->IsModified());
}

// Three commands that take an item out of the document in different ways: for good, into the tree
// buffer and onto the system clipboard.
void TestOutlineCommands::modifiedListenerSeesTheRebuiltSelection_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("Purge Item") << "Ctrl+D";
    QTest::newRow("Cut Tree") << "Alt+X";
    QTest::newRow("Cut") << "Ctrl+X";
}

void TestOutlineCommands::modifiedListenerSeesTheRebuiltSelection() {
    // The caption and the tab follow the modified state and may read the selection while they do; by then the
    // removed item must no longer be in the rows.
    QFETCH(QString, key);
    Window w;
    QVERIFY(w.Click("Alpha one"));
    QStringList seen;
    QObject::connect(w.doc.get(), &CTarvoDoc::ModifiedChanged, w.doc.get(), [&](bool) {
        const COutlineItem* selected = w.ctrl()->GetSelectedOutlineItem();
        bool inDocument = false;
        WalkPreOrder(*w.doc->GetRoot(), [&](const COutlineItem& item) {
            // Looks the selected item up by address while walking the live tree. Stopping at the
            // match matters: the next item visited would set the flag back to false.
            inDocument = &item == selected;
            return inDocument ? WalkStep::kStop : WalkStep::kContinue;
        });
        // The title is read only once the item was found in the tree. For a removed item the
        // pointer may no longer be valid, so it is compared but not followed.
        seen << (!selected    ? QStringLiteral("none")
                 : inDocument ? QString::fromStdString(selected->GetTitle())
                              : QStringLiteral("removed"));
    });
    w.Key(QKeySequence(key));
    // One entry is expected, as the document goes from unmodified to modified once. The selection
    // has by then moved to Alpha, the parent of the removed item, and not to the sibling Alpha
    // two.
    QCOMPARE(seen, QStringList{QStringLiteral("Alpha")});
    QVERIFY(!w.Item("Alpha one"));
}

QTEST_MAIN(TestOutlineCommands)
#include "test_outlinecommands.moc"
