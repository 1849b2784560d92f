#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's notification service (org.freedesktop.Notifications on the session bus), through QtDBus. A
// notification never takes the focus; its actions come back as ActionInvoked with the key of the action.
class CDesktopNotifier final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kOpenAction = "open";
    static constexpr const char* kSnoozeAction = "snooze";
    static constexpr const char* kDoneAction = "done";

    explicit CDesktopNotifier(QObject* parent = nullptr);

    // The notification's id; none when there is no service or it refused the call.
    std::optional<uint> Notify(const QString& summary, const QString& body, bool withActions);

signals:
    void ActionInvoked(uint id, const QString& action);
    void Closed(uint id);

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

private:
    bool m_connected = false;
};
