#include "app/instancechecker.h"

#include "app/activationrequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kAcknowledge = '1';
constexpr int kConnectTimeoutMs = 2000;
constexpr int kReplyTimeoutMs = 5000;
constexpr int kReplyPollMs = 100;
constexpr int kWatchMs = 1000;

// Why a folder is not one that only this user can enter, or empty when it is: only then can nobody else reach,
// replace or squat the lock and the socket inside it.
QString PrivacyProblem(const QString& folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("%1 cannot be made (%2)").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("%1 is not a folder").arg(folder);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user (user id %2)").arg(folder).arg(info.st_uid);
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users (mode %2)")
            .arg(folder)
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

// The same folder by whatever name it was given: a trailing slash, dots or symbolic links make no other profile.
// A folder not made yet is named through its nearest existing parent.
QString CanonicalFolder(const QString& folder) {
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        const QFileInfo info(existing);
        missing.prepend(info.fileName());
        existing = info.absolutePath();
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) canonical = existing;
    for (const QString& part : missing)
        canonical = QDir(canonical).filePath(part);
    return canonical;
}

// The instance name and the settings folder, shortened to fit a socket path.
QString InstanceKey(const QString& settingsFolder) {
    const QByteArray name =
        QByteArray(CInstanceChecker::kInstanceName) + '\n' + CanonicalFolder(settingsFolder).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16));
}

QStringList AbsolutePaths(const QStringList& files) {
    QStringList paths;
    for (const QString& file : files)
        paths.append(QFileInfo(file).absoluteFilePath());
    return paths;
}

// The process that listens on the socket a client is connected to; 0 when the system does not say.
pid_t ListeningProcess(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return 0;
    return credentials.pid;
}

// False for a process that has ended or is ending. While the system tears a large killed process down, its socket
// still takes connections, but nobody will ever answer them.
bool IsAlive(pid_t pid) {
    if (pid <= 0) return true; // unknown: the answer decides
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return ::kill(pid, 0) == 0 || errno == EPERM;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
    // After the name: the state, then five numbers, then the kernel's flags.
    if (nameEnd < 0 || fields.size() < 7 || fields[0].isEmpty()) return true;
    const char state = fields[0][0];
    if (state == 'Z' || state == 'X' || state == 'x') return false;
    constexpr unsigned long kExiting = 0x4; // PF_EXITING
    return (fields[6].toULong() & kExiting) == 0;
}

// Device and inode; zeros when there is no file.
std::pair<quint64, quint64> IdentityOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {info.st_dev, info.st_ino};
}

} // namespace

CInstanceChecker::CInstanceChecker(const QString& settingsFolder, QObject* parent) : QObject(parent) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && PrivacyProblem(runtime).isEmpty()) {
        m_folder = runtime;
    } else {
        // Made private here; one made by someone else beforehand is refused, never used.
        const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-%1").arg(::geteuid()));
        ::mkdir(QFile::encodeName(own).constData(), 0700);
        m_problem = PrivacyProblem(own);
        if (m_problem.isEmpty()) m_folder = own;
    }
    if (m_folder.isEmpty()) return;
    const QString base = QDir(m_folder).filePath("tarvo-" + InstanceKey(settingsFolder));
    m_lockPath = base + ".lock";
    m_socketPath = base + ".socket";
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &CInstanceChecker::KeepListening);
}

CInstanceChecker::~CInstanceChecker() {
    ReleaseStartup();
}

bool CInstanceChecker::LockStartup() {
    // A copy that died while starting leaves its lock behind; QLockFile sees that its process is gone.
    return m_lock && m_lock->lock();
}

void CInstanceChecker::ReleaseStartup() {
    if (m_lock && m_lock->isLocked()) m_lock->unlock();
}

bool CInstanceChecker::PreviousInstanceRunning() const {
    if (m_socketPath.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    const bool running = socket.waitForConnected(kConnectTimeoutMs) && IsAlive(ListeningProcess(socket));
    socket.abort();
    return running;
}

bool CInstanceChecker::TrackFirstInstanceRunning() {
    if (m_socketPath.isEmpty() || PreviousInstanceRunning()) return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxWaitingConnections);
    connect(m_server, &QLocalServer::newConnection, this, &CInstanceChecker::OnNewConnection);
    const bool listening = Listen();
    if (listening) {
        m_watch.start();
    } else {
        delete m_server;
        m_server = nullptr;
    }
    ReleaseStartup();
    return listening;
}

// Nobody living answers on a socket file that is there: its copy was killed.
bool CInstanceChecker::Listen() {
    QLocalServer::removeServer(m_socketPath);
    const bool listening = m_server->listen(m_socketPath);
    m_socketFile = listening ? IdentityOf(m_socketPath) : std::pair<quint64, quint64>{};
    return listening;
}

// The server stops for good when it cannot take a connection (too many open files), and the socket file can be
// removed under it; later copies would then start a second window.
void CInstanceChecker::KeepListening() {
    if (m_server->isListening() && m_socketFile != std::pair<quint64, quint64>{} &&
        IdentityOf(m_socketPath) == m_socketFile)
        return;
    if (PreviousInstanceRunning()) {
        m_watch.stop(); // another copy took the name meanwhile; it answers from now on
        return;
    }
    m_server->close();
    Listen();
}

CInstanceChecker::Delivery CInstanceChecker::Deliver(const QByteArray& request) const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return Delivery::kNobody;
    const pid_t owner = ListeningProcess(socket);
    if (!IsAlive(owner)) return Delivery::kNobody;
    socket.write(request);
    socket.waitForBytesWritten(kReplyTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kReplyTimeoutMs && socket.state() == QLocalSocket::ConnectedState) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(kReplyPollMs)) {
            const bool taken = socket.read(1) == QByteArray(1, kAcknowledge);
            socket.disconnectFromServer();
            return taken ? Delivery::kTaken : Delivery::kBusy;
        }
        if (!IsAlive(owner)) return Delivery::kNobody;
    }
    // A living copy that is busy (loading a large file) reads the request once it gets to it.
    return IsAlive(owner) ? Delivery::kBusy : Delivery::kNobody;
}

bool CInstanceChecker::ActivatePreviousInstance(const QStringList& files) {
    if (m_socketPath.isEmpty()) return false;
    const std::vector<QByteArray> requests = ActivationRequest::EncodeInParts(AbsolutePaths(files));
    if (Deliver(requests.front()) == Delivery::kNobody) return false;
    for (std::size_t i = 1; i < requests.size(); ++i)
        (void)Deliver(requests[i]); // the running copy lives; a part it is too busy for waits in its socket
    ReleaseStartup();
    return true;
}

void CInstanceChecker::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Idle connections must not use up what the server needs to take the next one.
        if (m_waiting.size() >= kMaxWaitingConnections) DropConnection(m_waiting.front());
        m_waiting.append(socket);
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, this, [this, socket] { DropConnection(socket); });
        timeout->start(kRequestTimeoutMs);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { DropConnection(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        if (socket->bytesAvailable() > 0) ReadRequest(socket);
    }
}

void CInstanceChecker::DropConnection(QLocalSocket* socket) {
    if (!m_waiting.removeOne(socket)) return;
    m_received.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void CInstanceChecker::ReadRequest(QLocalSocket* socket) {
    QByteArray& received = m_received[socket];
    received += socket->read(ActivationRequest::kMaxBytes + 1 - received.size());
    QStringList files;
    switch (ActivationRequest::Decode(received, files)) {
    case ActivationRequest::State::kIncomplete:
        return;
    case ActivationRequest::State::kInvalid:
        DropConnection(socket);
        return;
    case ActivationRequest::State::kComplete:
        m_waiting.removeOne(socket);
        m_received.remove(socket);
        socket->disconnect(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(QByteArray(1, kAcknowledge));
        socket->disconnectFromServer(); // once the answer is written
        // Answered from the event loop: what the request leads to may open dialogs.
        QTimer::singleShot(0, this, [this, files] { emit ActivationRequested(files); });
        return;
    }
}
