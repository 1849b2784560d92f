#pragma once

#include <QByteArray>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

// Keeps Tarvo to one running copy per user and settings folder. Copies that start at once are put in line by a
// lock file; the running copy listens on a local socket in the user's private runtime folder (reachable by that
// user only), and a later copy asks it over that socket to come forward and open the files it was given.
class CInstanceChecker final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kInstanceName = "CInstanceChecker for Tarvo Build 680";

    // settingsFolder tells profiles apart: copies with different settings folders run side by side.
    explicit CInstanceChecker(const QString& settingsFolder, QObject* parent = nullptr);
    ~CInstanceChecker() override;

    // Waits until no other copy is starting; a lock left by a copy that died is taken over. False when the lock
    // file cannot be made at all, or there is no folder private to the user (the copy then starts unguarded).
    bool LockStartup();
    // True when a running copy answers on the socket.
    [[nodiscard]] bool PreviousInstanceRunning() const;
    // Starts listening for later copies (replacing a socket that a killed copy left behind) and releases the
    // start-up lock. False when another copy runs or the socket cannot be made.
    bool TrackFirstInstanceRunning();
    // Asks the running copy to come forward and open files (made absolute here), then releases the start-up
    // lock. True when the running copy confirmed the request.
    bool ActivatePreviousInstance(const QStringList& files);

    [[nodiscard]] QString LockPath() const { return m_lockPath; }
    [[nodiscard]] QString SocketPath() const { return m_socketPath; }

signals:
    // A later copy asked this one to come forward; files are absolute paths, possibly none.
    void ActivationRequested(const QStringList& files);

private:
    void OnNewConnection();
    void ReadRequest(QLocalSocket* socket);
    void ReleaseStartup();

    QString m_folder; // empty when no private folder exists: the copy then runs unguarded
    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_received;
};
