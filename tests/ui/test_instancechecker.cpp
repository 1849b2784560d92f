// The single-instance guard inside one process: the request format, a second checker finding the first, files
// handed over, and what a killed copy leaves behind.
#include "app/activationrequest.h"
#include "app/instancechecker.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

// Checks how copies of the program agree that one is already running for a settings folder. A copy
// takes the startup lock, looks for a previous instance and, finding none, starts listening on a
// local socket; a later copy connects there and sends its file paths as a request. The listening
// side answers from the test thread's event loop, so a later copy that waits for an answer runs on
// a thread of its own while the test polls with the QTRY macros. Tests that use a checker give it
// a temporary folder, which keeps their locks and sockets apart.
Q_DECLARE_METATYPE(ActivationRequest::State)

class TestInstanceChecker : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encodeDecodeRoundTrip();
    void secondCopyFindsFirstAndHandsOverFiles();
    void differentSettingsFoldersRunSideBySide();
    void socketOfKilledCopyIsReplaced();
    void lockOfKilledCopyIsTakenOver();
    void socketIsPrivateToTheUser();
    void garbageRequestIsDropped();
    void dialogOpenedForARequestOutlivesItsSocket();
    void manyFilesGoInRequestsWithinTheBounds();
    void aRequestNotSentInTimeIsClosed();
    void idleConnectionsLeaveRoomForARequest();
    void theServerListensAgain_data();
    void theServerListensAgain();
};

// The rows spell out the format: a header line, each path ended by a NUL, then one more NUL as the
// end mark. Data that could still grow into a request is incomplete; data that no further bytes
// could mend is invalid.
void TestInstanceChecker::decode_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ActivationRequest::State>("state");
    QTest::addColumn<QStringList>("files");
    using S = ActivationRequest::State;
    const QByteArray header("tarvo-activate 1\n");
    QTest::newRow("empty so far") << QByteArray() << S::kIncomplete << QStringList();
    QTest::newRow("half a header") << header.left(5) << S::kIncomplete << QStringList();
    QTest::newRow("wrong header") << QByteArray("GET / HTTP/1.0\r\n") << S::kInvalid << QStringList();
    QTest::newRow("no files") << header + QByteArray(1, '\0') << S::kComplete << QStringList();
    QTest::newRow("path without end") << header + "/tmp/a.xml" << S::kIncomplete << QStringList();
    // The length is given because a plain C string would stop at the first NUL: ten characters and
    // their NUL make 11. The path is whole here, but without the end mark more paths could follow.
    QTest::newRow("path without end mark")
        << header + QByteArray("/tmp/a.xml\0", 11) << S::kIncomplete << QStringList();
    QTest::newRow("two paths") << header + QByteArray("/tmp/a.xml\0/tmp/b c.xml\0\0", 26) << S::kComplete
                               << QStringList{"/tmp/a.xml", "/tmp/b c.xml"};
    QTest::newRow("relative path dropped")
        << header + QByteArray("a.xml\0/tmp/b.xml\0\0", 19) << S::kComplete << QStringList{"/tmp/b.xml"};
    // The header comes on top of kMaxBytes, so the data is over the limit by the header's length.
    // It holds no NUL, so without the limit it would count as incomplete and the reader would go
    // on waiting.
    QTest::newRow("too large") << header + QByteArray(ActivationRequest::kMaxBytes, 'a') << S::kInvalid
                               << QStringList();
    QByteArray many = header;
    // The loop runs to kMaxPaths inclusive and so adds one path too many. The second row below
    // shows that the excess is refused at once, before any end mark arrives.
    for (int i = 0; i <= ActivationRequest::kMaxPaths; ++i)
        many += "/tmp/" + QByteArray::number(i) + '\0';
    QTest::newRow("too many paths") << many + '\0' << S::kInvalid << QStringList();
    QTest::newRow("too many paths so far") << many << S::kInvalid << QStringList();
}

void TestInstanceChecker::decode() {
    QFETCH(QByteArray, data);
    QFETCH(ActivationRequest::State, state);
    QFETCH(QStringList, files);
    // Starts with an entry so that the comparison also proves that Decode empties the list, even
    // when the data is incomplete or invalid.
    QStringList decoded{"left over"};
    QCOMPARE(ActivationRequest::Decode(data, decoded), state);
    QCOMPARE(decoded, files);
}

void TestInstanceChecker::encodeDecodeRoundTrip() {
    // A path may hold a line break, since only NULs separate paths, and letters outside ASCII must
    // survive the conversion to bytes and back.
    const QStringList paths{"/home/ü/Übersicht.xml", "/tmp/line\nbreak.xml"};
    QStringList decoded;
    QCOMPARE(ActivationRequest::Decode(ActivationRequest::Encode(paths), decoded), ActivationRequest::State::kComplete);
    QCOMPARE(decoded, paths);
}

void TestInstanceChecker::secondCopyFindsFirstAndHandsOverFiles() {
    QTemporaryDir folder;
    CInstanceChecker first(folder.path());
    QVERIFY(first.LockStartup());
    QVERIFY(!first.PreviousInstanceRunning());
    QVERIFY(first.TrackFirstInstanceRunning());
    QSignalSpy requests(&first, &CInstanceChecker::ActivationRequested);

    // The second copy waits for the first copy's answer, which comes from this thread's event loop: in a real
    // start they are two processes, here the second runs on a thread of its own.
    bool found = false;
    bool confirmed = false;
    std::unique_ptr<QThread> secondCopy(QThread::create([&] {
        CInstanceChecker second(folder.path());
        // LockStartup can return here only if the first copy no longer holds the lock, so
        // listening has to take over from the lock as the sign of a running copy.
        found = second.LockStartup() && second.PreviousInstanceRunning();
        confirmed = second.ActivatePreviousInstance({"relative.xml", "/abs/other.xml"});
    }));
    secondCopy->start();
    // Polling keeps this thread's event loop turning, and the first copy answers from it. A plain
    // wait on the thread would block the very answer the second copy needs.
    QTRY_VERIFY(secondCopy->isFinished());
    QVERIFY(found);
    QVERIFY(confirmed);
    QCOMPARE(requests.count(), 1);
    const QStringList files = requests.first().first().toStringList();
    // The sender makes the relative path absolute against its own working folder; Decode would
    // drop it otherwise.
    QCOMPARE(files, (QStringList{QFileInfo("relative.xml").absoluteFilePath(), "/abs/other.xml"}));
}

void TestInstanceChecker::differentSettingsFoldersRunSideBySide() {
    QTemporaryDir one, two;
    CInstanceChecker first(one.path());
    QVERIFY(first.LockStartup());
    QVERIFY(first.TrackFirstInstanceRunning());
    CInstanceChecker other(two.path());
    QVERIFY(other.LockStartup());
    QVERIFY(!other.PreviousInstanceRunning());
    // The socket path follows from the settings folder, so two folders can never meet on one
    // socket.
    QVERIFY(other.SocketPath() != first.SocketPath());
}

void TestInstanceChecker::socketOfKilledCopyIsReplaced() {
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    // A killed copy leaves its socket file, with nobody listening behind it.
    QLocalServer::removeServer(checker.SocketPath());
    {
        QLocalServer dead;
        QVERIFY(dead.listen(checker.SocketPath()));
        dead.close();
    }
    // On Unix, closing a QLocalServer removes its socket file, so a plain file is put in its
    // place. As with a dead socket, the path exists but nothing accepts a connection there.
    QFile leftover(checker.SocketPath());
    leftover.open(QIODevice::WriteOnly);
    leftover.close();
    QVERIFY(QFileInfo::exists(checker.SocketPath()));
    QVERIFY(checker.LockStartup());
    QVERIFY(!checker.PreviousInstanceRunning());
    QVERIFY(checker.TrackFirstInstanceRunning());
    // This checker asks without taking the lock. It finds a listener only if the leftover file was
    // really replaced by a working socket.
    CInstanceChecker later(folder.path());
    QVERIFY(later.PreviousInstanceRunning());
}

void TestInstanceChecker::lockOfKilledCopyIsTakenOver() {
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    // A lock as this machine writes it, but naming a process that has ended, as a copy killed while starting
    // leaves it.
    QByteArray lock;
    {
        // QLockFile deletes its file when it is destroyed, so the contents are read while the
        // probe still holds the lock.
        QLockFile probe(checker.LockPath());
        QVERIFY(probe.lock());
        QFile written(checker.LockPath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        lock = written.readAll();
    }
    QProcess ended;
    ended.start("true");
    QVERIFY(ended.waitForStarted());
    // QProcess reports an id only while the process runs, so it is read before waiting for the
    // end. Waiting then also reaps the process, so the id no longer belongs to a living one.
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // The process id is the first line of the lock file. Only that line is exchanged; the rest,
    // from the first line break on, stays as this machine wrote it.
    lock = QByteArray::number(deadPid) + lock.mid(lock.indexOf('\n'));
    QFile stale(checker.LockPath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(lock);
    stale.close();

    // A lock held by a living copy is waited for without end: were the dead one's taken for living, this hangs.
    QVERIFY(checker.LockStartup());
}

void TestInstanceChecker::socketIsPrivateToTheUser() {
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    QVERIFY(checker.LockStartup());
    QVERIFY(checker.TrackFirstInstanceRunning());
    const QFileInfo socket(checker.SocketPath());
    QVERIFY(socket.exists());
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup;
    // Masking leaves only the group and other bits, so 0600 passes and 0660 fails. The folder is
    // checked for the execute bits too, so 0700 passes there and 0711 does not.
    QCOMPARE(socket.permissions() & others, QFile::Permissions());
    const QFileInfo runtimeFolder(socket.absolutePath());
    QCOMPARE(runtimeFolder.permissions() & (others | QFile::ExeOther | QFile::ExeGroup), QFile::Permissions());
}

void TestInstanceChecker::garbageRequestIsDropped() {
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    QVERIFY(checker.LockStartup());
    QVERIFY(checker.TrackFirstInstanceRunning());
    QSignalSpy requests(&checker, &CInstanceChecker::ActivationRequested);
    QLocalSocket socket;
    socket.connectToServer(checker.SocketPath());
    // The connection succeeds from the listen queue, before the server in this same thread has
    // accepted it.
    QVERIFY(socket.waitForConnected(2000));
    socket.write("not a request at all\n");
    socket.flush();
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(requests.count(), 0);
}

void TestInstanceChecker::dialogOpenedForARequestOutlivesItsSocket() {
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    QVERIFY(checker.LockStartup());
    QVERIFY(checker.TrackFirstInstanceRunning());
    // The running copy answers a request with a message box, whose event loop runs while the later copy has
    // already hung up.
    int answered = 0;
    connect(&checker, &CInstanceChecker::ActivationRequested, this, [&answered] {
        QEventLoop dialog;
        QTimer::singleShot(300, &dialog, &QEventLoop::quit);
        dialog.exec();
        // Counted after the inner loop has ended, so the test passes only if the slot comes back
        // from it with the connection already gone.
        ++answered;
    });
    std::unique_ptr<QThread> later(QThread::create([&] {
        CInstanceChecker second(folder.path());
        second.ActivatePreviousInstance({"/tmp/gone.xml"});
    }));
    later->start();
    QTRY_COMPARE(answered, 1);
    QTRY_VERIFY(later->isFinished());
}

void TestInstanceChecker::manyFilesGoInRequestsWithinTheBounds() {
    QStringList paths;
    // Paths of 213 to 215 bytes, each with its NUL, come to 129490 bytes in all, which the limits
    // on a request split into three.
    for (int i = 0; i < 600; ++i)
        paths << "/home/u/" + QString(200, QChar('a' + i % 26)) + QString::number(i) + ".xml";
    QStringList received;
    const std::vector<QByteArray> requests = ActivationRequest::EncodeInParts(paths);
    QCOMPARE(requests.size(), 3u);
    for (const QByteArray& request : requests) {
        QStringList part;
        QVERIFY(request.size() <= ActivationRequest::kMaxBytes);
        QCOMPARE(ActivationRequest::Decode(request, part), ActivationRequest::State::kComplete);
        // Joined in order, the parts must equal the input, so a path is neither lost, doubled nor
        // cut at a border.
        received += part;
    }
    QCOMPARE(received, paths);
    QCOMPARE(ActivationRequest::EncodeInParts({}).size(), 1u); // a copy without files still asks to come forward
}

void TestInstanceChecker::aRequestNotSentInTimeIsClosed() {
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    QVERIFY(checker.LockStartup());
    QVERIFY(checker.TrackFirstInstanceRunning());
    QLocalSocket socket;
    socket.connectToServer(checker.SocketPath());
    QVERIFY(socket.waitForConnected(2000));
    // A correct beginning of the header is incomplete rather than invalid, so only the time limit
    // can end this connection.
    socket.write("tarvo-act");
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState,
                              CInstanceChecker::kRequestTimeoutMs + 3000);
    // The lower bound shows that the sender was given its time instead of being cut off at once;
    // the 500 ms allow for inexact timers.
    QVERIFY(clock.elapsed() >= CInstanceChecker::kRequestTimeoutMs - 500);
}

void TestInstanceChecker::idleConnectionsLeaveRoomForARequest() {
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    QVERIFY(checker.LockStartup());
    QVERIFY(checker.TrackFirstInstanceRunning());
    QSignalSpy requests(&checker, &CInstanceChecker::ActivationRequested);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 3 * CInstanceChecker::kMaxWaitingConnections; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(checker.SocketPath());
        QVERIFY(idle.back()->waitForConnected(2000));
    }
    const auto open = [&idle] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto& s) { return s->state() == QLocalSocket::ConnectedState; });
    };
    // The surplus is closed only once the event loop runs, hence the polling.
    QTRY_COMPARE(open(), CInstanceChecker::kMaxWaitingConnections);
    QVERIFY2(idle.back()->state() == QLocalSocket::ConnectedState, "the newest are kept, the oldest go");
    bool confirmed = false;
    std::unique_ptr<QThread> later(QThread::create([&] {
        CInstanceChecker second(folder.path());
        confirmed = second.ActivatePreviousInstance({"/tmp/a.xml"});
    }));
    later->start();
    QTRY_VERIFY(later->isFinished());
    // With all places taken, a real request must still get in, by pushing out an idle connection.
    QVERIFY(confirmed);
    QTRY_COMPARE(requests.count(), 1);
}

void TestInstanceChecker::theServerListensAgain_data() {
    QTest::addColumn<bool>("removeFile");
    QTest::newRow("socket file removed") << true;
    QTest::newRow("server stopped") << false;
}

void TestInstanceChecker::theServerListensAgain() {
    QFETCH(bool, removeFile);
    QTemporaryDir folder;
    CInstanceChecker checker(folder.path());
    QVERIFY(checker.LockStartup());
    QVERIFY(checker.TrackFirstInstanceRunning());
    if (removeFile)
        QVERIFY(QFile::remove(checker.SocketPath()));
    else
        checker.findChild<QLocalServer*>()->close(); // as after a connection it could not take
    // Asked at once, before the checker has had time to recover. The polling below then lets its
    // event loop run, and it must start listening again unasked. Each question comes from a new
    // checker that holds no lock.
    QVERIFY(!CInstanceChecker(folder.path()).PreviousInstanceRunning());
    QTRY_VERIFY_WITH_TIMEOUT(CInstanceChecker(folder.path()).PreviousInstanceRunning(), 5000);
}

// Sockets, timers and signals need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestInstanceChecker)
#include "test_instancechecker.moc"
