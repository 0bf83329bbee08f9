#include "alerts/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
} // namespace

DesktopNotifications &DesktopNotifications::instance()
{
    static DesktopNotifications notifications;
    return notifications;
}

DesktopNotifications::DesktopNotifications() = default;

std::optional<QString> DesktopNotifications::takePendingPayload()
{
    return std::exchange(m_pending, std::nullopt);
}

void DesktopNotifications::show(const QString &title, const QString &body, const QString &payload)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        debugLog(u"Desktop notification not shown: no session bus"_s);
        return;
    }
    // The bus is reached with the first notification, not at start: taps only follow a notification.
    if (!m_listening) {
        m_listening = true;
        bus.connect(kService, kPath, kService, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kService, u"NotificationClosed"_s, this, SLOT(onClosed(uint, uint)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, u"Notify"_s);
    // The "default" action is what a click on the notification's body invokes.
    call << u"Vantorel"_s << uint(0) << QString() << title << body << QStringList{u"default"_s, title}
         << QVariantMap() << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, payload](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError())
            debugLog(u"Desktop notification not shown: "_s + reply.error().message());
        else
            m_payloads.insert(reply.value(), payload);
        finished->deleteLater();
    });
}

void DesktopNotifications::deliverTap(const QString &payload)
{
    m_pending = payload;
    m_taps.setAndNotify(m_taps.value() + 1);
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    // Only our own notifications count; the bus carries every application's.
    const auto found = m_payloads.constFind(id);
    if (found == m_payloads.constEnd() || action != u"default"_s)
        return;
    deliverTap(*found);
}

void DesktopNotifications::onClosed(uint id, uint)
{
    m_payloads.remove(id);
}

} // namespace vantorel
