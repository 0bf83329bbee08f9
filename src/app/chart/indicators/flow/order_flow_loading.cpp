/*
 * Decides whether a panel build should start an order-flow load, and describes the candles it
 * covers. The checks run from sign-in and panel state through candle data to cool-down, and the
 * request key and loading flag in ChartExchangeLoads then keep repeated builds from queuing the
 * same work.
 */
#include "chart/indicators/flow/order_flow_loading.h"

#include <algorithm>

#include <QStringList>

#include "chart/chart_exchange_loads.h"
#include "chart/chart_order_flow_loads.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void scheduleOrderFlowLoad(ChartExchangeLoads &loads, const CandleColumns &candles)
{
    if (loads.publicLive())
        return;
    // Both panels are sign-in only; publicLive already returned.
    const QSet<QString> enabled = loads.enabledIndicators();
    if (loads.token().isEmpty() || (!enabled.contains(u"takerFlow"_s) && !enabled.contains(u"tradeCount"_s)))
        return;
    const int rows = static_cast<int>(candles.size());
    if (rows == 0)
        return;
    const QString symbol = loads.payloadSymbol();
    const QString timeframe = loads.payloadTimeframe();
    const qint64 interval = candleIntervalMs(candles);
    if (symbol.isEmpty() || timeframe.isEmpty() || interval <= 0)
        return;
    if (loads.exchangeCoolingDown()) {
        if (!loads.orderFlowRequestKey)
            loads.scheduleDerivativesRetry(false);
        return;
    }
    const int count = std::clamp(rows, 1, kOrderFlowMaxCandles);
    // The range ends on the last millisecond of the newest candle: opened at 60000 with a 60000
    // interval, it ends at 119999. With 1500 rows the start is row 500.
    const OrderFlowRequest request{
        .symbol = symbol,
        .timeframe = timeframe,
        .endMs = static_cast<qint64>(candles.openTime.back()) + interval - 1,
        .count = count,
        .startMs = static_cast<qint64>(candles.openTime[static_cast<std::size_t>(rows - count)])};
    const QString key = QStringList{symbol, timeframe, QString::number(request.startMs), QString::number(request.endMs),
                                    QString::number(count)}
                            .join(u'|');
    if (key == loads.orderFlowRequestKey || loads.orderFlowLoading)
        return;
    // Both marks are set before the load is queued, so another build before it runs returns at the
    // check above.
    loads.orderFlowRequestKey = key;
    loads.orderFlowLoading = true;
    loads.runAfterFrame([target = &loads, request] { return loadOrderFlow(target, request); });
}

} // namespace vantorel
