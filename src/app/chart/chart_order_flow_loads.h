#pragma once

#include <optional>

#include <QCoroTask>
#include <QList>
#include <QString>

#include "chart/market/exchange_market_records.h"

namespace vantorel {

class ChartExchangeLoads;

// What an order-flow load asks both markets for.
struct OrderFlowRequest
{
    QString symbol;
    QString timeframe;
    qint64 endMs = 0;
    int count = 0;
    qint64 startMs = 0;
};

// Spot and futures bars summed per open time, oldest first: both markets' taker volumes, the
// futures' trade count only. A list that is none counts as empty.
QList<TakerVolumeBar> mergeTakerVolumes(const std::optional<QList<TakerVolumeBar>> &spot,
                                        const std::optional<QList<TakerVolumeBar>> &futures);

// The load the taker-flow and trade-count panels queue: both markets at once, then the merged
// rows stored for the symbol and timeframe. No futures bars keep the rows the chart already has
// for them and arm the retry; no spot bars mark the rows futures-only and arm it too. A coin the
// spot market does not list answers an empty spot list (the client's rule), which is complete,
// not missing. A rate limit only sets the cool-down. Clears the loading flag on every path.
QCoro::Task<> loadOrderFlow(ChartExchangeLoads *loads, OrderFlowRequest request);

} // namespace vantorel
