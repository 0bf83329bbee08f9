#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "chart/indicators/flow/cvd_divergences.h"
#include "chart/indicators/flow/order_flow_series.h"
#include "chart/indicators/flow/recorded_flow_series.h"
#include "foundation/settings/app_language.h"

namespace vantorel {

// The readout texts of the order-flow panels at the readout candle r. timestampAt gives a candle's
// "timestamp" text.

// "Trades 1.23K · Taker buy 52%", or "Trade Count: No data".
QString tradeCountReadout(const TradeCountSeries &series, int r, AppLanguage language);

// "Taker Flow  Buy 1.50K · Sell 2.00K · Net -500.00", or "Taker Flow: No data".
QString takerFlowTitle(const TakerFlowSeries &series, int r, AppLanguage language);
// " · CVD " and the CVD at r, or nothing.
QString takerFlowSuffix(const TakerFlowSeries &series, int r, AppLanguage language);
// The divergence status line: the divergence at r, else how many were found, else (no CVD at all)
// a single blank.
QString divergenceStatus(const std::vector<CvdDivergence> &divergences, const TakerFlowSeries &series, int r,
                         const std::function<QString(int)> &timestampAt, AppLanguage language);

struct LargeTradesFeedState
{
    bool hasFeed = false;
    bool streamError = false;
    std::optional<qint64> coverageStart;
};
QString largeTradesReadout(const LargeTradesSeries &series, int r, const LargeTradesFeedState &feed,
                           AppLanguage language);
// " · Large ≥ $17.78" and, once a candle is recorded, " · since 12-14 10:15".
QString largeTradesSuffix(const LargeTradesSeries &series, const LargeTradesFeedState &feed,
                          const std::function<QString(int)> &timestampAt, AppLanguage language);

QString liquidationsReadout(const LiquidationsSeries &series, int r, bool streamUnavailable, AppLanguage language);
QString liquidationsSuffix(const LiquidationsSeries &series, const std::function<QString(int)> &timestampAt,
                           AppLanguage language);

} // namespace vantorel
