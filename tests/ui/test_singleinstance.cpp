// The real executable started twice on one settings folder: the second hands its file to the first and ends;
// a first copy that was killed leaves nothing that blocks the next start.
#include "app/instancechecker.h"
#include "settings/configuration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

constexpr int kStartMs = 15000;

QString WriteOutline(const QTemporaryDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo><item><title>x</title></item></VedovoZovoVudo>");
    return file.fileName();
}

class Copy {
public:
    Copy(const QString& configDir, const QStringList& files, const QString& workingDir = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        if (!workingDir.isEmpty()) m_process.setWorkingDirectory(workingDir);
        m_process.start(TARVO_EXE, QStringList{"--config-dir", configDir} + files);
    }
    ~Copy() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess& Process() { return m_process; }
    // Ends the copy the way a logout does; it closes its window and saves its settings.
    bool Terminate() {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        return m_process.waitForFinished(kStartMs) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

bool WaitUntilRunning(const QString& configDir) {
    CInstanceChecker checker(configDir);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartMs) {
        if (checker.PreviousInstanceRunning()) return true;
        QTest::qWait(50);
    }
    return false;
}

QStringList StoredOpenFiles(const QString& configDir) {
    CConfiguration configuration(configDir.toStdString());
    QStringList files;
    for (int i = 0; i < configuration.GetAppSettings()->GetOpenFileCount(); ++i)
        files.append(QString::fromStdString(configuration.GetAppSettings()->GetOpenFile(i)));
    return files;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondCopyHandsItsFileToTheFirst();
    void killedFirstCopyDoesNotBlockTheNext();
};

void TestSingleInstance::secondCopyHandsItsFileToTheFirst() {
    QTemporaryDir config, files;
    const QString a = WriteOutline(files, "a.xml");
    const QString b = WriteOutline(files, "b.xml");
    Copy first(config.path(), {a});
    QVERIFY(WaitUntilRunning(config.path()));

    // Given as a relative path: the running copy has another working folder.
    Copy second(config.path(), {"b.xml"}, files.path());
    QVERIFY(second.Process().waitForFinished(kStartMs));
    QCOMPARE(second.Process().exitCode(), 0);
    QVERIFY(
        second.Process().readAllStandardError().contains("Tarvo, Build 651 is already running, will now restore it"));
    QCOMPARE(first.Process().state(), QProcess::Running);

    QVERIFY(first.Terminate());
    QCOMPARE(StoredOpenFiles(config.path()), (QStringList{a, b}));
}

void TestSingleInstance::killedFirstCopyDoesNotBlockTheNext() {
    QTemporaryDir config;
    {
        Copy killed(config.path(), {});
        QVERIFY(WaitUntilRunning(config.path()));
        killed.Process().kill();
        QVERIFY(killed.Process().waitForFinished(kStartMs));
    }
    QVERIFY(QFile::exists(CInstanceChecker(config.path()).SocketPath()));

    Copy next(config.path(), {});
    QVERIFY(WaitUntilRunning(config.path()));
    QTest::qWait(300);
    QCOMPARE(next.Process().state(), QProcess::Running);
    QVERIFY(!next.Process().readAllStandardError().contains("already running"));
    QVERIFY(next.Terminate());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
