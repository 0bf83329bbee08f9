/*
 * Loads taker volumes from the spot and futures markets and stores them as one list of bars for
 * the order-flow panels. loadOrderFlow() starts both requests, waits for both, and then decides
 * from the pair of outcomes whether to store, keep or mark the rows. mergeTakerVolumes() does the
 * summing and touches no shared state.
 */
#include "chart/chart_order_flow_loads.h"

#include <map>

#include <QPointer>
#include <QScopeGuard>

#include "chart/chart_exchange_loads.h"
#include "chart/market/exchange_market_client.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Computed from the rows: dropped whenever they are replaced.
const QStringList kOrderFlowResults{u"taker-flow"_s, u"taker-divergences"_s, u"trade-count"_s};

} // namespace

QList<TakerVolumeBar> mergeTakerVolumes(const std::optional<QList<TakerVolumeBar>> &spot,
                                        const std::optional<QList<TakerVolumeBar>> &futures)
{
    // The ordered map gives the oldest-first order without a sort, and a bar found in just one
    // market still gets its row.
    std::map<qint64, TakerVolumeBar> byTime;
    const auto add = [&byTime](const std::optional<QList<TakerVolumeBar>> &bars, bool countTrades) {
        if (!bars)
            return;
        for (const TakerVolumeBar &bar : *bars) {
            TakerVolumeBar &merged = byTime.try_emplace(bar.openTime, TakerVolumeBar{.openTime = bar.openTime}).first->second;
            merged.takerBuyQuoteVolume += bar.takerBuyQuoteVolume;
            merged.takerSellQuoteVolume += bar.takerSellQuoteVolume;
            if (countTrades)
                merged.trades += bar.trades;
        }
    };
    // For one open time, spot with 100 bought in 40 trades and futures with 300 bought in 90
    // trades give 400 bought and 90 trades.
    add(spot, false);
    add(futures, true);
    QList<TakerVolumeBar> rows;
    rows.reserve(static_cast<qsizetype>(byTime.size()));
    for (const auto &[time, bar] : byTime)
        rows.append(bar);
    return rows;
}

QCoro::Task<> loadOrderFlow(ChartExchangeLoads *loads, OrderFlowRequest request)
{
    // The loads object can be destroyed while the coroutine is suspended, so it is reached through
    // this pointer after the awaits.
    QPointer self(loads);
    ExchangeMarketClient &client = loads->exchange();
    // Both start before either is awaited.
    QCoro::Task<ExchangeOutcome<QList<TakerVolumeBar>>> spotTask = loads->guardedExchange(client.fetchSpotKlineTakerVolumes(
        request.symbol, request.timeframe, request.endMs, request.count, request.startMs));
    QCoro::Task<ExchangeOutcome<QList<TakerVolumeBar>>> futuresTask = loads->guardedExchange(
        client.fetchFuturesTakerVolumes(request.symbol, request.timeframe, request.endMs, request.count, request.startMs));
    const ExchangeOutcome<QList<TakerVolumeBar>> spot = co_await std::move(spotTask);
    const ExchangeOutcome<QList<TakerVolumeBar>> futures = co_await std::move(futuresTask);
    if (!self)
        co_return;
    // Covers the early returns below, so that a detached chart or a rate limit does not leave the
    // flag set and block later loads.
    const auto done = qScopeGuard([self] {
        if (self)
            self->orderFlowLoading = false;
    });
    if (!self->attached())
        co_return;
    // The cool-down is set: nothing is stored and no retry is armed.
    if (spot.rateLimited || futures.rateLimited)
        co_return;
    if (spot.failed || futures.failed) {
        // Cleared before the redraw for the same reason as on the success path below.
        self->orderFlowLoading = false;
        self->applyWithRedraw([&] { self->orderFlowUnavailable = true; }, {});
        co_return;
    }
    // The redraw below builds the panels at once: a range that changed meanwhile is asked then.
    self->orderFlowLoading = false;
    const bool futuresMissing = !futures.value;
    const bool spotMissing = !spot.value;
    const QString forKey = ChartExchangeLoads::forKey(request.symbol, request.timeframe);
    self->applyWithRedraw(
        [&] {
            // Set even when the older rows are kept. With no rows for this chart yet, the spot
            // bars are stored alone and their trade counts stay 0.
            self->orderFlowUnavailable = futuresMissing;
            // Missing futures never replace complete rows of the same chart, but fill one that has none.
            if (futuresMissing && self->orderFlowSymbol == forKey)
                return;
            self->orderFlowRows = mergeTakerVolumes(spot.value, futures.value);
            self->orderFlowSymbol = forKey;
            self->orderFlowSpotMissing = spotMissing;
        },
        kOrderFlowResults);
    // One retry is armed whether one market or both gave no list.
    if (futuresMissing || spotMissing)
        self->scheduleDerivativesRetry(false);
}

} // namespace vantorel
