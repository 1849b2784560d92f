// The parts of a document window beside the outline as a screen reader reaches them: the find bar and its count,
// the bars that tell of a changed file or of a recovery copy that cannot be written, the note pane's caption.
#include "outlinefixture.h"
#include "readerfixture.h"

#include "app/filechangedbar.h"
#include "app/recoveryfailedbar.h"
#include "outline/findbar.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <vector>

namespace {

// One accessibility event as it was reported. The object pointer is kept for comparison and is not
// dereferenced.
struct Heard {
    QAccessible::Event type;
    const QObject* object;
};

// The log is reached through a function because the update handler is a plain function pointer and
// cannot carry state of its own.
std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
}

// Copies the two fields out, since the event belongs to the caller and need not outlive this call.
void Record(QAccessibleEvent* e) {
    Log().push_back({e->type(), e->object()});
}

// True if at least one such event was logged; order and number are ignored. Clear the log just
// before the step under test, or an earlier event can satisfy the check.
bool WasTold(QAccessible::Event type, const QObject* object) {
    for (const Heard& h : Log())
        if (h.type == type && h.object == object) return true;
    return false;
}

// Qt creates the interface on first request, caches it and owns it, so callers must not delete it.
// The result can be null.
QAccessibleInterface* Reader(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The marker tells an object without an interface apart from one whose name is empty.
QString NameOf(QObject* object) {
    QAccessibleInterface* iface = Reader(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

} // namespace

class TestReadableParts : public QObject {
    Q_OBJECT

private slots:
    // Qt drops accessibility updates while no reader is active, so without the activation the log
    // would stay empty and the WasTold checks would fail.
    void initTestCase() {
        QAccessible::installUpdateHandler(Record);
        QVERIFY(SetReaderActive(true));
    }
    void init() { Log().clear(); }

    void findBarCountIsReadAndTold_data();
    void findBarCountIsReadAndTold();
    void fileChangedBarIsAnAlertWithNamedButtons_data();
    void fileChangedBarIsAnAlertWithNamedButtons();
    void recoveryBarIsAnAlert();
    void notePaneIsNamedByItsCaption();
};

// "Alpha" matches by title and by note but counts as one row, so the expected total is 3 and not
// 4.
void TestReadableParts::findBarCountIsReadAndTold_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("count");
    // Titles and notes of the sample: Alpha (with its note "Alpha note"), Alpha one, Alpha two.
    QTest::newRow("three matches") << "alpha"
                                   << "1 of 3";
    QTest::newRow("one match") << "gamma"
                               << "1 of 1";
    QTest::newRow("none") << "zzz"
                          << "No matches";
}

void TestReadableParts::findBarCountIsReadAndTold() {
    QFETCH(QString, typed);
    QFETCH(QString, count);
    outlinetest::Window w;
    CFindBar* bar = w.window->GetFindBar();
    QVERIFY(bar);
    bar->Open();
    QTRY_VERIFY(bar->Edit()->hasFocus());
    auto* result = bar->findChild<QLabel*>(QStringLiteral("FindResult"));
    QVERIFY(result);
    QCOMPARE(NameOf(bar->Edit()), QStringLiteral("Find:"));
    // Opening and focusing the bar can log events too; from here on only those caused by typing
    // count.
    Log().clear();
    QTest::keyClicks(bar->Edit(), typed);
    // Compared straight after typing with no retry, so on this small sample the count must be
    // complete by then.
    QCOMPARE(bar->ResultText(), count);
    // The count is the label's name and the focused text's description, and both changes are told.
    QCOMPARE(NameOf(result), count);
    QCOMPARE(Reader(result)->text(QAccessible::Description), QStringLiteral("Matches"));
    QCOMPARE(Reader(bar->Edit())->text(QAccessible::Description), count);
    QVERIFY(WasTold(QAccessible::NameChanged, result));
    QVERIFY(WasTold(QAccessible::DescriptionChanged, bar->Edit()));
    // Emptied, the text says again what it finds instead of a stale count.
    Log().clear();
    // Selecting everything first makes the deletion a single edit, from the full query straight to
    // empty text.
    bar->Edit()->selectAll();
    QTest::keyClick(bar->Edit(), Qt::Key_Backspace);
    QCOMPARE(Reader(bar->Edit())->text(QAccessible::Description), bar->Edit()->placeholderText());
    QVERIFY(WasTold(QAccessible::DescriptionChanged, bar->Edit()));
}

// Unsaved edits leave the message alone and change only the second button. A removed file offers
// no "Reload", since there is nothing to read.
void TestReadableParts::fileChangedBarIsAnAlertWithNamedButtons_data() {
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("changed") << false << false << "plan.xml was changed by another program"
                             << QStringList{"Reload", "Ignore"};
    QTest::newRow("changed, unsaved") << false << true << "plan.xml was changed by another program"
                                      << QStringList{"Reload", "Keep mine"};
    QTest::newRow("removed") << true << false << "plan.xml was removed by another program" << QStringList{"Ignore"};
}

void TestReadableParts::fileChangedBarIsAnAlertWithNamedButtons() {
    QFETCH(bool, removed);
    QFETCH(bool, unsaved);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QWidget window;
    auto* bar = new FileChangedBar(&window);
    window.show();
    // The bar and its buttons count as visible only once their window is shown, and the visibility
    // test below relies on that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Log().clear();
    bar->ShowChange(QStringLiteral("plan.xml"), removed, unsaved);
    QAccessibleInterface* iface = Reader(bar);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::AlertMessage);
    QCOMPARE(iface->text(QAccessible::Name), message);
    // Appearing is what makes a reader speak an alert.
    QVERIFY(WasTold(QAccessible::ObjectShow, bar));
    QStringList named;
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
        // Buttons that do not apply to the case may exist but be hidden; a reader does not offer
        // them, so they are left out of the comparison.
        if (!button->isVisible()) continue;
        QCOMPARE(Reader(button)->role(), QAccessible::Button);
        // A button that cannot be reached with Tab would be out of reach for someone working by
        // keyboard.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        named << NameOf(button);
    }
    // The lists are compared in order, so the buttons must also be found in the sequence given in
    // the table.
    QCOMPARE(named, buttons);
}

void TestReadableParts::recoveryBarIsAnAlert() {
    QWidget window;
    auto* bar = new RecoveryFailedBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Log().clear();
    bar->ShowFailure(QStringLiteral("/home/me/.config/Tarvo/recovery"), QStringLiteral("No space left on device"));
    QAccessibleInterface* iface = Reader(bar);
    QCOMPARE(iface->role(), QAccessible::AlertMessage);
    // The spoken name must be the whole visible text, including the system's reason, so that a
    // listener learns as much as a reader of the screen.
    QCOMPARE(iface->text(QAccessible::Name), bar->Text());
    QVERIFY(iface->text(QAccessible::Name).contains(QStringLiteral("No space left on device")));
    QVERIFY(WasTold(QAccessible::ObjectShow, bar));
    auto* retry = bar->findChild<QPushButton*>();
    QCOMPARE(NameOf(retry), QStringLiteral("Try again"));
}

void TestReadableParts::notePaneIsNamedByItsCaption() {
    outlinetest::Window w;
    auto* pane = w.window->findChild<CTarvoNoteView*>();
    QVERIFY(pane);
    QCOMPARE(NameOf(pane), QStringLiteral("Note Editor"));
    auto* editor = pane->findChild<QPlainTextEdit*>(QStringLiteral("NoteEditor"));
    QVERIFY(editor);
    // Comparing pointers works because Qt keeps one cached interface per object. The text must be
    // a direct child of the pane, so that a reader meets the caption on its way in.
    QCOMPARE(Reader(editor)->parent(), Reader(pane));
    QCOMPARE(NameOf(editor), QStringLiteral("Note"));
}

QTEST_MAIN(TestReadableParts)
#include "test_readableparts.moc"
