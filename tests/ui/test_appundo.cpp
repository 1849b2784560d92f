// Undo and redo from the main window: the Edit menu's first entries name the step and follow the active view.
#include "appfixture.h"

#include "app/mainframe.h"
#include "outline/commandtable.h"
#include "outline/outlinectrl.h"
#include "outline/tarvoview.h"

#include "data/outlineitem.h"

#include <QAction>
#include <QMenuBar>
#include <QtTest>

class TestAppUndo : public QObject {
    Q_OBJECT

private slots:
    void editMenuNamesTheStep();
};

// One step is taken on a fresh outline, so each action has exactly one state to reach: bare and
// disabled with nothing to do, named and enabled otherwise.
void TestAppUndo::editMenuNamesTheStep() {
    AppFixture f;
    f.Start({f.WriteOutline("plan.xml", {"One", "Two", "Three"})}, /*reopen=*/false);
    CTarvoView* view = f.ViewOf(0);
    QAction* undo = f.Frame().Action(cmdid::kUndo);
    QAction* redo = f.Frame().Action(cmdid::kRedo);
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());

    view->GetOutlineCtrl()->SelectRow(2);
    QVERIFY(view->RunCommand(cmdid::kBold));
    // The pointer is held across undo and redo, so the checks below need both to change this item
    // in place, not replace it.
    const COutlineItem* two = view->GetOutlineCtrl()->GetSelectedOutlineItem();
    QVERIFY(two && two->IsBold());
    QCOMPARE(undo->text(), QStringLiteral("&Undo Bold\tCtrl+Z"));
    QVERIFY(undo->isEnabled() && !redo->isEnabled());

    undo->trigger();
    QVERIFY(!two->IsBold());
    QCOMPARE(redo->text(), QStringLiteral("&Redo Bold\tCtrl+Y"));
    // Bold was the only step, so once it is undone the entry loses its name as well as being
    // disabled.
    QCOMPARE(undo->text(), QStringLiteral("&Undo\tCtrl+Z"));
    QVERIFY(!undo->isEnabled() && redo->isEnabled());
    redo->trigger();
    QVERIFY(two->IsBold());
}

QTEST_MAIN(TestAppUndo)
#include "test_appundo.moc"
