#pragma once

#include "chart/indicators/candle_columns.h"

namespace vantorel {

class ChartExchangeLoads;

// The taker-flow and trade-count panels call this on every build: with either on (and not locked
// behind sign-in), outside the exchange-only chart, it queues one order-flow load for the last
// 1000 candles at most, keyed by symbol, timeframe, start, end and count, unless that key was
// asked already or a load runs. During the exchange's cool-down it asks nothing and arms the
// retry when nothing was asked yet.
void scheduleOrderFlowLoad(ChartExchangeLoads &loads, const CandleColumns &candles);

// How many candles an order-flow load covers at most.
inline constexpr int kOrderFlowMaxCandles = 1000;

} // namespace vantorel
