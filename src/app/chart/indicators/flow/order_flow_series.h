#pragma once

#include <vector>

#include <QList>

#include "chart/base/chart_units.h"
#include "chart/market/exchange_market_records.h"

namespace vantorel {

// Per candle, from the merged spot and futures bars of the chart; NaN where a candle has none.
// The count is the futures count; a bar of 0 trades counts as none.
struct TradeCountSeries
{
    std::vector<double> takerBuyShare;
    std::vector<double> buyLedTrades;
    std::vector<double> tradeCounts;
    std::vector<double> sellLedTrades;
};

// The taker volumes of each candle's bar, the sell side negative, and their running net (CVD),
// which a candle without a bar leaves unchanged for the next.
struct TakerFlowSeries
{
    std::vector<double> buyVolume;
    std::vector<double> sellVolume;
    std::vector<double> cvd;
};

// bars: the chart's own bars (of its symbol and timeframe), none otherwise.
TradeCountSeries computeTradeCountSeries(const QList<TakerVolumeBar> *bars, const std::vector<double> &openTimes);
TakerFlowSeries computeTakerFlowSeries(const QList<TakerVolumeBar> *bars, const std::vector<double> &openTimes);

// The taker-flow panel's bar scale f over the window (the largest |buy| or |sell|, 1 when none,
// then 10 % more) and the CVD's centre and half span there. A value that is not finite counts as
// none, so a bad bar can never make the scale NaN.
struct TakerFlowScale
{
    double f = 1.1;
    double centre = 0;
    double half = 0;
    bool operator==(const TakerFlowScale &) const = default;
};
TakerFlowScale takerFlowScale(IndexRange window, const TakerFlowSeries &series);
// The CVD of every candle on the bar scale: 90 % of f over the visible span, 0 when that span is
// flat or empty; NaN where there is no CVD.
std::vector<double> scaledCvd(const TakerFlowSeries &series, const TakerFlowScale &scale);

// The trade-count scale over the window: 0 .. 1.1 × the largest count, 0 .. 1.1 without one.
double tradeCountTop(IndexRange window, const TradeCountSeries &series);

} // namespace vantorel
