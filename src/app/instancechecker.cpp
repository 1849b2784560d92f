#include "app/instancechecker.h"

#include "app/activationrequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kAcknowledge = '1';
constexpr int kConnectTimeoutMs = 2000;
constexpr int kReplyTimeoutMs = 5000;

// Whether only this user can enter a folder: then nobody else can reach, replace or squat the lock and the
// socket inside it.
bool IsPrivateFolder(const QString& folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The user's runtime folder (which Qt keeps private), else a private folder of our own in the temporary folder;
// empty when neither is private.
QString PrivateRuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-%1").arg(::getuid()));
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    return IsPrivateFolder(folder) ? folder : QString();
}

// The instance name and the settings folder, shortened to fit a socket path.
QString InstanceKey(const QString& settingsFolder) {
    const QByteArray name =
        QByteArray(CInstanceChecker::kInstanceName) + '\n' + QFileInfo(settingsFolder).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16));
}

QStringList AbsolutePaths(const QStringList& files) {
    QStringList paths;
    for (const QString& file : files)
        paths.append(QFileInfo(file).absoluteFilePath());
    return paths;
}

} // namespace

CInstanceChecker::CInstanceChecker(const QString& settingsFolder, QObject* parent)
    : QObject(parent), m_folder(PrivateRuntimeFolder()) {
    if (m_folder.isEmpty()) return;
    const QString base = QDir(m_folder).filePath("tarvo-" + InstanceKey(settingsFolder));
    m_lockPath = base + ".lock";
    m_socketPath = base + ".socket";
    m_lock = std::make_unique<QLockFile>(m_lockPath);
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
    const bool running = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return running;
}

bool CInstanceChecker::TrackFirstInstanceRunning() {
    if (m_socketPath.isEmpty() || PreviousInstanceRunning()) return false;
    // Nobody answers on a socket file that is left: its copy was killed.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CInstanceChecker::OnNewConnection);
    const bool listening = m_server->listen(m_socketPath);
    if (!listening) {
        delete m_server;
        m_server = nullptr;
    }
    ReleaseStartup();
    return listening;
}

bool CInstanceChecker::ActivatePreviousInstance(const QStringList& files) {
    if (m_socketPath.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    bool confirmed = false;
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        socket.write(ActivationRequest::Encode(AbsolutePaths(files)));
        socket.waitForBytesWritten(kReplyTimeoutMs);
        confirmed = socket.waitForReadyRead(kReplyTimeoutMs) && socket.read(1) == QByteArray(1, kAcknowledge);
        socket.disconnectFromServer();
    }
    ReleaseStartup();
    return confirmed;
}

void CInstanceChecker::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    }
}

void CInstanceChecker::ReadRequest(QLocalSocket* socket) {
    QByteArray& received = m_received[socket];
    received += socket->readAll();
    QStringList files;
    switch (ActivationRequest::Decode(received, files)) {
    case ActivationRequest::State::kIncomplete:
        return;
    case ActivationRequest::State::kInvalid:
        m_received.remove(socket);
        socket->abort();
        return;
    case ActivationRequest::State::kComplete:
        m_received.remove(socket);
        socket->write(QByteArray(1, kAcknowledge));
        socket->flush();
        // Answered from the event loop: what the request leads to may open dialogs, whose event loop could
        // delete this socket while it is still inside its readyRead.
        QTimer::singleShot(0, this, [this, files] { emit ActivationRequested(files); });
        return;
    }
}
