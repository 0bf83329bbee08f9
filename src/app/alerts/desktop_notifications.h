#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QString>

#include "foundation/observable.h"

namespace vantorel {

// Desktop notifications through the freedesktop notification service on the session bus. A
// click on one of ours raises the tap counter by one, leaves its payload pending for whoever
// listens (the root) and raises the window. Without a service the in-app fallback (the root's
// message bar) shows the title and body instead, and the next notification tries again.
class DesktopNotifications final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifications)
public:
    using InAppFallback = std::function<void(const QString &title, const QString &body)>;

    // On the session bus; created on first use.
    static DesktopNotifications &instance();
    // Tests hand in a connection to a private bus.
    explicit DesktopNotifications(QDBusConnection bus, QObject *parent = nullptr);

    // Asks the service for its capabilities once; a failure is logged as "Desktop notifications
    // unavailable: " and retried by the next call.
    QCoro::Task<bool> ensureNotificationsReady();
    bool notificationsReady() const { return m_ready; }

    // notificationTapCount: raised by one at every click on one of ours.
    const Observable<int> &taps() const { return m_taps; }
    // The payload of the last tap, handed out once.
    std::optional<QString> takePendingPayload();

    // Shows the notification without a sound of its own. The same id key replaces the one shown
    // before; the body is escaped when the service reads markup. When no service shows it, the
    // fallback does; false then.
    QCoro::Task<bool> show(QString title, QString body, QString idKey, QString payload);
    // Runs for every notification that no service showed; none by default.
    void setInAppFallback(InAppFallback fallback) { m_fallback = std::move(fallback); }
    // A tap on a notification with this payload (onNotificationTapped).
    void deliverTap(const QString &payload);

    // The low 31 bits of the key's SHA-256: the same key always gives the same id.
    static quint32 notificationId(const QString &idKey);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    bool fromServiceOwner() const;
    void listen();

    void showInApp(const QString &title, const QString &body) const;

    QDBusConnection m_bus;
    InAppFallback m_fallback;
    bool m_ready = false;
    bool m_listening = false;
    bool m_bodyMarkup = false;
    // The unique bus name that answers for the service; signals of anyone else are ignored.
    QString m_owner;
    // Our id of a key -> the service's id of the notification shown for it.
    QHash<quint32, uint> m_shown;
    // The service's id -> payload, for the notifications this process created.
    QHash<uint, QString> m_payloads;
    Observable<int> m_taps{0};
    std::optional<QString> m_pending;
};

} // namespace vantorel
