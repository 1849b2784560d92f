// The start-up question about copies left by a run that did not end properly: one question per copy, reachable by
// its letters, and only a Discard removes anything.
#include "app/recoveryprompt.h"

#include "testsupport/scratchfolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace {

// Filled by the timer callback while the question is up and read by the test after the question
// has returned.
struct Asked {
    QString text;
    QStringList buttons;
};

// Presses key in the next question once it is up, and keeps what it showed.
void PressInNextQuestion(int key, Asked* asked) {
    // The question holds its caller until it is answered, so this has to be called before asking:
    // the zero timer fires only once an event loop runs, which is then the one of the message box.
    // The object behind asked must live until the answer.
    QTimer::singleShot(0, [key, asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        asked->text = box->text();
        for (QAbstractButton* button : box->buttons())
            asked->buttons << button->text();
        QTest::keyClick(box, Qt::Key(key));
    });
}

} // namespace

class TestRecoveryPrompt : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachCopyIsAskedAboutByItsLetters_data();
    void eachCopyIsAskedAboutByItsLetters();
    void theAnswersDecideWhatIsRecoveredAndWhatRemains();

private:
    // Writes a copy whose header names the original path, followed by an empty outline, and
    // returns its path. An empty original makes a copy that belongs to no file.
    std::string AddCopy(const std::string& name, const std::string& original, int ageSeconds) {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path) << RecoveryHeader(original) << "<VedovoZovoVudo/>";
        // The stream above is a temporary that closes at the end of its statement. Setting the
        // time after that matters, since a later write would bring it back to now.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(ageSeconds));
        return path;
    }
    std::unique_ptr<testsupport::TempDir> m_settings;
    std::string m_folder;
};

// Runs before each test function and each data row, so every row starts with a new folder and no
// copies from the row before.
void TestRecoveryPrompt::init() {
    m_settings = std::make_unique<testsupport::TempDir>("tarvo-prompt");
    m_folder = RecoveryFolder(m_settings->Path());
    MakeRecoveryFolder(m_folder);
}

void TestRecoveryPrompt::cleanup() {
    m_settings.reset();
}

void TestRecoveryPrompt::eachCopyIsAskedAboutByItsLetters_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("choice");
    QTest::newRow("R") << int(Qt::Key_R) << int(RecoveryChoice::kRecover);
    QTest::newRow("D") << int(Qt::Key_D) << int(RecoveryChoice::kDiscard);
    QTest::newRow("L") << int(Qt::Key_L) << int(RecoveryChoice::kLater);
    // Escape and Enter are no letters of a button: these two rows fix that dismissing the question
    // postpones it and that the default answer recovers.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(RecoveryChoice::kLater);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(RecoveryChoice::kRecover);
}

void TestRecoveryPrompt::eachCopyIsAskedAboutByItsLetters() {
    QFETCH(int, key);
    QFETCH(int, choice);
    Asked asked;
    PressInNextQuestion(key, &asked);
    const RecoveryChoice answer =
        AskAboutRecoveryCopy(nullptr, {AddCopy("c.xml", "/home/u/plan.xml", 5), "/home/u/plan.xml"});
    QCOMPARE(int(answer), choice);
    QCOMPARE(asked.text, QString("Tarvo was not closed properly. Recover the unsaved changes of /home/u/plan.xml?"));
    asked.buttons.sort(); // their order on screen is the platform's
    // The ampersand marks the letter that the rows above press.
    QCOMPARE(asked.buttons, (QStringList{"&Discard", "&Later", "&Recover"}));
}

void TestRecoveryPrompt::theAnswersDecideWhatIsRecoveredAndWhatRemains() {
    // The ages fall from 300 to 100 seconds, so a, b, c runs from the oldest copy to the newest,
    // the order in which the questions are expected.
    const std::string discarded = AddCopy("a.xml", "/home/u/a.xml", 300);
    const std::string recovered = AddCopy("b.xml", "", 200);
    const std::string later = AddCopy("c.xml", "/home/u/c.xml", 100);
    QStringList askedAbout;
    // The callback takes the place of the message box, so no dialog opens and no key has to be
    // queued.
    const auto taken =
        TakeRecoveryCopies(nullptr, QString::fromStdString(m_folder), [&](QWidget*, const RecoveryCopy& copy) {
            askedAbout << QString::fromStdString(copy.originalPath);
            return copy.copyPath == discarded   ? RecoveryChoice::kDiscard
                   : copy.copyPath == recovered ? RecoveryChoice::kRecover
                                                : RecoveryChoice::kLater;
        });
    QCOMPARE(askedAbout, (QStringList{"/home/u/a.xml", "", "/home/u/c.xml"}));
    // Only the copy answered with Recover is handed back; Discard deletes its file, while Later
    // leaves its file in place without returning it.
    QCOMPARE(taken.size(), 1u);
    QCOMPARE(taken[0].copyPath, recovered);
    QVERIFY(!std::filesystem::exists(discarded));
    QVERIFY2(std::filesystem::exists(recovered), "a recovered copy stays until the document is saved or closed");
    QVERIFY(std::filesystem::exists(later));
}

QTEST_MAIN(TestRecoveryPrompt)
#include "test_recoveryprompt.moc"
