// The command tables of the outline and of the frame, as data: what menus, toolbar and keys are built from, and
// the frame's enabling test. A row that is incomplete or a list that names no row fails here before a user meets
// a dead menu entry or a command enabled where it cannot act.
#include "app/editbuttonsrule.h"
#include "app/framecommands.h"
#include "outline/commandtable.h"
#include "outline/outlinectrl.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Every identifier a menu or the toolbar lists, with where it is listed.
std::vector<std::pair<int, QString>> ListedIds() {
    std::vector<std::pair<int, QString>> listed;
    // Submenus (negative entries) list their own entries under their own titles.
    std::function<void(const MenuLayout&)> take = [&](const MenuLayout& menu) {
        for (int id : menu.ids) {
            if (id > 0) listed.emplace_back(id, QString::fromLatin1(menu.title));
            if (id < 0) take(menu.subMenus.at(static_cast<std::size_t>(SubMenu(0) - id)));
        }
    };
    for (const auto* menus : {&NoDocumentMenus(), &DocumentMenus()})
        for (const MenuLayout& menu : *menus)
            take(menu);
    for (int id : ToolBarButtons())
        if (id != 0) listed.emplace_back(id, QStringLiteral("toolbar"));
    return listed;
}

// The states the enabling tests are asked about: a spread of selections and flags.
std::vector<CommandState> SampleStates() {
    std::vector<CommandState> states;
    for (int selected : {-1, 0, 1, 5})
        for (bool root : {false, true})
            for (std::uint32_t flags : {0u, static_cast<unsigned>(COutlineCtrl::kFilterActive)})
                for (int zoom : {1, 3}) {
                    CommandState state;
                    state.selectedIndex = selected;
                    state.selectedIsRoot = root;
                    state.displayFlags = flags;
                    state.zoomDepth = zoom;
                    state.treeBufferFilled = zoom == 3;
                    state.canUndo = state.canRedo = root;
                    states.push_back(state);
                }
    return states;
}

} // namespace

class TestCommandTables : public QObject {
    Q_OBJECT

private slots:
    void identifiersAndKeysAreUniqueAcrossTheWindow();
    void listedEntriesHaveRowsWithTheirTexts();
    void everyOutlineCommandIsReachable();
    void noOutlineCommandIsPossibleWithoutARow();
    void undoStepsAreNamed();
    void editButtonsComeFromTheRows();
    void frameEnabling_data();
    void frameEnabling();
};

void TestCommandTables::identifiersAndKeysAreUniqueAcrossTheWindow() {
    // The frame's keys work in the whole window and the outline's in its pane: a key bound in both tables, or
    // twice in one, would reach one of them at random.
    QSet<int> ids;
    QSet<QString> keys;
    const auto take = [&](int id, int alias, const KeyList& rowKeys) {
        QVERIFY2(id != 0 && !ids.contains(id), qPrintable(QString::number(id)));
        ids.insert(id);
        if (alias != 0) {
            QVERIFY2(!ids.contains(alias), qPrintable(QString::number(alias)));
            ids.insert(alias);
        }
        for (const QKeySequence& key : rowKeys) {
            const QString text = key.toString(QKeySequence::PortableText);
            QVERIFY2(!key.isEmpty(), qPrintable(QString::number(id)));
            QVERIFY2(!keys.contains(text), qPrintable(text));
            keys.insert(text);
        }
    };
    for (const OutlineCommandRow& row : OutlineCommands())
        take(row.id, row.alias, row.keys);
    for (const FrameCommandRow& row : FrameCommands())
        take(row.id, row.alias, row.keys);
    QVERIFY(keys.contains(QStringLiteral("Alt+C")) && keys.contains(QStringLiteral("Alt+F4")));
}

void TestCommandTables::listedEntriesHaveRowsWithTheirTexts() {
    for (const auto& [id, where] : ListedIds()) {
        const QString what = where + QLatin1Char(' ') + QString::number(id);
        const OutlineCommandRow* outline = FindOutlineCommand(id);
        const FrameCommandRow* frame = FindFrameCommand(id);
        QVERIFY2((outline != nullptr) != (frame != nullptr), qPrintable(what));
        const QString menuText = outline ? outline->menuText : frame->menuText;
        const QString toolTip = outline ? outline->toolTip : frame->toolTip;
        const QString icon = outline ? outline->icon : frame->icon;
        if (where == QLatin1String("toolbar")) {
            // A button shows an image of its own and a tool tip (the menu text when the row has no tip).
            QVERIFY2(!icon.isEmpty(), qPrintable(what));
            QVERIFY2(!toolTip.isEmpty() || !menuText.isEmpty(), qPrintable(what));
        } else {
            QVERIFY2(!menuText.isEmpty(), qPrintable(what));
        }
    }
}

void TestCommandTables::everyOutlineCommandIsReachable() {
    // A row nobody can reach is a command that was forgotten on its way to a menu, a button or a key.
    QSet<int> listed;
    for (const auto& [id, where] : ListedIds())
        listed.insert(id);
    for (const OutlineCommandRow& row : OutlineCommands()) {
        const bool inAList = listed.contains(row.id) || (row.alias != 0 && listed.contains(row.alias));
        const bool inTabPopup = row.id == cmdid::kTabShowChecked || row.id == cmdid::kClose;
        QVERIFY2(!row.keys.Sequences().isEmpty() || inAList || inTabPopup, qPrintable(QString::number(row.id)));
        QVERIFY2(row.handler != nullptr, qPrintable(QString::number(row.id)));
    }
    for (const FrameCommandRow& row : FrameCommands()) {
        // Only the recent-file placeholder has no handler, and it is never enabled.
        if (row.handler) continue;
        QVERIFY2(!row.enabled(FrameState{.documentOpen = false}) && !row.enabled(FrameState{.documentOpen = true}),
                 qPrintable(QString::number(row.id)));
    }
}

void TestCommandTables::noOutlineCommandIsPossibleWithoutARow() {
    for (const CommandState& state : SampleStates()) {
        QVERIFY(!IsCommandEnabled(0, state));
        QVERIFY(!IsCommandEnabled(framecmd::kSave, state));
        QVERIFY(!IsCommandEnabled(12345, state));
    }
    // Every test of a row answers something other than "always" for some state, or is one of the commands on
    // the whole document and window that the table says are always possible.
    const QSet<int> always{cmdid::kDeleteChecked,  cmdid::kPurgeDeleted, cmdid::kSelectColour,
                           cmdid::kDisplayOptions, cmdid::kRefreshView,  cmdid::kClose,
                           cmdid::kTabShowChecked, cmdid::kFocusNote,    cmdid::kFind};
    for (const OutlineCommandRow& row : OutlineCommands()) {
        bool ever = false;
        bool never = false;
        for (const CommandState& state : SampleStates()) {
            const bool possible = row.enabled(state);
            QCOMPARE(IsCommandEnabled(row.id, state), possible);
            if (row.alias) QCOMPARE(IsCommandEnabled(row.alias, state), possible);
            (possible ? ever : never) = true;
        }
        QVERIFY2(ever, qPrintable(QString::number(row.id)));
        QVERIFY2(never != always.contains(row.id), qPrintable(QString::number(row.id)));
    }
}

void TestCommandTables::undoStepsAreNamed() {
    // Replaying commands and view state are never steps; the others are, each with a name for "&Undo NAME".
    const QSet<int> notSteps{cmdid::kExpandAll,  cmdid::kExpandOne,  cmdid::kExpandTwo,   cmdid::kExpandThree,
                             cmdid::kExpandFour, cmdid::kExpandFive, cmdid::kCollapseAll, cmdid::kUndo,
                             cmdid::kRedo,       cmdid::kClose,      cmdid::kFocusNote,   cmdid::kFind,
                             // Selecting rows changes no item.
                             cmdid::kSelectAll, cmdid::kExtendSelectionUp, cmdid::kExtendSelectionDown,
                             cmdid::kExtendSelectionToFirst, cmdid::kExtendSelectionToLast};
    for (const OutlineCommandRow& row : OutlineCommands()) {
        QCOMPARE(row.step.IsStep(), !notSteps.contains(row.id));
        if (!row.step.IsStep()) continue;
        const QString name = row.step.Name();
        QVERIFY2(!name.trimmed().isEmpty() && !name.contains(QLatin1Char('&')) && !name.contains(QLatin1Char('\t')),
                 qPrintable(QString::number(row.id)));
    }
    for (const FrameCommandRow& row : FrameCommands())
        QVERIFY(!row.step.IsStep());
}

void TestCommandTables::editButtonsComeFromTheRows() {
    // New item, new sibling, item up and down, zoom in and out: the buttons that change the outline's shape.
    const std::vector<int> ids = EditButtonsRule::ButtonIds();
    const QSet<int> got(ids.begin(), ids.end());
    QCOMPARE(ids.size(), std::size_t(6));
    QCOMPARE(got, (QSet<int>{cmdid::kNewChildButton, cmdid::kNewSiblingButton, cmdid::kMoveUp, cmdid::kMoveDown,
                             cmdid::kZoomInButton, cmdid::kZoomOutButton}));
}

void TestCommandTables::frameEnabling_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("withoutDocument");
    QTest::addColumn<bool>("withDocument");
    QTest::newRow("new") << framecmd::kNew << true << true;
    QTest::newRow("open") << framecmd::kOpen << true << true;
    QTest::newRow("import") << framecmd::kImport << true << true;
    QTest::newRow("close") << framecmd::kClose << false << true;
    QTest::newRow("save") << framecmd::kSave << false << true;
    QTest::newRow("save as") << framecmd::kSaveAs << false << true;
    QTest::newRow("export") << framecmd::kExport << false << true;
    QTest::newRow("print") << framecmd::kPrint << false << true;
    QTest::newRow("print preview") << framecmd::kPrintPreview << false << true;
    QTest::newRow("print setup") << framecmd::kPrintSetup << true << true;
    QTest::newRow("recent file placeholder") << framecmd::kRecentFile << false << false;
    QTest::newRow("exit") << framecmd::kExit << true << true;
    QTest::newRow("about") << framecmd::kAbout << true << true;
    QTest::newRow("an outline command") << cmdid::kBold << false << false;
}

void TestCommandTables::frameEnabling() {
    QFETCH(int, id);
    QFETCH(bool, withoutDocument);
    QFETCH(bool, withDocument);
    QCOMPARE(IsFrameCommandEnabled(id, FrameState{.documentOpen = false}), withoutDocument);
    QCOMPARE(IsFrameCommandEnabled(id, FrameState{.documentOpen = true}), withDocument);
}

QTEST_MAIN(TestCommandTables)
#include "test_commandtables.moc"
