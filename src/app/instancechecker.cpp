#include "app/instancechecker.h"

#include "app/activationrequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr char kAcknowledge = '1';
constexpr int kConnectTimeoutMs = 2000;
constexpr int kReplyTimeoutMs = 5000;

// The per-user folder for the lock and the socket: Qt makes the runtime folder private to the user (0700).
QString PrivateRuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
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
    : QObject(parent),
      m_lockPath(QDir(PrivateRuntimeFolder()).filePath("tarvo-" + InstanceKey(settingsFolder) + ".lock")),
      m_socketPath(QDir(PrivateRuntimeFolder()).filePath("tarvo-" + InstanceKey(settingsFolder) + ".socket")),
      m_lock(m_lockPath) {}

CInstanceChecker::~CInstanceChecker() {
    ReleaseStartup();
}

bool CInstanceChecker::LockStartup() {
    // A copy that died while starting leaves its lock behind; QLockFile sees that its process is gone.
    return m_lock.lock();
}

void CInstanceChecker::ReleaseStartup() {
    if (m_lock.isLocked()) m_lock.unlock();
}

bool CInstanceChecker::PreviousInstanceRunning() const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    const bool running = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return running;
}

bool CInstanceChecker::TrackFirstInstanceRunning() {
    if (PreviousInstanceRunning()) return false;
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
