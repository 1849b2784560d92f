// The bar that tells of a file changed by another program, and the question before writing over such a file.
#include "app/filechangedbar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>

namespace {

// Needs the full text with its ampersand and gives null when no button has it.
QPushButton* Button(QWidget* bar, const QString& text) {
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// isVisible() is true only when the bar and the window are shown too, which holds here because
// init() shows the window. With the bar hidden the list is empty.
QStringList ShownButtons(QWidget* bar) {
    QStringList shown;
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
        if (button->isVisible()) shown << button->text();
    }
    return shown;
}

// Answers the next message box with the button of that role, and keeps what it said.
void AnswerNextQuestion(QMessageBox::StandardButton answer, QString* text) {
    // Fires inside the event loop of the message box, so it has to be set up before the call that
    // asks.
    QTimer::singleShot(0, [answer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, but it marks the test as failed when no box is
        // up.
        QVERIFY(box);
        *text = box->text();
        // Escape is a flag and not a button of the box, so it stands for pressing the key. That
        // shows what happens when the user dismisses the question without choosing.
        if (answer == QMessageBox::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(answer)->click();
    });
}

} // namespace

// Tests the bar alone in a plain window, without a document: the state is handed over by
// ShowChange() and SetHasUnsavedChanges(), and the answers come back as signals.
class TestFileChangedBar : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void offersWhatFitsTheDocument_data();
    void offersWhatFitsTheDocument();
    void buttonsFollowUnsavedChangesWhileShown();
    void buttonsAnswerTheirLetters();
    void questions_data();
    void questions();

private:
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, as is m_outline; both pointers are valid only from init() to
    // cleanup().
    FileChangedBar* m_bar = nullptr;
    QLineEdit* m_outline = nullptr;
};

void TestFileChangedBar::init() {
    m_window = std::make_unique<QWidget>();
    m_bar = new FileChangedBar(m_window.get());
    // There is no layout in this window, so the bar is given its size by hand.
    m_bar->resize(560, m_bar->sizeHint().height());
    // Stands for the outline, which keeps the focus while the bar is up.
    m_outline = new QLineEdit(m_window.get());
    m_outline->move(0, 80);
    m_window->resize(560, 120);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get())); // mnemonics reach only the active window
    m_outline->setFocus();
}

// Deleting the window deletes the bar and the line edit with it.
void TestFileChangedBar::cleanup() {
    m_window.reset();
}

// The two flags are independent: removed decides the text and whether Reload is offered, unsaved
// decides between Ignore and Keep mine.
void TestFileChangedBar::offersWhatFitsTheDocument_data() {
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("changed") << false << false << "plan.xml was changed by another program"
                             << QStringList{"&Reload", "&Ignore"};
    QTest::newRow("changed, unsaved edits")
        << false << true << "plan.xml was changed by another program" << QStringList{"&Reload", "&Keep mine"};
    QTest::newRow("removed") << true << false << "plan.xml was removed by another program" << QStringList{"&Ignore"};
    QTest::newRow("removed, unsaved edits")
        << true << true << "plan.xml was removed by another program" << QStringList{"&Keep mine"};
}

void TestFileChangedBar::offersWhatFitsTheDocument() {
    QFETCH(bool, removed);
    QFETCH(bool, unsaved);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QVERIFY(!m_bar->isVisible());
    m_bar->ShowChange("plan.xml", removed, unsaved);
    QVERIFY(m_bar->isVisible());
    QCOMPARE(m_bar->findChild<QLabel*>()->text(), text);
    QCOMPARE(ShownButtons(m_bar), buttons);
    // The bar must not take the focus when it appears, or keys meant for the outline would go to
    // its buttons.
    QCOMPARE(QApplication::focusWidget(), m_outline);
    std::filesystem::create_directories(TARVO_SCREENSHOT_DIR);
    m_bar->grab().save(QString(TARVO_SCREENSHOT_DIR "/filechangedbar-%1.png").arg(QTest::currentDataTag()));
}

// The choice of buttons has to follow the document while the bar is up, in both directions and
// without another ShowChange().
void TestFileChangedBar::buttonsFollowUnsavedChangesWhileShown() {
    m_bar->ShowChange("plan.xml", false, false);
    m_bar->SetHasUnsavedChanges(true);
    QCOMPARE(ShownButtons(m_bar), (QStringList{"&Reload", "&Keep mine"}));
    m_bar->SetHasUnsavedChanges(false);
    QCOMPARE(ShownButtons(m_bar), (QStringList{"&Reload", "&Ignore"}));
    QSignalSpy reload(m_bar, &FileChangedBar::ReloadRequested);
    Button(m_bar, "&Reload")->click();
    QCOMPARE(reload.size(), 1);
    // The bar hides itself on Reload; nothing here is connected to do it.
    QVERIFY(!m_bar->isVisible());
}

void TestFileChangedBar::buttonsAnswerTheirLetters() {
    QSignalSpy reload(m_bar, &FileChangedBar::ReloadRequested);
    QSignalSpy dismissed(m_bar, &FileChangedBar::Dismissed);
    // A button's letter shows the button pressed for a moment before it clicks.
    m_bar->ShowChange("plan.xml", false, false);
    // The key goes to the line edit, which has the focus, and reaches the button only as a
    // shortcut of the window. The click comes a moment later, so the signal is waited for.
    QTest::keyClick(m_outline, Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(dismissed.size(), 1);
    m_bar->ShowChange("plan.xml", false, false);
    QTest::keyClick(m_outline, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(reload.size(), 1);
    // With unsaved edits the letter is K in place of I. Keep mine sends the same signal as Ignore,
    // so the count of dismissals goes from 1 to 2.
    m_bar->ShowChange("plan.xml", false, true);
    QTest::keyClick(m_outline, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(dismissed.size(), 2);
    QVERIFY(!m_bar->isVisible());
}

void TestFileChangedBar::questions_data() {
    QTest::addColumn<bool>("reload");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("goAhead");
    QTest::addColumn<QString>("text");
    const QString overwrite = "plan.xml was changed by another program since you opened it. Overwrite it?";
    const QString reload = "Reload plan.xml and lose the changes you have not saved?";
    QTest::newRow("overwrite, yes") << false << QMessageBox::Yes << true << overwrite;
    QTest::newRow("overwrite, no") << false << QMessageBox::No << false << overwrite;
    // Closing the question with Escape must count as No, so that the file is not written over by
    // accident.
    QTest::newRow("overwrite, escape") << false << QMessageBox::Escape << false << overwrite;
    QTest::newRow("reload, yes") << true << QMessageBox::Yes << true << reload;
    QTest::newRow("reload, no") << true << QMessageBox::No << false << reload;
}

void TestFileChangedBar::questions() {
    QFETCH(bool, reload);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, goAhead);
    QFETCH(QString, text);
    QString asked;
    // Both questions block until they are answered, so the answer has to be waiting beforehand.
    AnswerNextQuestion(answer, &asked);
    const bool result = reload ? FileChangedBar::ConfirmReload(m_window.get(), "plan.xml")
                               : FileChangedBar::ConfirmOverwrite(m_window.get(), "plan.xml");
    QCOMPARE(result, goAhead);
    QCOMPARE(asked, text);
}

QTEST_MAIN(TestFileChangedBar)
#include "test_filechangedbar.moc"
