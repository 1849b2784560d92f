#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

class QLocalServer;
class QLocalSocket;

// Keeps Tarvo to one running copy per user and settings folder. Copies that start at once are put in line by a
// lock file; the running copy listens on a local socket in the user's private runtime folder (reachable by that
// user only), and a later copy asks it over that socket to come forward and open the files it was given.
class CInstanceChecker final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kInstanceName = "CInstanceChecker for Tarvo Build 680";
    // Connections that have not sent their whole request yet; the oldest goes when another comes.
    static constexpr int kMaxWaitingConnections = 16;
    // How long a connection may take to send its request.
    static constexpr int kRequestTimeoutMs = 3000;

    // settingsFolder tells profiles apart: copies with different settings folders run side by side, and the same
    // folder by any name (a trailing slash, a symbolic link) is one.
    explicit CInstanceChecker(const QString& settingsFolder, QObject* parent = nullptr);
    ~CInstanceChecker() override;

    // Waits until no other copy is starting; a lock left by a copy that died is taken over. False when the lock
    // file cannot be made, or there is no folder private to the user (then Problem() says why).
    bool LockStartup();
    // Why this copy cannot be guarded at all: the folder for the lock and the socket is not private to the user,
    // so another user could stand in for the running copy. Empty when it is.
    [[nodiscard]] const QString& Problem() const { return m_problem; }
    // True when a copy listens on the socket and the process behind it is alive (not one that is being killed).
    [[nodiscard]] bool PreviousInstanceRunning() const;
    // Starts listening for later copies (replacing a socket that a killed copy left behind) and releases the
    // start-up lock. False when another copy runs or the socket cannot be made.
    bool TrackFirstInstanceRunning();
    // Asks the running copy to come forward and open files (made absolute here). True when it took the request,
    // or is alive but busy (it reads the request when it gets to it); the start-up lock is then released. False
    // when no living copy answers: the start-up lock is kept, and this copy may take over.
    bool ActivatePreviousInstance(const QStringList& files);

    [[nodiscard]] QString LockPath() const { return m_lockPath; }
    [[nodiscard]] QString SocketPath() const { return m_socketPath; }

signals:
    // A later copy asked this one to come forward; files are absolute paths, possibly none.
    void ActivationRequested(const QStringList& files);

private:
    enum class Delivery { kTaken, kBusy, kNobody };

    [[nodiscard]] Delivery Deliver(const QByteArray& request) const;
    bool Listen();
    void KeepListening();
    void OnNewConnection();
    void ReadRequest(QLocalSocket* socket);
    void DropConnection(QLocalSocket* socket);
    void ReleaseStartup();

    QString m_folder; // empty when no private folder exists
    QString m_problem;
    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::pair<quint64, quint64> m_socketFile; // device and inode of the socket file as listened on
    QTimer m_watch;                 // the server closes on errors and the socket file may be removed: listen again
    QList<QLocalSocket*> m_waiting; // oldest first
    QHash<QLocalSocket*, QByteArray> m_received;
};
