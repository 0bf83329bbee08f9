#pragma once

#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

class QTimer;

namespace vantorel {

class PreferencesStore;
class PreferenceSyncRecords;

// Keeps the allow-listed dashboard preferences of the signed-in user in step with the server:
// local changes go up as one bundle of typed, time-stamped entries after a quiet time, and
// newer remote entries are written to the local per-user keys.
class PreferenceSyncService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferenceSyncService)
public:
    static constexpr int kScanIntervalMs = 3000;
    static constexpr int kPushDelayMs = 2000;
    static constexpr qint64 kPullSpacingMs = 30000;

    explicit PreferenceSyncService(PreferencesStore &store, QObject *parent = nullptr);
    ~PreferenceSyncService() override;

    // Starts for the user when both the e-mail and the token are known: pulls once, then scans.
    // Otherwise the service stays stopped. The caller may stop waiting early; the pull goes on.
    QCoro::Task<> startPreferenceSync(QString email, QString token);
    // Whether local values changed.
    QCoro::Task<bool> pullPreferences();
    QCoro::Task<> pushPreferences();
    QCoro::Task<> detectPreferenceChanges(bool flush = false);
    // (Re)arms the push for the end of the quiet time.
    void schedulePush();
    // Pulls unless the last pull started less than 30 s ago.
    QCoro::Task<bool> syncIfDue();
    // Cancels both timers and forgets the token; the user scope stays.
    void stopSync();

    int revision() const { return m_revision; }
    bool isRunning() const { return m_token.has_value(); }
    QString userScope() const { return m_userScope; }
    bool scanTimerActive() const;
    bool pushTimerActive() const;

    // The timers' actions, named so that a test can fire them.
    void onScanTimer();
    void onPushTimer();

Q_SIGNALS:
    // Emitted after every pull that changed a local value.
    void revisionChanged(int revision);

private:
    PreferenceSyncRecords records() const;
    QCoro::Task<bool> runPull();
    QCoro::Task<> runPush();
    // Records local changes; true when pending keys are left to send.
    bool recordLocalChanges(bool &changed);

    PreferencesStore &m_store;
    ApiClient m_api;
    QTimer *m_scanTimer = nullptr;
    QTimer *m_pushTimer = nullptr;
    std::optional<QString> m_token;
    QString m_userScope;
    int m_revision = 0;
    bool m_pushing = false;
    bool m_pulling = false;
    std::optional<QDateTime> m_lastPullAt;
};

} // namespace vantorel
