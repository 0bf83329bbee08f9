/*
 * Decides whether the derivatives panels' data must be asked for again, and queues the load if so.
 * The three schedulers share one course: stop if the data is not wanted or no request can be
 * formed, build a key, and stop if the key is unchanged or a load of that kind is running.
 * Otherwise they store the key and raise the loading flag in the shared ChartExchangeLoads before
 * queueing, so a second call made before the task runs finds both and returns. The clock bucket in
 * the key lets an unchanged chart ask again later.
 */
#include "chart/indicators/derivatives_loading.h"

#include <algorithm>
#include <optional>

#include <QStringList>

#include "chart/chart_derivatives_loads.h"
#include "chart/chart_exchange_loads.h"
#include "chart/indicators/derivatives_series.h"
#include "foundation/clock.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

QString flagText(bool on)
{
    return on ? u"true"_s : u"false"_s;
}

// What every load key starts from: the payload's symbol and timeframe and the candle window.
struct ChartWindow
{
    QString symbol;
    QString timeframe;
    qint64 interval = 0;
    qint64 firstOpen = 0;
    qint64 lastOpen = 0;
};

std::optional<ChartWindow> chartWindowOf(const ChartExchangeLoads &loads, const CandleColumns &candles)
{
    // Fills the first three fields in declaration order; the open times stay 0 until the check
    // below has passed.
    ChartWindow window{loads.payloadSymbol(), loads.payloadTimeframe(), candleIntervalMs(candles)};
    if (window.symbol.isEmpty() || window.timeframe.isEmpty() || window.interval <= 0)
        return std::nullopt;
    // front() and back() need at least one candle, so this relies on candleIntervalMs giving no
    // positive interval for empty columns.
    window.firstOpen = static_cast<qint64>(candles.openTime.front());
    window.lastOpen = static_cast<qint64>(candles.openTime.back());
    return window;
}

} // namespace

void scheduleRatioAndBasisLoad(ChartExchangeLoads &loads, const CandleColumns &candles)
{
    const QSet<QString> enabled = loads.enabledIndicators();
    const bool lsrOn = enabled.contains(u"lsr"_s);
    const bool basisOn = enabled.contains(u"basis"_s);
    if (!lsrOn && !basisOn)
        return;
    const std::optional<ChartWindow> window = chartWindowOf(loads, candles);
    if (!window)
        return;
    if (loads.exchangeCoolingDown()) {
        // No key is stored on this path, so the same window can still be asked for once the
        // cool-down is over.
        if (!loads.marketStatsRequestKey)
            loads.scheduleDerivativesRetry(true);
        return;
    }
    // Both bounds are candle closes, not opens: hourly candles opening from 10:00 to 14:00 ask for
    // 11:00 to 15:00.
    RatioBasisRequest request{.symbol = window->symbol,
                              .timeframe = window->timeframe,
                              .period = ratioPeriodForTimeframe(window->timeframe),
                              .endMs = window->lastOpen + window->interval,
                              .startMs = window->firstOpen + window->interval,
                              .wantRatios = lsrOn,
                              .wantBasis = basisOn};
    const QString key = QStringList{window->symbol,
                                    window->timeframe,
                                    QString::number(request.startMs),
                                    QString::number(request.endMs),
                                    QString::number(Clock::nowEpochMs() / kDerivativesLoadBucketMs),
                                    flagText(lsrOn),
                                    flagText(basisOn)}
                            .join(u'|');
    // A running load also holds back a different key. That key is not stored, so a later call
    // picks up the changed window once the flag is down.
    if (key == loads.marketStatsRequestKey || loads.marketStatsLoading)
        return;
    loads.marketStatsRequestKey = key;
    loads.marketStatsLoading = true;
    // The request is copied because it is a local, while loads is kept by address and must outlive
    // the queued task.
    loads.runAfterFrame([target = &loads, request] { return loadRatioAndBasis(target, request); });
}

void scheduleDerivativesLoad(ChartExchangeLoads &loads, const CandleColumns &candles)
{
    const QSet<QString> enabled = loads.enabledIndicators();
    if (!enabled.contains(u"oi"_s) && !enabled.contains(u"fr"_s))
        return;
    const std::optional<ChartWindow> window = chartWindowOf(loads, candles);
    if (!window)
        return;
    const QString symbol = window->symbol;
    const QString timeframe = window->timeframe;
    const qint64 toMs = window->lastOpen + window->interval;
    // The later bound wins. With 2,000 evenly spaced candles the first close lies 1,998 intervals
    // before the last open, so the limit of 1,399 applies; with 500 candles the first close does.
    const qint64 fromMs = std::max(window->firstOpen + window->interval,
                                   window->lastOpen - kBackendHistoryIntervals * window->interval);
    const QString key = QStringList{symbol, timeframe, QString::number(fromMs), QString::number(toMs),
                                    QString::number(Clock::nowEpochMs() / kDerivativesLoadBucketMs)}
                            .join(u'|');
    if (key == loads.derivativesRequestKey || loads.derivativesLoading)
        return;
    loads.derivativesRequestKey = key;
    loads.derivativesLoading = true;
    loads.runAfterFrame([target = &loads, symbol, timeframe, fromMs, toMs] {
        return loadPriceDerivatives(target, symbol, timeframe, fromMs, toMs);
    });
}

void schedulePremiumIndexLoad(ChartExchangeLoads &loads)
{
    if (loads.publicLive())
        return;
    const QString symbol = loads.payloadSymbol();
    if (symbol.isEmpty() || loads.exchangeCoolingDown())
        return;
    // The timeframe is not part of this key, so switching it within the same minute does not ask
    // again.
    const QString key = symbol + u'|' + QString::number(Clock::nowEpochMs() / kPremiumIndexBucketMs);
    if (key == loads.premiumIndexRequestKey || loads.premiumIndexLoading)
        return;
    loads.premiumIndexRequestKey = key;
    loads.premiumIndexLoading = true;
    loads.runAfterFrame([target = &loads, symbol] { return loadPremiumIndex(target, symbol); });
}

} // namespace vantorel
