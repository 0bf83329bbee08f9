/*
 * Sends notifications over the session bus and matches the service's later signals to the payloads
 * given with them. show() first awaits ensureNotificationsReady(), which learns the service's
 * capabilities and bus name and subscribes to its signals, then calls Notify and records the
 * returned id. A click reaches onActionInvoked(), which looks that id up and passes the payload to
 * deliverTap(); onClosed() forgets it. The object may be destroyed during a wait, so a QPointer is
 * checked before members are touched again.
 */
#include "alerts/desktop_notifications.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>
#include <QWindow>

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kUnavailable = u"Desktop notifications unavailable: "_s;

// The click brings the application forward, as a click on a notification does on every desktop.
void raiseMainWindow()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->type() == Qt::Window) {
            window->raise();
            window->requestActivate();
            return;
        }
    }
}

QCoro::Task<QDBusMessage> callService(QDBusConnection bus, QDBusMessage call, QObject *context)
{
    // The watcher belongs to the context and dies with it, so the QPointer tells after the wait
    // whether it can still be read.
    QPointer watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    if (!watcher->isFinished())
        co_await qCoro(watcher.data(), &QDBusPendingCallWatcher::finished);
    if (!watcher)
        co_return QDBusMessage::createError(u"org.freedesktop.DBus.Error.Disconnected"_s, u"gone"_s);
    const QDBusMessage reply = watcher->reply();
    watcher->deleteLater();
    co_return reply;
}
} // namespace

DesktopNotifications &DesktopNotifications::instance()
{
    static DesktopNotifications notifications(QDBusConnection::sessionBus());
    return notifications;
}

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

quint32 DesktopNotifications::notificationId(const QString &idKey)
{
    const QByteArray digest = QCryptographicHash::hash(idKey.toUtf8(), QCryptographicHash::Sha256);
    // The first four digest bytes form a big-endian number whose top bit is then cleared: FF 00 00
    // 01 gives 0x7F000001. The quint8 casts keep bytes from 0x80 up from being sign-extended.
    const quint32 high = (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16)
        | (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]));
    return high & 0x7fffffffu;
}

std::optional<QString> DesktopNotifications::takePendingPayload()
{
    return std::exchange(m_pending, std::nullopt);
}

QCoro::Task<bool> DesktopNotifications::ensureNotificationsReady()
{
    QPointer self(this);
    if (m_ready)
        co_return true;
    if (!m_bus.isConnected()) {
        debugLog(kUnavailable + u"no session bus"_s);
        co_return false;
    }
    QCoro::Task<QDBusMessage> asking = callService(
        m_bus, QDBusMessage::createMethodCall(kService, kPath, kService, u"GetCapabilities"_s), this);
    const QDBusMessage reply = co_await asking;
    if (!self)
        co_return false;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        debugLog(kUnavailable + reply.errorMessage());
        co_return false;
    }
    const QStringList capabilities = reply.arguments().value(0).toStringList();
    m_bodyMarkup = capabilities.contains(u"body-markup"_s);
    // The reply's sender is the unique name that fromServiceOwner() compares with; it is set
    // before listen() so that the first signal can be matched.
    m_owner = reply.service();
    listen();
    m_ready = true;
    co_return true;
}

void DesktopNotifications::listen()
{
    // A failed Notify clears m_ready, so this can be reached again; the flag prevents a second
    // subscription.
    if (m_listening)
        return;
    m_listening = true;
    m_bus.connect(kService, kPath, kService, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kService, u"NotificationClosed"_s, this, SLOT(onClosed(uint, uint)));
}

void DesktopNotifications::showInApp(const QString &title, const QString &body) const
{
    if (m_fallback)
        m_fallback(title, body);
}

QCoro::Task<bool> DesktopNotifications::show(QString title, QString body, QString idKey, QString payload)
{
    QPointer self(this);
    QCoro::Task<bool> readying = ensureNotificationsReady();
    const bool ready = co_await readying;
    if (!self)
        co_return false;
    if (!ready) {
        showInApp(title, body);
        co_return false;
    }
    const quint32 ownId = notificationId(idKey);
    const uint replaces = m_shown.value(ownId, 0);
    // A replaces value of 0 asks for a new notification, the action list holds pairs of key and
    // label, and -1 leaves the expiry time to the service.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, u"Notify"_s);
    // The "default" action is what a click on the notification's body invokes. The alert sound
    // comes from the announcement ticker, so the service plays none of its own.
    call << u"Vantorel"_s << replaces << QString() << title << (m_bodyMarkup ? body.toHtmlEscaped() : body)
         << QStringList{u"default"_s, title} << QVariantMap{{u"suppress-sound"_s, true}} << int(-1);
    QCoro::Task<QDBusMessage> notifying = callService(m_bus, call, this);
    const QDBusMessage reply = co_await notifying;
    if (!self)
        co_return false;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // The service may have gone away: ask again next time.
        m_ready = false;
        debugLog(kUnavailable + reply.errorMessage());
        showInApp(title, body);
        co_return false;
    }
    const uint shownId = reply.arguments().value(0).toUInt();
    // The service may answer with a new id despite the replacement: with 7 asked for and 9
    // returned, the payload of 7 is dropped.
    if (replaces != 0 && replaces != shownId)
        m_payloads.remove(replaces);
    m_owner = reply.service();
    m_shown.insert(ownId, shownId);
    m_payloads.insert(shownId, payload);
    co_return true;
}

void DesktopNotifications::deliverTap(const QString &payload)
{
    // Set before the counter is raised, so a listener reacting to it finds the payload. A later
    // tap overwrites one not yet taken.
    m_pending = payload;
    m_taps.setAndNotify(m_taps.value() + 1);
}

// message() is meaningful only while a slot runs for a D-Bus call, so calledFromDBus() is tested
// first.
bool DesktopNotifications::fromServiceOwner() const
{
    // The bus carries every application's notifications and anyone may send these signals.
    return calledFromDBus() && !m_owner.isEmpty() && message().service() == m_owner;
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    if (!fromServiceOwner() || action != u"default"_s)
        return;
    const auto found = m_payloads.constFind(id);
    if (found == m_payloads.constEnd())
        return;
    // Copied out of the hash first, so delivery does not depend on the entry staying there while
    // listeners run.
    const QString payload = *found;
    deliverTap(payload);
    raiseMainWindow();
}

void DesktopNotifications::onClosed(uint id, uint)
{
    if (!fromServiceOwner())
        return;
    m_payloads.remove(id);
    // The hash is keyed by our own id, so the service's id has to be searched for among the
    // values. With the entry gone, the next show() for that key asks for a new notification.
    for (auto it = m_shown.begin(); it != m_shown.end();)
        it = it.value() == id ? m_shown.erase(it) : std::next(it);
}

} // namespace vantorel
