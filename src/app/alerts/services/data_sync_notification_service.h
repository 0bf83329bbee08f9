#pragma once

#include <chrono>

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>

#include "alerts/services/background_alert_check.h"
#include "alerts/services/data_sync_seams.h"

class QTimer;

namespace vantorel {

// The background data-sync service, which raises notifications for new announcements and checks
// price alerts while the application is not in front. The desktop build has no host for it, so
// it never runs here: nothing starts, nothing is stored or logged, and the in-app monitor and
// ticker do the work. The core below is complete behind its seams.
class DataSyncNotificationService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataSyncNotificationService)
public:
    static constexpr std::chrono::milliseconds kAlertCheckPeriod{5000};
    static constexpr std::chrono::milliseconds kSyncPeriod{30000};
    static constexpr int kSeenKeysKept = 250;

    // Whether the service can run on this platform: never on the desktop.
    static bool canRunHere();
    // Starts the service from the session record the caller wrote. Raises where it cannot run.
    static QCoro::Task<> start();

    DataSyncNotificationService(DataSyncSeams seams, QObject *parent = nullptr);
    ~DataSyncNotificationService() override;

    // The long run: one sync that only records what is there (the app is in front), then the
    // 30 s (jittered) sync timer and the 5 s alert-check timer.
    QCoro::Task<> onStart();
    // One sync with notifications and one price-alert check on a fresh state.
    QCoro::Task<bool> onIosBackground();
    // "updateSession", "syncNow", "appVisibility" {"foreground": bool} and "stopService".
    void handleEvent(const QString &name, const QVariantMap &payload);

    QCoro::Task<> runDataSync();
    QCoro::Task<> backgroundAnnouncementSync(bool raiseNotifications);
    QCoro::Task<bool> fetchTenantAlertSoundEnabled(QString base, QString token);

    bool foreground() const { return m_foreground; }
    bool syncing() const { return m_syncing; }
    BackgroundAlertCheckState &checkState() { return m_check; }
    bool timersRunning() const;

    // The timers' actions, named so tests need not wait.
    void syncTick();
    void alertCheckTick();

private:
    QCoro::Task<> showAppAlertNotification(QString key, QString locale, bool sound);

    DataSyncSeams m_seams;
    BackgroundAlertCheckState m_check;
    QTimer *m_syncTimer = nullptr;
    QTimer *m_checkTimer = nullptr;
    bool m_foreground = true;
    bool m_syncing = false;
};

} // namespace vantorel
