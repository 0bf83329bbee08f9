#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "alerts/fired_alert_notice.h"
#include "alerts/price_alert.h"
#include "alerts/price_ticker_source.h"
#include "foundation/net/api_client.h"
#include "foundation/observable.h"

class QJsonObject;
class QTimer;

namespace vantorel {

// The signed-in user's price alerts and the monitor that makes them fire: the list is reloaded
// every 60 s and the exchange's ticker read every 3 s while a token is held (also while the app
// is idle). changed() follows every change of the alerts, the limit, the prices or the token;
// recentNotices() has a notifier of its own.
class PriceAlertService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceAlertService)
public:
    // Runs for every firing the backend asks to announce: the alert as it was before the report,
    // the ticker price and the new trigger count; at most once per firing.
    using TriggeredAlertCallback = std::function<void(const PriceAlert &alert, double price, qint64 count)>;

    // Created on first use; lives for the whole process.
    static PriceAlertService &instance();
    // Tests build their own; the app uses instance().
    explicit PriceAlertService(QObject *parent = nullptr);
    ~PriceAlertService() override;

    static constexpr std::chrono::milliseconds kPriceCheckInterval{3000};
    static constexpr std::chrono::milliseconds kReloadInterval{60000};
    // Notices this old or older are dropped; at most this many are kept.
    static constexpr std::chrono::minutes kNoticeLifetime{30};
    static constexpr int kMaxNotices = 20;

    void setTriggeredAlertCallback(TriggeredAlertCallback callback) { m_onAlertTriggered = std::move(callback); }
    const TriggeredAlertCallback &triggeredAlertCallback() const { return m_onAlertTriggered; }
    // Without a source no price check is made.
    void setTickerSource(TickerSource source) { m_tickerSource = std::move(source); }

    // Session. The same token again does nothing; another token clears everything first.
    void updateAlertSession(const QString &token);
    // Never fails; forgets the token, the alerts, the prices and the notices and stops the timers.
    void clearPriceAlertSession();
    const std::optional<QString> &token() const { return m_token; }
    // True while the two timers run (signed in).
    bool isMonitoring() const;

    // State read by the screens after each changed().
    const QList<PriceAlert> &alerts() const { return m_alerts; }
    int limitPerSymbol() const { return m_limitPerSymbol; }
    const QHash<QString, double> &latestPrices() const { return m_latestPrices; }
    // Newest first, at most 20; a new list replaces the old one and then its listeners are told.
    const Observable<QList<FiredAlertNotice>> &recentNotices() const { return m_recentNotices; }
    bool isBusy() const { return m_busy; }
    const std::optional<QDateTime> &cooldownUntil() const { return m_cooldownUntil; }
    bool isInFlight(qint64 id) const { return m_inFlightIds.contains(id); }

    // Loads the list with the current token and applies it; failures are logged and the old list
    // stays. An answer is applied only while the token it was asked with is still held.
    QCoro::Task<> reloadPriceAlerts();
    // One pass of the live-price check; started trigger and rearm reports outlive it.
    QCoro::Task<> checkPrices();

    // The timers' actions, named so a test can run a tick without waiting for it.
    void reloadTick();
    void priceCheckTick();

    // A view that shows a coin's price keeps the checks running; the first watch checks at once.
    void watchSymbolPrice(const QString &symbol);
    void unwatchSymbolPrice(const QString &symbol);
    int watcherCount(const QString &symbol) const;

    // The alerts of one coin (any spelling: "BTC", "BTCUSDT", "btc/usdt") in list order.
    QList<PriceAlert> alertsForSymbol(const QString &symbol) const;
    // The first enabled alert of the coin with that direction and exactly that target, other than
    // exceptId; alerts whose target does not parse are passed over.
    std::optional<PriceAlert> findDuplicateAlert(const QString &symbol, bool isUp, double price,
                                                 std::optional<qint64> exceptId = std::nullopt) const;
    // The last ticker price of the coin.
    std::optional<double> currentPrice(const QString &symbol) const;

    // Screen operations: each throws GeneralFailure("Not signed in") without a token and passes
    // backend failures on unchanged.
    QCoro::Task<> addAlert(PriceAlertFrequency frequency, bool isUp, QString symbol, QString priceText);
    QCoro::Task<> deleteAlertsForSymbol(QString symbol);
    QCoro::Task<> removeAlert(PriceAlert alert);
    QCoro::Task<> setAlertEnabled(PriceAlert alert, bool enabled);

    // Adds a notice unless the firing is 30 minutes old or older; firedAt defaults to now. A
    // notice of the same firing replaces the earlier one.
    void recordFiredNotice(const PriceAlert &alert, qint64 count, bool fromThisDevice, double price,
                           std::optional<QDateTime> firedAt = std::nullopt);

Q_SIGNALS:
    void changed();

private:
    QString requireAlertToken() const;
    // askedAt: the count of single-alert updates when the list was asked for.
    void applyAlertList(const QJsonObject &answer, quint64 askedAt);
    void detectNewTriggers();
    void replaceAlert(const QJsonObject &json);
    QCoro::Task<> triggerAlert(PriceAlert alert, double price, QString token);
    QCoro::Task<> rearmAlert(PriceAlert alert, QString token);
    bool anyEnabled() const;

    ApiClient m_api;
    TickerSource m_tickerSource;
    TriggeredAlertCallback m_onAlertTriggered;
    QSet<QString> m_notifiedKeys;
    std::optional<QString> m_token;
    QTimer *m_priceCheckTimer = nullptr;
    QTimer *m_reloadTimer = nullptr;
    QList<PriceAlert> m_alerts;
    // Single-alert updates (trigger, rearm, switch answers), counted; and each alert's last one.
    quint64 m_alertUpdates = 0;
    QHash<qint64, quint64> m_alertUpdatedAt;
    int m_limitPerSymbol = kDefaultPriceAlertLimit;
    QHash<QString, double> m_latestPrices;
    QHash<QString, int> m_watchers;
    QSet<qint64> m_inFlightIds;
    bool m_busy = false;
    std::optional<QDateTime> m_cooldownUntil;
    Observable<QList<FiredAlertNotice>> m_recentNotices;
};

// Starts the monitor for the token on the process-wide service; the same token again does nothing.
void updateAlertSession(const QString &token);

// Stops the monitor and forgets the user's alert data. Never fails; runs on every status 401
// before the session is expired.
void clearPriceAlertSession();

} // namespace vantorel
