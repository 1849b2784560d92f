// The real executable started twice on one settings folder: the second hands its file to the first and ends;
// a first copy that was killed leaves nothing that blocks the next start, idle connections do not lock later
// copies out, and a guard folder that others could reach is refused.
#include "appfixture.h"

#include "app/instancechecker.h"
#include "settings/configuration.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStartMs = 15000;

QString WriteOutline(const QTemporaryDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo><item><title>x</title></item></VedovoZovoVudo>");
    return file.fileName();
}

struct CopyOptions {
    QString workingDir;
    int openFileLimit = 0; // 0: as the test runs
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

class Copy {
public:
    Copy(const QString& configDir, const QStringList& files, CopyOptions options = {}) {
        options.env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(options.env);
        if (!options.workingDir.isEmpty()) m_process.setWorkingDirectory(options.workingDir);
        const QStringList args = QStringList{"--config-dir", configDir} + files;
        if (options.openFileLimit > 0)
            m_process.start(
                "/bin/sh",
                QStringList{"-c", QString("ulimit -n %1 && exec \"$0\" \"$@\"").arg(options.openFileLimit), TARVO_EXE} +
                    args);
        else
            m_process.start(TARVO_EXE, args);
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

// Connections that send nothing, held open, as any program of the user could make them; non-blocking, so that a
// full queue of the listener does not stop the test.
class IdleConnections {
public:
    IdleConnections(const QString& socketPath, int count) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, path.constData(),
                    std::min<std::size_t>(path.size(), sizeof address.sun_path - 1));
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            m_fds.push_back(fd);
            if (i % 50 == 49) QTest::qWait(20); // let the listener take them in
        }
    }
    ~IdleConnections() {
        for (const int fd : m_fds)
            ::close(fd);
    }
    [[nodiscard]] int Count() const { return static_cast<int>(m_fds.size()); }

private:
    std::vector<int> m_fds;
};

// A socket at path that takes connections and never answers, made by a process that has ended: what a copy being
// killed leaves for a moment while the system tears it down. The listening socket lives on in a child that only
// waits.
class DeadListener {
public:
    explicit DeadListener(const QString& path) {
        QLocalServer::removeServer(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(),
                    std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
        int ready[2];
        if (::pipe(ready) != 0) return;
        const pid_t maker = ::fork();
        if (maker == 0) {
            // Nothing of the test's output stays open in the child, or a reader of it would wait for the child.
            for (const int stream : {0, 1, 2})
                ::close(stream);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0)
                ::_exit(1);
            if (::fork() == 0) {
                const pid_t holder = ::getpid();
                ::close(ready[0]);
                if (::write(ready[1], &holder, sizeof holder) != sizeof holder) ::_exit(1);
                ::pause();
                ::_exit(0);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        m_ready = ::read(ready[0], &m_holder, sizeof m_holder) == sizeof m_holder;
        ::close(ready[0]);
        ::waitpid(maker, nullptr, 0);
    }
    ~DeadListener() {
        if (m_ready) ::kill(m_holder, SIGKILL);
    }
    [[nodiscard]] bool Ready() const { return m_ready; }

private:
    pid_t m_holder = 0;
    bool m_ready = false;
};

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
    void sameFolderByAnotherNameHandsOver_data();
    void sameFolderByAnotherNameHandsOver();
    void idleConnectionsDoNotOpenASecondWindow();
    void aStartWhileAKilledCopyStillHoldsItsSocketTakesOver();
    void aGuardFolderOthersCouldReachIsRefused_data();
    void aGuardFolderOthersCouldReachIsRefused();
};

void TestSingleInstance::secondCopyHandsItsFileToTheFirst() {
    QTemporaryDir config, files;
    const QString a = WriteOutline(files, "a.xml");
    const QString b = WriteOutline(files, "b.xml");
    Copy first(config.path(), {a});
    QVERIFY(WaitUntilRunning(config.path(), kStartMs));

    // Given as a relative path: the running copy has another working folder.
    Copy second(config.path(), {"b.xml"}, {files.path()});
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
        QVERIFY(WaitUntilRunning(config.path(), kStartMs));
        killed.Process().kill();
        QVERIFY(killed.Process().waitForFinished(kStartMs));
    }
    QVERIFY(QFile::exists(CInstanceChecker(config.path()).SocketPath()));

    Copy next(config.path(), {});
    QVERIFY(WaitUntilRunning(config.path(), kStartMs));
    QTest::qWait(300);
    QCOMPARE(next.Process().state(), QProcess::Running);
    QVERIFY(!next.Process().readAllStandardError().contains("already running"));
    QVERIFY(next.Terminate());
}

void TestSingleInstance::sameFolderByAnotherNameHandsOver_data() {
    QTest::addColumn<QString>("otherName"); // relative to the scratch folder that holds the settings folder "s"
    QTest::newRow("trailing slash") << "s/";
    QTest::newRow("dot segments") << "s/../s/.";
    QTest::newRow("symbolic link") << "link";
}

void TestSingleInstance::sameFolderByAnotherNameHandsOver() {
    QFETCH(QString, otherName);
    QTemporaryDir scratch, files;
    const QString config = scratch.filePath("s");
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QFile::link(config, scratch.filePath("link")));
    const QString b = WriteOutline(files, "b.xml");
    Copy first(config, {});
    QVERIFY(WaitUntilRunning(config, kStartMs));
    Copy second(scratch.filePath(otherName), {b});
    QVERIFY2(second.Process().waitForFinished(kStartMs), "the second copy opened a window of its own");
    QVERIFY(second.Process().readAllStandardError().contains("already running"));
    QVERIFY(first.Terminate());
    QCOMPARE(StoredOpenFiles(config), QStringList{b});
}

void TestSingleInstance::idleConnectionsDoNotOpenASecondWindow() {
    QTemporaryDir config, files;
    const QString b = WriteOutline(files, "b.xml");
    // A low limit of open files, so that the idle connections would use up the running copy's.
    CopyOptions limited;
    limited.openFileLimit = 256;
    Copy first(config.path(), {}, limited);
    QVERIFY(WaitUntilRunning(config.path(), kStartMs));
    const IdleConnections idle(CInstanceChecker(config.path()).SocketPath(), 600);
    QCOMPARE(idle.Count(), 600);
    QTest::qWait(500);
    Copy second(config.path(), {b});
    QVERIFY2(second.Process().waitForFinished(kStartMs), "the second copy opened a window of its own");
    QVERIFY(second.Process().readAllStandardError().contains("already running"));
    QCOMPARE(first.Process().state(), QProcess::Running);
    QVERIFY(first.Terminate());
    QCOMPARE(StoredOpenFiles(config.path()), QStringList{b});
}

void TestSingleInstance::aStartWhileAKilledCopyStillHoldsItsSocketTakesOver() {
    QTemporaryDir config, files;
    const QString b = WriteOutline(files, "b.xml");
    const DeadListener dying(CInstanceChecker(config.path()).SocketPath());
    QVERIFY(dying.Ready());
    Copy next(config.path(), {b});
    QVERIFY(WaitUntilRunning(config.path(), kStartMs));
    QTest::qWait(300);
    QCOMPARE(next.Process().state(), QProcess::Running);
    QVERIFY(next.Terminate());
    QCOMPARE(StoredOpenFiles(config.path()), QStringList{b});
}

void TestSingleInstance::aGuardFolderOthersCouldReachIsRefused_data() {
    QTest::addColumn<bool>("otherOwner");
    QTest::newRow("made by another user") << true;
    QTest::newRow("open to all") << false;
}

// Without a runtime folder of the user's, the lock and the socket go into the shared temporary folder, where any
// user could have made the folder beforehand.
void TestSingleInstance::aGuardFolderOthersCouldReachIsRefused() {
    QFETCH(bool, otherOwner);
    if (otherOwner && ::geteuid() != 0) QSKIP("only the superuser can make a folder of another user's here");
    QTemporaryDir config, temp;
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user);
    // What Qt would take as the runtime folder is no folder, so the temporary folder is the fallback.
    QFile blocker(temp.filePath(QString("runtime-%1").arg(QString::fromLocal8Bit(user->pw_name))));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString squatted = temp.filePath(QString("tarvo-%1").arg(::geteuid()));
    QVERIFY(QDir().mkdir(squatted));
    if (otherOwner) {
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QCOMPARE(::chown(QFile::encodeName(squatted).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(squatted).constData(), 0700), 0);
    } else {
        QCOMPARE(::chmod(QFile::encodeName(squatted).constData(), 0777), 0);
    }
    CopyOptions options;
    options.env.remove("XDG_RUNTIME_DIR");
    options.env.insert("TMPDIR", temp.path());
    Copy copy(config.path(), {}, options);
    QVERIFY2(copy.Process().waitForFinished(kStartMs), "the copy ran unguarded");
    QCOMPARE(copy.Process().exitCode(), 1);
    const QByteArray err = copy.Process().readAllStandardError();
    QVERIFY2(err.contains(QFile::encodeName(squatted)) && err.contains("does not start"), err.constData());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
