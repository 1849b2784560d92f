// Every dialog as a user without a mouse, or with a screen reader, meets it: each control that takes the focus has a
// name, Tab reaches every control, each push button has a key, and the lists are worked by keys alone.
#include "dialogfixture.h"
#include "outlinefixture.h"
#include "readerfixture.h"

#include "app/aboutbox.h"
#include "dialogs/preferences.h"
#include "dialogs/propertypage.h"
#include "dialogs/taglistaccessible.h"
#include "dialogs/taglistbox.h"
#include "dialogs/tagwizarddlg.h"
#include "dialogs/treepropsheet.h"
#include "outline/findbar.h"
#include "treelist/duedatedlg.h"

#include "settings/configuration.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

CTagVocabulary SampleTags() {
    CTagVocabulary tags;
    tags.AddTag("Work", "w1", "web");
    tags.AddTag("Work", "w2", "mail");
    tags.AddTag("Home", "h1", "garden");
    return tags;
}

// Everything a dialog needs lives as long as the dialog: settings in a scratch folder, tags, an item's tag list.
struct DialogWorld {
    QTemporaryDir folder;
    std::unique_ptr<CConfiguration> configuration;
    CTagVocabulary tags = SampleTags();
    std::vector<std::string> ids{"w1"};

    DialogWorld() {
        QFile file(folder.filePath(QString::fromUtf8(CConfiguration::kFiltersFileName)));
        if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::fromStdString(outlinetest::SampleFilters()));
        file.close();
        configuration = std::make_unique<CConfiguration>(folder.path().toStdString());
    }
};

using DialogMaker = std::function<std::unique_ptr<QWidget>(DialogWorld&)>;

struct DialogCase {
    const char* name;
    DialogMaker make;
};

const std::vector<DialogCase>& Dialogs() {
    static const std::vector<DialogCase> dialogs{
        {"Filters", [](DialogWorld& w) { return std::make_unique<CFiltersDlg>(*w.configuration); }},
        {"Preferences",
         [](DialogWorld& w) {
             return std::unique_ptr<QWidget>(
                 MakePreferencesSheet(*w.configuration, "plan.xml", nullptr, PreferencesPage::kProperties));
         }},
        {"Preferences: Show Columns",
         [](DialogWorld& w) {
             return std::unique_ptr<QWidget>(
                 MakePreferencesSheet(*w.configuration, "plan.xml", nullptr, PreferencesPage::kShowColumns));
         }},
        {"Preferences: Tarvo",
         [](DialogWorld& w) {
             return std::unique_ptr<QWidget>(
                 MakePreferencesSheet(*w.configuration, "plan.xml", nullptr, PreferencesPage::kTarvo));
         }},
        {"Tag Wizard",
         [](DialogWorld& w) {
             CTagWizardOwner owner;
             owner.countUses = [](const std::vector<std::string>&) { return 0; };
             owner.saveTags = [](const CTagVocabulary&) {};
             return std::make_unique<CTagWizardDlg>(w.tags, w.ids, nullptr, owner);
         }},
        {"Due Date", [](DialogWorld&) { return std::make_unique<CDueDateDlg>(); }},
        {"Due Date with Remind",
         [](DialogWorld&) {
             auto dialog = std::make_unique<CDueDateDlg>();
             dialog->SetReminderMinutes(15);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {"About", [](DialogWorld&) { return std::make_unique<CAboutBox>(); }},
        {"Find bar",
         [](DialogWorld&) {
             auto bar = std::make_unique<CFindBar>();
             bar->Open();
             return std::unique_ptr<QWidget>(std::move(bar));
         }},
    };
    return dialogs;
}

// The controls of a window that the keyboard can focus, with their own interfaces (not those that hand the focus
// to another widget, nor the parts of a compound control that Qt names itself).
std::vector<QWidget*> FocusableControls(QWidget* top) {
    std::vector<QWidget*> controls;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        controls.push_back(w);
    }
    return controls;
}

// What the keyboard can reach now: focusable controls that are shown and enabled.
std::vector<QWidget*> ReachableControls(QWidget* top) {
    std::vector<QWidget*> controls;
    for (QWidget* w : FocusableControls(top))
        if (w->isVisibleTo(top) && w->isEnabled()) controls.push_back(w);
    return controls;
}

// Tab enters a group of radio buttons at its checked one; the arrow keys move inside.
bool ReachedThroughGroup(QWidget* w, const std::set<QWidget*>& reached) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (!radio || !radio->autoExclusive()) return false;
    for (QWidget* other : reached)
        if (qobject_cast<QRadioButton*>(other) && other->parentWidget() == radio->parentWidget()) return true;
    return false;
}

// The key that moves the focus on from w: Tab, or Ctrl+Tab out of a tree-list control, whose Tab moves between
// its cells.
void PressNext(QWidget* w) {
    const bool cells = qobject_cast<CTreeListCtrl*>(w) != nullptr;
    QTest::keyClick(w, Qt::Key_Tab, cells ? Qt::ControlModifier : Qt::NoModifier);
}

bool ShowActive(QWidget* top) {
    top->show();
    top->activateWindow();
    return QTest::qWaitForWindowActive(top);
}

// The events a reader hears, as (type, child).
std::vector<std::pair<QAccessible::Event, int>>& Heard() {
    static std::vector<std::pair<QAccessible::Event, int>> heard;
    return heard;
}

void Record(QAccessibleEvent* e) {
    Heard().emplace_back(e->type(), e->child());
}

bool WasTold(QAccessible::Event type, int child) {
    return std::find(Heard().begin(), Heard().end(), std::make_pair(type, child)) != Heard().end();
}

QString Describe(QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

} // namespace

class TestDialogAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QAccessible::installUpdateHandler(Record);
        QVERIFY(SetReaderActive(true));
    }

    void everyFocusableControlHasAName_data() { DialogRows(); }
    void everyFocusableControlHasAName();
    void tabReachesEveryControl_data() { DialogRows(); }
    void tabReachesEveryControl();
    void everyPushButtonHasAKey_data() { DialogRows(); }
    void everyPushButtonHasAKey();
    void nameQuestionHasANamedField();
    void tagWizardByKeysAlone();
    void filtersByKeysAlone();
    void tagListIsAListOfGroupsAndTags();

private:
    static void DialogRows();
};

void TestDialogAccess::DialogRows() {
    QTest::addColumn<int>("dialog");
    for (std::size_t i = 0; i < Dialogs().size(); ++i)
        QTest::newRow(Dialogs()[i].name) << static_cast<int>(i);
}

void TestDialogAccess::everyFocusableControlHasAName() {
    QFETCH(int, dialog);
    DialogWorld world;
    const std::unique_ptr<QWidget> top = Dialogs()[static_cast<std::size_t>(dialog)].make(world);
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top.get()));
    QStringList unnamed;
    const std::vector<QWidget*> controls = FocusableControls(top.get());
    QVERIFY(!controls.empty());
    for (QWidget* w : controls) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        if (iface->text(QAccessible::Name).trimmed().isEmpty()) unnamed << Describe(w);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestDialogAccess::tabReachesEveryControl() {
    QFETCH(int, dialog);
    DialogWorld world;
    const std::unique_ptr<QWidget> top = Dialogs()[static_cast<std::size_t>(dialog)].make(world);
    QVERIFY(ShowActive(top.get()));
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start);
    std::set<QWidget*> reached;
    const std::vector<QWidget*> reachable = ReachableControls(top.get());
    for (int presses = 0; presses < 100; ++presses) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (!reached.insert(focus).second) break;
        PressNext(focus);
        // Only a window with one control keeps the focus where it is.
        QVERIFY2(QApplication::focusWidget() != focus || reachable.size() == 1,
                 qPrintable("the focus stays on " + Describe(focus)));
    }
    QCOMPARE(QApplication::focusWidget(), start);
    QStringList missed;
    for (QWidget* w : reachable)
        if (!reached.count(w) && !ReachedThroughGroup(w, reached)) missed << Describe(w);
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
}

void TestDialogAccess::everyPushButtonHasAKey() {
    QFETCH(int, dialog);
    DialogWorld world;
    const std::unique_ptr<QWidget> top = Dialogs()[static_cast<std::size_t>(dialog)].make(world);
    QVERIFY(ShowActive(top.get()));
    QStringList keyless;
    std::map<QKeySequence, QStringList> mnemonics;
    for (QWidget* w : ReachableControls(top.get())) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button) continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        if (!mnemonic.isEmpty()) mnemonics[mnemonic] << button->text();
        auto* push = qobject_cast<QPushButton*>(button);
        if (!push || !mnemonic.isEmpty() || push->isDefault()) continue;
        // The button a dialog's Escape stands for needs no key of its own.
        auto* box = qobject_cast<QDialogButtonBox*>(push->parentWidget());
        if (box && box->buttonRole(push) == QDialogButtonBox::RejectRole) continue;
        keyless << push->text();
    }
    QVERIFY2(keyless.isEmpty(), qPrintable("no key: " + keyless.join(QStringLiteral(", "))));
    for (const auto& [key, texts] : mnemonics)
        QVERIFY2(texts.size() == 1, qPrintable("one key, several buttons: " + texts.join(QStringLiteral(", "))));
}

void TestDialogAccess::nameQuestionHasANamedField() {
    DialogWorld world;
    CTagWizardOwner owner;
    owner.saveTags = [](const CTagVocabulary&) {};
    CTagWizardDlg wizard(world.tags, world.ids, nullptr, owner);
    QVERIFY(ShowActive(&wizard));
    QStringList unnamed;
    bool asked = false;
    const ModalAnswer answer([&](QWidget* question) {
        asked = true;
        for (QWidget* w : ReachableControls(question))
            if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << Describe(w);
        auto* field = question->findChild<QLineEdit*>();
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("Errands"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::keyClick(wizard.List(), Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY(asked);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QVERIFY(wizard.Vocabulary().Groups().count("Errands"));
}

void TestDialogAccess::tagWizardByKeysAlone() {
    DialogWorld world;
    CTagWizardDlg wizard(world.tags, world.ids);
    QVERIFY(ShowActive(&wizard));
    CTagListBox* list = wizard.List();
    QCOMPARE(QApplication::focusWidget(), list);
    const CTagListModel& model = list->Model();
    // Down to the tag "garden", Space ticks it.
    for (int presses = 0; presses < 10; ++presses) {
        const CTagListModel::Row& row = model.Rows()[static_cast<std::size_t>(list->GetCurSel())];
        if (row.entry >= 0 && model.GetEntryText(row.group, row.entry) == std::optional<std::string>("garden")) break;
        QTest::keyClick(list, Qt::Key_Down);
    }
    const CTagListModel::Row garden = model.Rows()[static_cast<std::size_t>(list->GetCurSel())];
    QCOMPARE(model.GetEntryText(garden.group, garden.entry), std::optional<std::string>("garden"));
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(model.GetEntryCheck(garden.group, garden.entry), 1);
    // Space on a group's row folds it and opens it again.
    const std::size_t rows = model.Rows().size();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(model.Rows().size() < rows);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(model.Rows().size(), rows);
    // Alt+O is OK: the ticks are taken.
    QTest::keyClick(list, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(std::set<std::string>(world.ids.begin(), world.ids.end()), (std::set<std::string>{"w1", "h1"}));
}

void TestDialogAccess::filtersByKeysAlone() {
    DialogWorld world;
    CFiltersDlg dialog(*world.configuration);
    QVERIFY(ShowActive(&dialog));
    CFilterListCtrl* list = dialog.List();
    QCOMPARE(QApplication::focusWidget(), list);
    // Home selects the root row, Alt+A adds a filter under it, Escape closes and keeps it.
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->GetSelectedIndex(), 0);
    const int listed = world.configuration->GetListedFilterCount();
    QTest::keyClick(list, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(world.configuration->GetListedFilterCount(), listed + 1);
    // Ctrl+Tab leaves the list for the buttons, Ctrl+Shift+Tab comes back.
    QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(world.configuration->GetListedFilterCount(), listed + 1);
}

void TestDialogAccess::tagListIsAListOfGroupsAndTags() {
    DialogWorld world;
    CTagWizardDlg wizard(world.tags, world.ids);
    QVERIFY(ShowActive(&wizard));
    CTagListBox* list = wizard.List();
    const CTagListModel& model = list->Model();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tags"));
    QCOMPARE(iface->childCount(), static_cast<int>(model.Rows().size()));
    // Groups are expandable rows named by the group; tags are checkable rows named by the tag, in their group.
    QStringList rows;
    for (int r = 0; r < iface->childCount(); ++r) {
        QAccessibleInterface* row = iface->child(r);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(iface->indexOfChild(row), r);
        const QAccessible::State state = row->state();
        QCOMPARE(bool(state.selected), r == list->GetCurSel());
        if (state.expandable)
            rows << (state.expanded ? "-" : "+") + row->text(QAccessible::Name);
        else
            rows << (state.checked ? "[x]" : "[ ]") + row->text(QAccessible::Name) + " " +
                        row->text(QAccessible::Description);
    }
    QCOMPARE(rows.join(QLatin1Char(';')),
             QStringLiteral("-Home;[ ]garden in Home;-Work;[ ]mail in Work;[x]web in Work"));
    QCOMPARE(iface->focusChild(), iface->child(0));
    // Down moves the reader's focus with the selection; Space on a tag tells its new state.
    Heard().clear();
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(WasTold(QAccessible::Focus, 1));
    Heard().clear();
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(WasTold(QAccessible::StateChanged, 1));
    QVERIFY(iface->child(1)->state().checked);
    // Folding a group changes the rows: what a reader held of them is let go, the list answers anew.
    const QAccessible::Id work = QAccessible::uniqueId(iface->child(2));
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(WasTold(QAccessible::StateChanged, 0));
    QAccessibleInterface* held = QAccessible::accessibleInterface(work);
    QVERIFY(!held || held->state().invalid);
    QCOMPARE(iface->childCount(), 4);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("Work"));
    QVERIFY(iface->child(0)->state().collapsed);
    QVERIFY(static_cast<CTagListAccessible*>(iface)->KnowsRows());
}

QTEST_MAIN(TestDialogAccess)
#include "test_dialogaccess.moc"
