#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "chart/market/exchange_market_client.h"
#include "chart/market/exchange_market_records.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "chart/market/reconnect_backoff.h"
#include "foundation/clock.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class LiveRefreshCooldown;

// The ratio and basis history of the last ratio-and-basis load, for the symbol and timeframe in
// forKey ("BTC/USDT|1h").
struct MarketStats
{
    QString forKey;
    std::optional<LongShortRatioSet> ratios;
    std::optional<RatioHistory> basis;
};

// The exchange's live estimate of the next funding, for the chart symbol it was asked for.
struct ChartPremiumIndex
{
    QString symbol;
    qint64 nextFundingTime = 0; // epoch ms
    double lastFundingRate = 0; // a fraction: 0.0001 is 0.01 %
};

// What an exchange request ended with: its records, a rate limit (the cool-down is already set)
// or another failure.
template<class T>
struct ExchangeOutcome
{
    std::optional<T> value;
    bool rateLimited = false;
    bool failed = false;
};

// The chart's market-data loads that do not come with the candles (ratios and basis, the premium
// index, open interest and funding, order flow): their results, request keys and in-flight flags,
// the one exchange cool-down they share with the candle refresh, and the one retry timer. Loads
// are queued after the frame, one per kind; each checks after every wait that the chart is still
// attached, and applies its result tagged with the symbol and timeframe it was asked for.
class ChartExchangeLoads final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartExchangeLoads)
public:
    struct Hooks
    {
        std::function<bool()> attached;
        std::function<void()> redraw;
        // Drops one entry of the chart's indicator result cache.
        std::function<void(const QString &key)> dropResult;
        // Runs work after the next frame; none runs it on the next event-loop turn.
        std::function<void(std::function<void()>)> afterFrame;
        std::function<ExchangeMarketClient &()> exchange;
        // Shared with the candle refresh; none keeps a cool-down of its own.
        LiveRefreshCooldown *cooldown = nullptr;
        ApiClient api;
        // The signed-in user's bearer token, empty when signed out.
        std::function<QString()> token;
        // The candle payload's "symbol" and "timeframe", empty without a payload.
        std::function<QString()> payloadSymbol;
        std::function<QString()> payloadTimeframe;
        std::function<QSet<QString>()> enabledIndicators;
        bool publicLive = false;
        // Uniform in [0, 1), for the retry's jitter; none is the system's.
        ReconnectBackoff::RandomSource random;
    };

    explicit ChartExchangeLoads(Hooks hooks, QObject *parent = nullptr);
    ~ChartExchangeLoads() override;

    // Ratios and basis.
    std::optional<MarketStats> marketStats;
    bool ratioUnavailable = false;
    bool basisUnavailable = false;
    bool marketStatsLoading = false;
    std::optional<QString> marketStatsRequestKey;
    // The premium index.
    std::optional<ChartPremiumIndex> premiumIndex;
    bool premiumIndexLoading = false;
    std::optional<QString> premiumIndexRequestKey;
    // The backend's open interest and funding: its answer with "_for" added.
    std::optional<QJsonObject> derivativesData;
    bool derivativesLoading = false;
    std::optional<QString> derivativesRequestKey;
    // Order flow: spot and futures taker volumes summed per open time.
    std::optional<QList<TakerVolumeBar>> orderFlowRows;
    std::optional<QString> orderFlowSymbol;
    bool orderFlowUnavailable = false;
    // The spot part of the last order-flow load was missing: the volumes are futures only.
    bool orderFlowSpotMissing = false;
    bool orderFlowLoading = false;
    std::optional<QString> orderFlowRequestKey;
    // Retry bookkeeping: base 15 s, at most 120 s.
    ReconnectBackoff exchangeRetryBackoff;
    bool marketStatsRetryPending = false;
    bool orderFlowRetryPending = false;
    QTimer exchangeRetryTimer;

    // The shared cool-down: no exchange request of the chart starts before it.
    std::optional<QDateTime> exchangeCooldownUntil() const;
    bool exchangeCoolingDown() const;
    void recordExchangeRateLimit(const ExchangeRateLimitError &limit);

    // Arms the one retry for the ratio-and-basis load (true) or the order-flow load (false);
    // a retry already armed only takes the kind on.
    void scheduleDerivativesRetry(bool forMarketStats);
    // The retry timer's action: clears the pending kinds' request keys and redraws, so the next
    // build asks again.
    void onExchangeRetryTimer();

    // Queues one load to run after the current frame; it starts only while the chart is attached.
    void runAfterFrame(std::function<QCoro::Task<>()> load);
    // Applies a result with a redraw while the chart is attached, dropping the cache entries
    // computed from the old one; false when detached (nothing changed).
    bool applyWithRedraw(const std::function<void()> &change, const QStringList &droppedResults);

    // Runs one exchange request: a rate limit sets the cool-down, any other exception reads as
    // a failure.
    template<class T>
    QCoro::Task<ExchangeOutcome<T>> guardedExchange(QCoro::Task<std::optional<T>> request)
    {
        QPointer self(this);
        ExchangeOutcome<T> outcome;
        try {
            outcome.value = co_await std::move(request);
        } catch (const ExchangeRateLimitError &limit) {
            outcome.rateLimited = true;
            if (self)
                self->recordExchangeRateLimit(limit);
        } catch (const std::exception &) {
            outcome.failed = true;
        }
        co_return outcome;
    }

    bool attached() const;
    void redraw();
    QString token() const;
    QString payloadSymbol() const;
    QString payloadTimeframe() const;
    QSet<QString> enabledIndicators() const;
    bool publicLive() const { return m_hooks.publicLive; }
    const ApiClient &api() const { return m_hooks.api; }
    ExchangeMarketClient &exchange() const;

    // The tag of a result: symbol + "|" + timeframe.
    static QString forKey(const QString &symbol, const QString &timeframe);

    static constexpr std::chrono::seconds kRetryBase{15};
    static constexpr std::chrono::seconds kRetryMax{120};

private:
    Hooks m_hooks;
    std::unique_ptr<LiveRefreshCooldown> m_ownCooldown;
};

} // namespace vantorel
