#pragma once

#include <cstddef>

#include <QList>

#include "chart/market/agg_trade.h"
#include "chart/market/agg_trade_window.h"

namespace vantorel {

// The back-filled trades and then the kept ones, one per id (a later one wins) plus those without
// an id, sorted by time then id (none first), of which the newest `cap` are kept.
QList<AggTrade> mergeAggTrades(const QList<AggTrade> &backfilled, const AggTradeWindow &kept, std::size_t cap);

} // namespace vantorel
