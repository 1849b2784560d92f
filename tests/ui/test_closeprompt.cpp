// The close prompt's real box on every way of closing: Escape and the box's close button cancel, so the document
// stays open and modified with its recovery copy, and an exit stops at the first document that stays open.
#include "appfixture.h"

#include "app/framecommands.h"
#include "data/outlineitem.h"
#include "data/recoverycopy.h"
#include "outline/commandtable.h"
#include "outline/outlinectrl.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

constexpr int kWaitMs = 10000;

// What the test saw of the box before it dismissed it.
struct SeenBox {
    QString text;
    QStringList buttons;
    int shown = 0;
};

using Dismissal = std::function<void(QMessageBox*)>;

// Answers the next save question as dismiss says, once it is up; later questions of the same close too.
void DismissWhenShown(SeenBox& seen, Dismissal dismiss) {
    QTimer::singleShot(20, [&seen, dismiss] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QLatin1String("SaveQuestion")) {
            DismissWhenShown(seen, dismiss);
            return;
        }
        ++seen.shown;
        seen.text = box->text();
        seen.buttons.clear();
        for (const QAbstractButton* button : box->buttons())
            seen.buttons << button->text().remove('&');
        dismiss(box);
    });
}

enum class Path { kShiftF4, kViewClose, kFileClose, kAltF4, kExit, kWindowClose };

} // namespace

class TestClosePrompt : public QObject {
    Q_OBJECT

private slots:
    void cancellingKeepsTheWork_data();
    void cancellingKeepsTheWork();
    void noStillClosesWithoutSaving();
};

void TestClosePrompt::cancellingKeepsTheWork_data() {
    QTest::addColumn<Path>("path");
    QTest::addColumn<Dismissal>("dismiss");
    const Dismissal escape = [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); };
    const Dismissal reject = [](QMessageBox* box) { box->reject(); };
    const Dismissal closeButton = [](QMessageBox* box) { box->close(); };
    QTest::newRow("Shift+F4, Escape") << Path::kShiftF4 << escape;
    QTest::newRow("tab popup Close, Escape") << Path::kViewClose << escape;
    QTest::newRow("File > Close, Escape") << Path::kFileClose << escape;
    QTest::newRow("File > Close, reject") << Path::kFileClose << reject;
    QTest::newRow("File > Close, close button") << Path::kFileClose << closeButton;
    QTest::newRow("Alt+F4, Escape") << Path::kAltF4 << escape;
    QTest::newRow("Exit, Escape") << Path::kExit << escape;
    QTest::newRow("Exit, close button") << Path::kExit << closeButton;
    QTest::newRow("window close, Escape") << Path::kWindowClose << escape;
    QTest::newRow("window close, reject") << Path::kWindowClose << reject;
}

void TestClosePrompt::cancellingKeepsTheWork() {
    QFETCH(Path, path);
    QFETCH(Dismissal, dismiss);
    AppFixture f;
    f.realSaveQuestion = true;
    const QString a = f.WriteOutline("a.xml", {"a1"});
    f.Start({a, f.WriteOutline("b.xml", {"b1"})}, /*reopen=*/false);
    QSignalSpy closed(&f.Frame(), &CMainFrame::Closed);
    for (CTarvoDoc* doc : f.App().Documents()) {
        doc->GetRoot()->ChildAt(0)->SetTitle("changed");
        doc->SetModified();
    }
    const std::string recovery = RecoveryFolder(f.ConfigDir().toStdString());
    QTRY_COMPARE_WITH_TIMEOUT(ListRecoveryCopies(recovery).size(), 2u, kWaitMs);
    CTarvoDoc* first = f.App().Documents().front();
    f.Frame().ActivateChildFrame(f.App().FrameOf(first));
    QVERIFY(QTest::qWaitForWindowActive(&f.Frame()));
    QTRY_VERIFY(first->GetOutlineCtrl()->hasFocus());

    SeenBox seen;
    DismissWhenShown(seen, dismiss);
    switch (path) {
    case Path::kShiftF4:
        QTest::keyClick(first->GetOutlineCtrl(), Qt::Key_F4, Qt::ShiftModifier);
        break;
    case Path::kViewClose:
        f.Frame().Action(cmdid::kClose)->trigger();
        break;
    case Path::kFileClose:
        f.Frame().Action(framecmd::kClose)->trigger();
        break;
    case Path::kAltF4:
        f.Frame().Action(framecmd::kCloseProgram)->trigger();
        break;
    case Path::kExit:
        f.Frame().Action(framecmd::kExit)->trigger();
        break;
    case Path::kWindowClose:
        QVERIFY(!f.Frame().close());
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(seen.shown, 1, kWaitMs);
    QTest::qWait(100); // a close that went on, or a second question, would come now

    // The box keeps its texts and its two answers; one question, and the exit stopped there.
    QCOMPARE(seen.text, a + "\n Want to Save the file ?");
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains("Yes") && seen.buttons.contains("No"));
    QCOMPARE(seen.shown, 1);
    QCOMPARE(f.App().Documents().size(), std::size_t(2));
    QCOMPARE(f.App().Documents().front(), first);
    QVERIFY(first->IsModified());
    QCOMPARE(QString::fromStdString(first->GetRoot()->ChildAt(0)->GetTitle()), QString("changed"));
    QCOMPARE(ListRecoveryCopies(recovery).size(), 2u);
    QVERIFY(f.Frame().isVisible());
    QCOMPARE(closed.count(), 0);
}

// The other answers keep their meaning: No closes without saving and drops the copy.
void TestClosePrompt::noStillClosesWithoutSaving() {
    AppFixture f;
    f.realSaveQuestion = true;
    const QString a = f.WriteOutline("a.xml", {"a1"});
    f.Start({a}, /*reopen=*/false);
    CTarvoDoc* doc = f.App().Documents().front();
    doc->GetRoot()->ChildAt(0)->SetTitle("changed");
    doc->SetModified();
    const std::string recovery = RecoveryFolder(f.ConfigDir().toStdString());
    QTRY_COMPARE_WITH_TIMEOUT(ListRecoveryCopies(recovery).size(), 1u, kWaitMs);
    SeenBox seen;
    DismissWhenShown(seen, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QVERIFY(f.App().CloseDocument(doc));
    QCOMPARE(seen.shown, 1);
    QVERIFY(f.App().Documents().empty());
    QVERIFY(ListRecoveryCopies(recovery).empty());
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("changed"));
}

QTEST_MAIN(TestClosePrompt)
#include "test_closeprompt.moc"
