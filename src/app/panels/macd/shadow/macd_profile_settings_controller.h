#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "foundation/net/api_client.h"

namespace vantorel {

class ActivityTracker;
class SessionStore;

// What the screen shows of the last profile answer.
struct MacdProfileSettingsState
{
    bool loading = true;
    bool saving = false;
    QString status = QStringLiteral("PENDING");
    double progress = 0;
    qint64 retentionDays = 14;
    qint64 warmupBars = 200;
    std::optional<QString> errorCode;
    QList<QJsonObject> presets;
    std::optional<QString> chosenPresetKey;
    std::optional<QString> appliedPresetKey;
    QHash<QString, QJsonObject> profilesByRole;

    bool isHistoryPreparing() const { return status == u"PENDING" || status == u"PROCESSING"; }
    // Save: not while saving or preparing, nor for the applied preset unless the last one failed.
    bool canSave() const;
};

// The roles early, setup, confirm and trend that have a profile, in that order.
QStringList shownProfileRoles(const QHash<QString, QJsonObject> &profilesByRole);
// "Early 5-13-4 · Setup 8-21-5 · …" from a preset's profiles.
QString presetPeriodsSummary(const QJsonObject &preset);
// "High", "Medium-high", "Medium-low", else "Medium".
QString noiseLevelLabel(const QJsonValue &noise);
QString presetBestForText(const QJsonObject &preset);

// Loads the user's MACD preset choice, polls every 3 s while the history is prepared (skipping
// ticks while the application is idle) and saves a new choice. A poll answer requested before
// the latest save is dropped, so it cannot undo the save's PENDING.
class MacdProfileSettingsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdProfileSettingsController)
public:
    static constexpr int kPollMs = 3000;
    struct Services
    {
        SessionStore *session = nullptr;
        ActivityTracker *activity = nullptr; // none: never idle
        std::function<QCoro::Task<QJsonObject>(QString token)> fetch;
        std::function<QCoro::Task<QJsonObject>(QString token, QString presetKey)> put;
    };

    explicit MacdProfileSettingsController(Services services, QObject *parent = nullptr);
    ~MacdProfileSettingsController() override;

    QCoro::Task<> loadMacdProfiles(bool showLoading = true);
    // Throws when progress_pct, retention_days or warmup_bars is neither a number nor null.
    void applyMacdProfiles(const QJsonObject &answer);
    void selectRecommendedPreset(const QString &presetKey);
    QCoro::Task<> saveMacdProfile();
    // Leaving the screen: no timer and no answer applied afterwards.
    void dispose();
    // The poll timer's action, named so that a test can fire it.
    void onPollTick();

    const MacdProfileSettingsState &state() const { return m_state; }
    const QTimer &pollTimer() const { return m_poll; }
    const QJsonObject *chosenPreset() const;

Q_SIGNALS:
    void changed();
    void message(const QString &text);

private:
    void fillPeriodFields(const QJsonValue &profiles);
    void updateMacdHistoryPolling();
    const QJsonObject *findPreset(const QString &key) const;

    Services m_services;
    ApiClient m_api;
    MacdProfileSettingsState m_state;
    QTimer m_poll;
    int m_saveSequence = 0;
    bool m_disposed = false;
};

} // namespace vantorel
