/*
 * Runs the background sync: it reads the stored session record, asks the backend for common
 * announcements and raises a notification for each new one. onStart does a first sync and then
 * creates two timers, whose ticks lead to runDataSync and to the price-alert check. runDataSync
 * lets one sync run at a time and passes the inverse of m_foreground on as the permission to
 * notify. The keys already handled live in the preferences store, so they outlast the process.
 * Coroutines that touch members after an await hold a QPointer to the service, because it may be
 * destroyed while they are suspended.
 */
#include "alerts/services/data_sync_notification_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include "alerts/announcement_item.h"
#include "alerts/jitter_duration.h"
#include "alerts/services/data_sync_session.h"
#include "alerts/services/data_sync_values.h"
#include "foundation/clock.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Broken JSON and a valid document that is not an object, such as an array, both give nullopt, so
// callers need one test.
std::optional<QJsonObject> objectOf(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
} // namespace

bool DataSyncNotificationService::canRunHere()
{
    return false;
}

QCoro::Task<> DataSyncNotificationService::start()
{
    // The co_return below makes this function a coroutine, so the exception is kept in the task
    // and raised when the caller awaits it, not at the call itself.
    throw GeneralFailure(u"the background service host is not available on this platform"_s);
    co_return;
}

DataSyncNotificationService::DataSyncNotificationService(DataSyncSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(seams)
{
}

DataSyncNotificationService::~DataSyncNotificationService() = default;

bool DataSyncNotificationService::timersRunning() const
{
    // The timers are null until onStart has finished its first sync, hence the pointer tests.
    return m_syncTimer && m_syncTimer->isActive() && m_checkTimer && m_checkTimer->isActive();
}

QCoro::Task<> DataSyncNotificationService::onStart()
{
    QPointer self(this);
    // Both flags are set before the first sync: m_foreground makes it record keys without
    // notifying, and a leftover m_syncing would make runDataSync return at once.
    m_foreground = true;
    m_syncing = false;
    try {
        QCoro::Task<> syncing = runDataSync();
        co_await syncing;
    } catch (const std::exception &) {
        // The first sync's failure leaves the timers to try again.
    }
    // The service may be gone after the await, and the timers below need it as parent and
    // receiver.
    if (!self)
        co_return;
    m_syncTimer = new QTimer(this);
    // The jitter is drawn once, so this timer keeps the same interval for its whole life.
    m_syncTimer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(jitterDuration(kSyncPeriod)));
    connect(m_syncTimer, &QTimer::timeout, this, &DataSyncNotificationService::syncTick);
    m_syncTimer->start();
    // A new run starts without alerts, fetch time or back-off from an earlier one.
    m_check = BackgroundAlertCheckState();
    m_checkTimer = new QTimer(this);
    m_checkTimer->setInterval(kAlertCheckPeriod);
    connect(m_checkTimer, &QTimer::timeout, this, &DataSyncNotificationService::alertCheckTick);
    m_checkTimer->start();
}

QCoro::Task<bool> DataSyncNotificationService::onIosBackground()
{
    // A failed announcement sync must not keep the price-alert check below from running.
    try {
        QCoro::Task<> syncing = backgroundAnnouncementSync(true);
        co_await syncing;
    } catch (const std::exception &) {
    }
    BackgroundAlertCheckState fresh;
    QCoro::Task<> checking = backgroundPriceAlertCheck(fresh, m_seams);
    co_await checking;
    co_return true;
}

void DataSyncNotificationService::handleEvent(const QString &name, const QVariantMap &payload)
{
    if (name == u"updateSession"_s || name == u"syncNow"_s) {
        syncTick();
    } else if (name == u"appVisibility"_s) {
        // A payload without "foreground" yields an invalid variant, which differs from true and so
        // counts as background. Only the flag changes here; the next tick acts on it.
        m_foreground = payload.value(u"foreground"_s) == QVariant(true);
    } else if (name == u"stopService"_s) {
        m_seams.host.stopService();
    }
}

void DataSyncNotificationService::syncTick()
{
    // Nobody awaits this task, so the lambda catches the failures itself. It takes the service as
    // a parameter instead of capturing it: parameters are copied into the coroutine's frame, while
    // captures would vanish with the temporary closure at the first suspension.
    QCoro::Task<> sync = [](DataSyncNotificationService *service) -> QCoro::Task<> {
        try {
            QCoro::Task<> syncing = service->runDataSync();
            co_await syncing;
        } catch (const std::exception &) {
        }
    }(this);
}

void DataSyncNotificationService::alertCheckTick()
{
    if (m_foreground)
        return;
    // m_check is passed by reference and lives on between ticks, so cached alerts, the busy flag
    // and a back-off carry over to the next check.
    QCoro::Task<> check = backgroundPriceAlertCheck(m_check, m_seams);
}

QCoro::Task<> DataSyncNotificationService::runDataSync()
{
    QPointer self(this);
    // A call during a running sync finishes at once and does not wait for that sync's result.
    if (m_syncing)
        co_return;
    m_syncing = true;
    std::exception_ptr failure;
    try {
        QCoro::Task<> syncing = backgroundAnnouncementSync(!m_foreground);
        co_await syncing;
    } catch (...) {
        // The failure is held back so that m_syncing is cleared on both paths before it is passed
        // on; otherwise one failed sync would block all later ones.
        failure = std::current_exception();
    }
    if (self)
        m_syncing = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> DataSyncNotificationService::fetchTenantAlertSoundEnabled(QString base, QString token)
{
    try {
        const DataSyncHeaders auth{{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};
        const QUrl url(base + u"/tenant/notifications"_s);
        QCoro::Task<DataSyncAnswer> reading =
            m_seams.transport.send(QByteArrayLiteral("GET"), url, auth, QByteArray(), kDataSyncRequestTimeout);
        const DataSyncAnswer answer = co_await reading;
        if (answer.status == 200) {
            // Only a literal false turns the sound off. A missing field, null or another type
            // leaves it on, as do a failed request and a status other than 200.
            if (const std::optional<QJsonObject> settings = objectOf(answer.body))
                co_return settings->value(u"alert_sound_enabled"_s) != QJsonValue(false);
        }
    } catch (const std::exception &) {
    }
    co_return true;
}

QCoro::Task<> DataSyncNotificationService::showAppAlertNotification(QString key, QString locale, bool sound)
{
    const NotificationText text = appAlertNotificationText(locale);
    QCoro::Task<> showing = m_seams.notifier.show(notificationIdOf(key), text.title, text.body, key, sound);
    co_await showing;
}

QCoro::Task<> DataSyncNotificationService::backgroundAnnouncementSync(bool raiseNotifications)
{
    QPointer self(this);
    std::optional<QString> record;
    // A store that cannot be read ends the sync just as a missing record does.
    try {
        QCoro::Task<std::optional<QString>> reading = m_seams.secure.read(kDataSyncSessionKey);
        record = co_await reading;
    } catch (const SecureStoreError &) {
        co_return;
    }
    if (!self || !record || record->isEmpty())
        co_return;
    const std::optional<QJsonObject> session = objectOf(record->toUtf8());
    if (!session)
        co_return;
    const QString token = session->value(u"auth_token"_s).toString();
    // Trailing slashes go because the paths appended below begin with one. A value that is not a
    // string reads as empty and ends the sync.
    const QString base = withoutTrailingSlashes(session->value(u"base_url"_s).toString());
    if (token.isEmpty() || base.isEmpty())
        co_return;
    const QString locale = session->value(u"locale"_s).toString(u"en"_s);
    try {
        QUrl url(base + u"/dashboard/common-announcements"_s);
        url.setQuery(QUrlQuery{{u"window_minutes"_s, u"10"_s}, {u"timezone"_s, u"UTC"_s}});
        const DataSyncHeaders auth{{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};
        QCoro::Task<DataSyncAnswer> reading =
            m_seams.transport.send(QByteArrayLiteral("GET"), url, auth, QByteArray(), kDataSyncRequestTimeout);
        const DataSyncAnswer answer = co_await reading;
        if (!self)
            co_return;
        // The backend rejects the token, so the record is deleted and later syncs stop at the
        // missing record without sending a request.
        if (answer.status == 401 || answer.status == 403) {
            QCoro::Task<> removing = m_seams.secure.remove(kDataSyncSessionKey);
            co_await removing;
            co_return;
        }
        if (answer.status != 200)
            co_return;
        const std::optional<QJsonObject> body = objectOf(answer.body);
        if (!body || !body->value(u"data"_s).isArray())
            co_return;
        const QList<QJsonObject> items = announcementRows(*body);
        bool soundAllowed = true;
        // The sound setting costs a request of its own, so it is asked for once per sync and only
        // when notifications may be raised.
        if (raiseNotifications) {
            QCoro::Task<bool> asking = fetchTenantAlertSoundEnabled(base, token);
            soundAllowed = co_await asking;
        }
        if (!self)
            co_return;
        PreferencesStore &preferences = m_seams.preferences;
        preferences.reload();
        const bool initialized = preferences.getBool(kDataSyncSeenInitialized).value_or(false);
        QStringList seen = preferences.getStringList(kDataSyncSeenKeys).value_or(QStringList());
        QStringList current;
        const QDateTime now = Clock::now().toUTC();
        // The rows are handled from last to first, so after a failed notification the rows nearer
        // the front are the ones left for the next sync.
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const QJsonObject &item = items.at(i);
            const QString key = announcementAlertKey(item);
            // Until a first sync has been stored, only fresh rows are announced, so a backlog
            // raises nothing. After that every unseen key counts, whatever its age.
            if (raiseNotifications && !seen.contains(key) && (initialized || isFreshAnnouncement(item, now))) {
                const bool sound = isMacdOrPriceOiAlert(item) ? soundAllowed : true;
                try {
                    QCoro::Task<> showing = showAppAlertNotification(key, locale, sound);
                    co_await showing;
                } catch (const std::exception &) {
                    // What was handled before stays handled; this one and the rest come again.
                    break;
                }
                if (!self)
                    co_return;
            }
            // A key is recorded only once its notification has been shown or was not needed.
            // Adding it to seen also keeps a second row with the same key from notifying again.
            current.append(key);
            if (!seen.contains(key))
                seen.append(key);
        }
        // Walking current backwards restores the response order, and earlier keys follow. With
        // rows C, B, A and A already seen, current is A, B, C and stored becomes C, B, A.
        QStringList stored;
        for (qsizetype i = current.size() - 1; i >= 0; --i) {
            if (!stored.contains(current.at(i)))
                stored.append(current.at(i));
        }
        for (const QString &key : std::as_const(seen)) {
            if (!stored.contains(key))
                stored.append(key);
        }
        // The cut takes keys from the end, so those missing from the latest response are dropped
        // first.
        preferences.setStringList(kDataSyncSeenKeys, stored.mid(0, kSeenKeysKept));
        preferences.setBool(kDataSyncSeenInitialized, true);
    } catch (const std::exception &) {
        // Background failures end the sync silently; the seen keys stay as they were.
    }
}

} // namespace vantorel
