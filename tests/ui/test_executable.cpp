// The tarvo executable's command line: jobs with the settings folder anywhere, the screenshot job, bad options.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The status stays -1 when the program did not start, did not end in time or crashed, so no
// expected exit code can match by accident.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built program to its end and collects what it wrote. The display variables are taken
// out so that it finds no display even when the tests run in a desktop session, and
// QT_QPA_PLATFORM so that no platform chosen for the tests is passed on.
Run Tarvo(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.start(TARVO_EXE, args);
    Run run;
    // Gives up after 30 seconds with status -1 and empty output.
    if (!process.waitForFinished(30000)) return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

const QString kSample = QStringLiteral(TARVO_SOURCE_DIR "/examples/welcome.xml");

} // namespace

// Tests the program from outside, by its exit status, its output and the files it leaves. The
// expected statuses are 0 for a job done, 1 for one that failed and 2 for a wrong command line.
class TestExecutable : public QObject {
    Q_OBJECT

private slots:
    void jobsTakeTheSettingsFolderAnywhere_data();
    void jobsTakeTheSettingsFolderAnywhere();
    void screenshotWithoutADisplayWritesNothingElse();
    void screenshotOfAMissingFileFails();
    void unknownOptionIsRefused();
    void windowWithoutADisplaySaysSo();
};

// The option and its folder stand before the job in some rows and after it in others; neither
// place may change how the job's own arguments are read.
void TestExecutable::jobsTakeTheSettingsFolderAnywhere_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");
    const QString settings = QStringLiteral(TARVO_SOURCE_DIR "/examples/settings");
    QTest::newRow("check, folder before")
        << QStringList{"--config-dir", settings, "--check", kSample} << QByteArray(": ok, ");
    QTest::newRow("check, folder after") << QStringList{"--check", kSample, "--config-dir", settings}
                                         << QByteArray(": ok, ");
    QTest::newRow("filter, folder before")
        << QStringList{"--config-dir", settings, "--filter", "Urgent", kSample} << QByteArray("Welcome to Tarvo");
    QTest::newRow("export, folder after")
        << QStringList{"--export-text", kSample, "--config-dir", settings} << QByteArray("Welcome to Tarvo\n");
}

void TestExecutable::jobsTakeTheSettingsFolderAnywhere() {
    QFETCH(QStringList, args);
    const Run run = Tarvo(args);
    QCOMPARE(run.status, 0);
    QFETCH(QByteArray, expected);
    QVERIFY2(run.out.contains(expected), run.out.constData());
}

void TestExecutable::screenshotWithoutADisplayWritesNothingElse() {
    // Two folders, so that the picture is not counted among the files in the settings folder.
    QTemporaryDir config, out;
    const QString shot = out.filePath("window.png");
    const Run run = Tarvo({"--screenshot", shot, kSample, "--config-dir", config.path()});
    QCOMPARE(run.status, 0);
    const QImage image(shot);
    QVERIFY(!image.isNull());
    // A lower bound only, enough to tell a drawn window from an empty or tiny picture.
    QVERIFY(image.width() >= 320 && image.height() >= 240);
    // Neither the configuration nor the program's settings are written by a screenshot.
    QCOMPARE(QDir(config.path()).entryList(QDir::Files), QStringList());
}

void TestExecutable::screenshotOfAMissingFileFails() {
    QTemporaryDir config, out;
    const Run run =
        Tarvo({"--screenshot", out.filePath("x.png"), out.filePath("missing.xml"), "--config-dir", config.path()});
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains("Cannot open"));
    // A failed job must not leave a picture that could pass for a result.
    QVERIFY(!QFile::exists(out.filePath("x.png")));
}

void TestExecutable::unknownOptionIsRefused() {
    const Run run = Tarvo({"--frobnicate"});
    QCOMPARE(run.status, 2);
    QVERIFY(run.err.contains("unknown option --frobnicate"));
}

// A normal start needs a display, unlike the screenshot job above, and has to end with a message
// instead of crashing, which would give -1.
void TestExecutable::windowWithoutADisplaySaysSo() {
    QTemporaryDir config;
    const Run run = Tarvo({"--config-dir", config.path(), kSample});
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains("no display"));
}

// The test itself creates no windows, so it runs without a display too.
QTEST_GUILESS_MAIN(TestExecutable)
#include "test_executable.moc"
