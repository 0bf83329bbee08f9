#pragma once

#include <chrono>
#include <functional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "alerts/fired_alert_notice.h"
#include "foundation/net/api_client.h"

class QTimer;

namespace vantorel {

class ActivityTracker;
class AlertSoundPlayer;
class OnScreenWatch;
class PriceAlertService;
class SessionStore;

// Where the ticker's three reads come from; tests swap them, the host uses the backend's.
struct AlertTickerSources
{
    std::function<QCoro::Task<QJsonObject>(QString token, QString timeZone)> announcements;
    std::function<QCoro::Task<QJsonObject>()> displaySettings;
    std::function<QCoro::Task<QJsonObject>(QString token)> tenantSettings;

    static AlertTickerSources backend();
};

// The state of the dashboard's alert ticker: the firings of the last 30 minutes and the common
// announcements, refreshed every 30 s (jittered) while the app is not idle, sounded once when
// new, and scrolled every 50 ms while shown, focused and not held. changed() asks for a new
// layout; scrolled() only for a move.
class AlertHostController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertHostController)
public:
    static constexpr std::chrono::milliseconds kReloadPeriod{30000};
    static constexpr std::chrono::milliseconds kScrollPeriod{50};
    static constexpr int kWindowMinutes = 30;

    AlertHostController(SessionStore &session, ActivityTracker &activity, PriceAlertService &alerts,
                        AlertSoundPlayer &player, AlertTickerSources sources, QObject *parent = nullptr);
    ~AlertHostController() override;

    // Subscribes, remembers the firings already there and starts the loads and timers.
    void start();
    // The host is going: nothing loaded later is applied, the timers stop.
    void dispose();

    const QList<QJsonObject> &announcements() const { return m_announcements; }
    // The announcements that have text to show, in answer order.
    QList<QJsonObject> showableAnnouncements() const;
    const QList<FiredAlertNotice> &notices() const { return m_notices; }
    bool hasItems() const;
    double speed() const { return m_speed; }
    bool alertSoundEnabled() const { return m_alertSoundEnabled; }
    bool tenantReadDone() const { return m_tenantReadDone; }
    bool isLoading() const { return m_loading; }
    bool isAlarmBusy() const { return m_alarmBusy; }
    bool hasSeen(const QString &key) const { return m_seenKeys.contains(key); }

    // Scrolling. The view reports its range once laid out; the visibility test says whether
    // the view is on screen now.
    void setScrollRange(double maximum);
    bool hasScrollPosition() const { return m_hasRange; }
    double scrollOffset() const { return m_offset; }
    double scrollMaximum() const { return m_maximum; }
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    void setVisibilityTest(std::function<bool()> test) { m_visible = std::move(test); }
    // Off screen (the host hidden or its window minimised) both timers stop, and out of focus the
    // scroll timer, which would only skip its ticks; back on screen the announcements load at
    // once and the timers start again. Without a watch they follow the activity alone.
    void followScreen(OnScreenWatch *watch);
    bool timersRunning() const;
    bool reloadTimerRunning() const;
    bool scrollTimerRunning() const;

    // The loads and the timers' actions, named so tests need not wait.
    QCoro::Task<> loadTickerAnnouncements();
    QCoro::Task<> loadTickerSpeed();
    QCoro::Task<> loadAlertSoundSetting();
    void reloadTick();
    void tickerScrollStep();
    void restartTickerTimers();
    void onActivityChanged();
    void onFiredNoticesChanged();
    void onScreenChanged();
    QList<FiredAlertNotice> currentFiredNotices() const;

Q_SIGNALS:
    void changed();
    void scrolled();

private:
    QCoro::Task<> playTickerAlarm();
    bool onScreen() const;
    void stopTimers();
    void applyScrollTimer();
    void startAlarm();
    void soundIfAllowed(bool ungated, bool gated);

    SessionStore &m_session;
    ActivityTracker &m_activity;
    PriceAlertService &m_alerts;
    AlertSoundPlayer &m_player;
    AlertTickerSources m_sources;
    QTimer *m_reloadTimer = nullptr;
    QTimer *m_scrollTimer = nullptr;
    OnScreenWatch *m_screen = nullptr;
    bool m_wasOnScreen = true;
    QList<QJsonObject> m_announcements;
    QList<FiredAlertNotice> m_notices;
    QSet<QString> m_seenKeys;
    std::function<bool()> m_visible;
    double m_speed = 40.0;
    double m_offset = 0;
    double m_maximum = 0;
    bool m_hasRange = false;
    bool m_alertSoundEnabled = true;
    bool m_tenantReadDone = false;
    // A gated sound that came before the first tenant read ended waits for its answer.
    bool m_gatedSoundWaiting = false;
    bool m_paused = false;
    bool m_loading = false;
    bool m_alarmBusy = false;
    bool m_shown = false;
};

} // namespace vantorel
