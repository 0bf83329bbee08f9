/*
 * Keeps the alert ticker's state and decides when it reloads, scrolls and sounds. Announcements
 * come from polling and firings from the alert service's notifier; both pass through m_seenKeys,
 * so a key can raise the alarm only the first time it turns up. The loads are coroutines that may
 * resume after the host is disposed or deleted, so they check a QPointer and m_shown before
 * applying an answer. Activity and screen changes create and delete the timers. Call start()
 * before expecting any of this, since most handlers return early until it has run.
 */
#include "alerts/alert_host_controller.h"

#include <utility>

#include <QPointer>
#include <QTimer>

#include "alerts/alert_feed_requests.h"
#include "alerts/alert_links.h"
#include "alerts/alert_sound_player.h"
#include "alerts/announcement_item.h"
#include "alerts/jitter_duration.h"
#include "alerts/price_alert_service.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/on_screen_watch.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// An empty token counts as no token, so the callers skip the request instead of sending a blank
// one.
std::optional<QString> tokenOf(const SessionStore &session)
{
    const std::optional<QString> &token = session.token();
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}
} // namespace

AlertTickerSources AlertTickerSources::backend()
{
    return {
        .announcements = [](QString token, QString timeZone) -> QCoro::Task<QJsonObject> {
            // The client lives in the coroutine's frame, so it stays valid until the awaited
            // request has finished.
            const ApiClient api;
            QCoro::Task<QJsonObject> fetching =
                fetchAlertAnnouncements(api, std::move(token), std::move(timeZone), AlertHostController::kWindowMinutes);
            co_return co_await fetching;
        },
        .displaySettings = []() -> QCoro::Task<QJsonObject> {
            const ApiClient api;
            // A link that is not installed becomes a failed load: the exception reaches the caller
            // when it awaits this task.
            if (!alertLinks().fetchAppDisplaySettings)
                throw GeneralFailure(u"No display settings source"_s);
            QCoro::Task<QJsonObject> fetching = alertLinks().fetchAppDisplaySettings(api);
            co_return co_await fetching;
        },
        .tenantSettings = [](QString token) -> QCoro::Task<QJsonObject> {
            const ApiClient api;
            QCoro::Task<QJsonObject> fetching = fetchTenantNotificationSettings(api, std::move(token));
            co_return co_await fetching;
        },
    };
}

AlertHostController::AlertHostController(SessionStore &session, ActivityTracker &activity, PriceAlertService &alerts,
                                         AlertSoundPlayer &player, AlertTickerSources sources, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_activity(activity)
    , m_alerts(alerts)
    , m_player(player)
    , m_sources(std::move(sources))
{
}

AlertHostController::~AlertHostController()
{
    // Does nothing if the owner has already called dispose(), because m_shown is false by then.
    dispose();
}

void AlertHostController::start()
{
    // A second call would connect the signals twice and handle every change twice.
    if (m_shown)
        return;
    m_shown = true;
    connect(&m_activity, &ActivityTracker::changed, this, &AlertHostController::onActivityChanged);
    m_notices = currentFiredNotices();
    // Firings older than the host never sound.
    for (const FiredAlertNotice &notice : std::as_const(m_notices))
        m_seenKeys.insert(notice.key());
    connect(m_alerts.recentNotices().notifier(), &Notifier::changed, this, &AlertHostController::onFiredNoticesChanged);
    // The reload timer first fires after a full period, so the first load is made here.
    reloadTick();
    restartTickerTimers();
    Q_EMIT changed();
}

void AlertHostController::dispose()
{
    if (!m_shown)
        return;
    m_shown = false;
    disconnect(&m_activity, nullptr, this, nullptr);
    disconnect(m_alerts.recentNotices().notifier(), nullptr, this, nullptr);
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    stopTimers();
}

// The watch is not owned and is kept as a plain pointer, so it must outlive this controller or be
// replaced with null first. A watch set before start() is only recorded; start() then takes it
// into account when it creates the timers.
void AlertHostController::followScreen(OnScreenWatch *watch)
{
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = watch;
    if (!watch)
        return;
    m_wasOnScreen = watch->onScreen();
    connect(watch, &OnScreenWatch::changed, this, &AlertHostController::onScreenChanged);
    if (m_shown)
        restartTickerTimers();
}

bool AlertHostController::onScreen() const
{
    return !m_screen || m_screen->onScreen();
}

void AlertHostController::onScreenChanged()
{
    if (!m_shown)
        return;
    const bool now = onScreen();
    const bool was = std::exchange(m_wasOnScreen, now);
    // The on-screen state is the same, so focus may be what changed, and that affects only the
    // scroll timer.
    if (now == was) {
        applyScrollTimer();
        return;
    }
    if (!now) {
        stopTimers();
        return;
    }
    // Back on screen: what came meanwhile is fetched at once.
    onActivityChanged();
}

// The pointers must go back to null, because applyScrollTimer() reads a non-null m_reloadTimer as
// proof that the ticker is shown, not idle and on screen.
void AlertHostController::stopTimers()
{
    delete m_reloadTimer;
    m_reloadTimer = nullptr;
    delete m_scrollTimer;
    m_scrollTimer = nullptr;
}

void AlertHostController::applyScrollTimer()
{
    const bool wanted = m_shown && m_reloadTimer && (!m_screen || m_screen->focused());
    if (!wanted) {
        delete m_scrollTimer;
        m_scrollTimer = nullptr;
        return;
    }
    // A running timer is kept, so repeated signals don't restart its interval and make the scroll
    // stutter.
    if (m_scrollTimer)
        return;
    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setInterval(kScrollPeriod);
    connect(m_scrollTimer, &QTimer::timeout, this, &AlertHostController::tickerScrollStep);
    m_scrollTimer->start();
}

QList<QJsonObject> AlertHostController::showableAnnouncements() const
{
    QList<QJsonObject> rows;
    for (const QJsonObject &row : m_announcements) {
        if (hasAnnouncementText(row))
            rows.append(row);
    }
    return rows;
}

bool AlertHostController::hasItems() const
{
    return !m_notices.isEmpty() || !showableAnnouncements().isEmpty();
}

bool AlertHostController::timersRunning() const
{
    return reloadTimerRunning() && scrollTimerRunning();
}

bool AlertHostController::reloadTimerRunning() const
{
    return m_reloadTimer && m_reloadTimer->isActive();
}

bool AlertHostController::scrollTimerRunning() const
{
    return m_scrollTimer && m_scrollTimer->isActive();
}

void AlertHostController::restartTickerTimers()
{
    // Starting from nothing gives each restart a full period and a fresh jitter; that period then
    // stays fixed until the next restart.
    stopTimers();
    if (!m_shown || m_activity.idle() || !onScreen())
        return;
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(jitterDuration(kReloadPeriod)));
    connect(m_reloadTimer, &QTimer::timeout, this, &AlertHostController::reloadTick);
    m_reloadTimer->start();
    applyScrollTimer();
}

void AlertHostController::reloadTick()
{
    // The tasks start running at once and carry on after these local handles are destroyed, so the
    // three loads overlap and none waits for another.
    QCoro::Task<> announcements = loadTickerAnnouncements();
    QCoro::Task<> speed = loadTickerSpeed();
    QCoro::Task<> tenant = loadAlertSoundSetting();
}

void AlertHostController::onActivityChanged()
{
    if (!m_shown)
        return;
    if (!m_activity.idle() && onScreen()) {
        // Only the announcements are fetched here; the speed and the sound setting wait for the
        // next timer tick. If a load is already under way, this call returns at its m_loading
        // guard.
        QCoro::Task<> announcements = loadTickerAnnouncements();
        restartTickerTimers();
        return;
    }
    stopTimers();
}

QList<FiredAlertNotice> AlertHostController::currentFiredNotices() const
{
    // The comparison is strict: at 12:30:00 a firing from 12:00:00 is dropped while one from
    // 12:00:01 stays.
    const QDateTime cutoff = Clock::now().addSecs(-30 * 60);
    QList<FiredAlertNotice> list;
    for (const FiredAlertNotice &notice : m_alerts.recentNotices().value()) {
        if (notice.firedAt > cutoff)
            list.append(notice);
    }
    return list;
}

QCoro::Task<> AlertHostController::loadTickerAnnouncements()
{
    // The controller may be deleted while the request is pending, so no member may be touched
    // after a co_await until this pointer has been checked.
    QPointer self(this);
    if (m_loading)
        co_return;
    const std::optional<QString> token = tokenOf(m_session);
    if (!token)
        co_return;
    m_loading = true;
    try {
        QCoro::Task<QJsonObject> fetching = m_sources.announcements(*token, m_session.timezone());
        const QJsonObject answer = co_await fetching;
        if (!self)
            co_return;
        if (m_shown) {
            QList<QJsonObject> rows;
            for (const QJsonObject &row : announcementRows(answer)) {
                if (announcementKind(row) != AnnouncementKind::donationReview)
                    rows.append(row);
            }
            bool ungated = false;
            bool gated = false;
            for (const QJsonObject &row : std::as_const(rows)) {
                const QString key = announcementKey(row);
                // Rows seen before are still listed but no longer count towards the sound. start()
                // records only firings, so announcements in the first answer count as new.
                if (m_seenKeys.contains(key))
                    continue;
                m_seenKeys.insert(key);
                (isMacdOrPriceOiAlert(row) ? gated : ungated) = true;
            }
            m_announcements = rows;
            // Reading the firings again on every load lets those past the cutoff drop out even
            // when the notifier stays quiet.
            m_notices = currentFiredNotices();
            Q_EMIT changed();
            soundIfAllowed(ungated, gated);
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        debugLog(u"Error loading common announcements: "_s + failureText(error));
    }
    // Reached after success, after a caught failure and after dispose() alike; if the flag stayed
    // set, each later load would return at the guard above.
    m_loading = false;
}

QCoro::Task<> AlertHostController::loadTickerSpeed()
{
    QPointer self(this);
    try {
        QCoro::Task<QJsonObject> fetching = m_sources.displaySettings();
        const QJsonObject answer = co_await fetching;
        if (!self || !m_shown)
            co_return;
        const QJsonValue speed = answer.value(u"announcement_ticker_speed"_s);
        // A missing, non-numeric, zero or negative speed leaves the last good one in place, which
        // is 40 at first.
        if (speed.isDouble() && speed.toDouble() > 0) {
            m_speed = speed.toDouble();
            Q_EMIT changed();
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        debugLog(u"Error loading app display settings: "_s + failureText(error));
    }
}

QCoro::Task<> AlertHostController::loadAlertSoundSetting()
{
    QPointer self(this);
    const std::optional<QString> token = tokenOf(m_session);
    if (!token)
        co_return;
    try {
        QCoro::Task<QJsonObject> fetching = m_sources.tenantSettings(*token);
        const QJsonObject answer = co_await fetching;
        if (!self || !m_shown)
            co_return;
        // Only an explicit false turns the sound off; a missing key or a value of another type
        // leaves it on.
        m_alertSoundEnabled = answer.value(u"alert_sound_enabled"_s) != QJsonValue(false);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        debugLog(u"Error loading tenant notification settings: "_s + failureText(error));
    }
    if (!m_shown)
        co_return;
    // A failed read also counts as done and keeps the last known setting, so a waiting sound is
    // not held back by an error. Without a token this point is not reached and the sound goes on
    // waiting.
    m_tenantReadDone = true;
    if (m_gatedSoundWaiting) {
        // However many gated items arrived meanwhile, they share this one flag and lead to one
        // alarm.
        m_gatedSoundWaiting = false;
        if (m_alertSoundEnabled)
            startAlarm();
    }
}

// An ungated item decides alone, so a mixed batch sounds once and leaves nothing waiting for the
// tenant's answer.
void AlertHostController::soundIfAllowed(bool ungated, bool gated)
{
    if (ungated) {
        startAlarm();
        return;
    }
    if (!gated)
        return;
    // Until the tenant has answered, whether a gated item may sound is not known yet.
    if (!m_tenantReadDone)
        m_gatedSoundWaiting = true;
    else if (m_alertSoundEnabled)
        startAlarm();
}

void AlertHostController::onFiredNoticesChanged()
{
    if (!m_shown)
        return;
    const QList<FiredAlertNotice> list = currentFiredNotices();
    bool ownFresh = false;
    for (const FiredAlertNotice &notice : list) {
        if (m_seenKeys.contains(notice.key()))
            continue;
        // Firings from other devices are marked as well, though they stay silent. Own firings go
        // in as gated below, so the tenant's setting can mute them.
        m_seenKeys.insert(notice.key());
        ownFresh = ownFresh || notice.fromThisDevice;
    }
    m_notices = list;
    Q_EMIT changed();
    // Firings seen from other devices are shown but never sound.
    soundIfAllowed(false, ownFresh);
}

void AlertHostController::startAlarm()
{
    QCoro::Task<> alarm = playTickerAlarm();
}

QCoro::Task<> AlertHostController::playTickerAlarm()
{
    QPointer self(this);
    // A request made while an alarm is playing is dropped, not queued.
    if (m_alarmBusy)
        co_return;
    m_alarmBusy = true;
    try {
        QCoro::Task<> playing = m_player.play(m_session.email().value_or(QString()));
        co_await playing;
    } catch (const std::exception &error) {
        debugLog(u"Unable to play common announcements alarm: "_s + failureText(error));
    }
    if (self)
        m_alarmBusy = false;
}

void AlertHostController::setScrollRange(double maximum)
{
    m_maximum = std::max(0.0, maximum);
    m_hasRange = true;
    // When the range shrinks below the offset the strip starts over: at offset 300 a new maximum
    // of 200 gives 0, while an offset of 150 would stay.
    if (m_offset > m_maximum)
        m_offset = 0;
}

void AlertHostController::tickerScrollStep()
{
    if (m_paused || !m_hasRange || !m_activity.active() || !m_shown || (m_visible && !m_visible()))
        return;
    if (m_maximum <= 0)
        return;
    // The factor is kScrollPeriod in seconds and must change with it. At speed 40 each tick moves
    // 2, so with a maximum of 200 an offset of 199 would reach 201 and wraps to 0.
    double next = m_offset + m_speed * 0.05;
    if (next >= m_maximum)
        next = 0;
    m_offset = next;
    Q_EMIT scrolled();
}

} // namespace vantorel
