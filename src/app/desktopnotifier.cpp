/*
 * Sends notifications over the session bus and passes the service's answers on as Qt signals.
 * Notify subscribes to those answers before its first call, then waits for the id that later
 * signals carry.
 */
#include "app/desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A reminder must not hang the window when the service is slow to answer.
constexpr int kCallTimeoutMs = 3000;
} // namespace

CDesktopNotifier::CDesktopNotifier(QObject* parent) : QObject(parent) {}

std::optional<uint> CDesktopNotifier::Notify(const QString& summary, const QString& body, bool withActions) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Leaves m_connected false, so a later call can still subscribe once there is a bus.
    if (!bus.isConnected()) return std::nullopt;
    if (!m_connected) {
        // Signals of the service reach every client; the ids tell ours apart.
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(OnActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(OnNotificationClosed(uint, uint)));
        m_connected = true;
    }
    QStringList actions;
    // A flat list of pairs, key then label. Only the label is translated; the key comes back in
    // ActionInvoked and must stay constant.
    if (withActions)
        actions << QString::fromLatin1(kOpenAction) << tr("Open") << QString::fromLatin1(kSnoozeAction)
                << tr("Snooze") << QString::fromLatin1(kDoneAction) << tr("Done");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.github.tarvo.Tarvo"));
    hints.insert(QStringLiteral("category"), QStringLiteral("presence"));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The order and the explicit integer types must match the signature of the remote method. The
    // 0 replaces no earlier notification, and the -1 leaves the display time to the service.
    call << QStringLiteral("Tarvo") << uint(0) << QStringLiteral("tarvo") << summary << body << actions << hints
         << int(-1);
    // Blocks the calling thread for up to three seconds; a timeout ends as an invalid reply.
    const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) return std::nullopt;
    return reply.value();
}

void CDesktopNotifier::OnActionInvoked(uint id, const QString& action) {
    // Passed on unfiltered, so receivers must compare the id with those that Notify returned.
    emit ActionInvoked(id, action);
}

void CDesktopNotifier::OnNotificationClosed(uint id, uint /*reason*/) {
    // The reason is dropped: expiry and dismissal look the same to receivers.
    emit Closed(id);
}
