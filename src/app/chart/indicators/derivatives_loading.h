#pragma once

#include "chart/indicators/candle_columns.h"

namespace vantorel {

class ChartExchangeLoads;

// The derivatives panels call these on every build. Each compares a load key (symbol, timeframe,
// candle window and the current 5-minute bucket, the minute for the premium index) with the last
// one and queues one load after the frame when it differs and none of that kind runs.

// "lsr" and "basis": the exchange's ratio and basis history; skipped during the exchange's
// cool-down, which arms the retry when nothing was asked yet.
void scheduleRatioAndBasisLoad(ChartExchangeLoads &loads, const CandleColumns &candles);
// "fr" and "oi": the backend's open interest and funding, at most 1,399 intervals back.
void scheduleDerivativesLoad(ChartExchangeLoads &loads, const CandleColumns &candles);
// "fr": the exchange's estimate of the next funding; never on the exchange-only chart.
void schedulePremiumIndexLoad(ChartExchangeLoads &loads);

} // namespace vantorel
