#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QList>
#include <QString>

#include "chart/indicators/flow/cvd_divergences.h"
#include "chart/indicators/flow/recorded_flow_series.h"
#include "chart/market/exchange_market_records.h"
#include "chart/market/minute_flow_buckets.h"

namespace vantorel {

// The divergence search over highs, lows, CVD and ATR; tests count its calls.
using DivergenceSearch = std::function<std::vector<CvdDivergence>(
    const std::vector<double> &, const std::vector<double> &, const std::vector<double> &, const std::vector<double> &)>;

// What the order-flow panels read of the chart state, gathered once per panel build.
struct OrderFlowPanelData
{
    // The merged exchange bars when they belong to the chart's symbol and timeframe, else none.
    const QList<TakerVolumeBar> *bars = nullptr;
    // The last load got no futures bars, or failed.
    bool unavailable = false;
    // The last load got no spot bars: the volumes are the futures' alone.
    bool spotMissing = false;

    // The aggregate-trade feed of the chart's coin, when one is attached.
    bool hasTradeFeed = false;
    const MinuteFlowBuckets *buckets = nullptr;
    bool tradeStreamError = false;
    bool tradeBackfillFailed = false;

    // The recording of the followed liquidation stream, when there is one.
    std::optional<LiquidationRecordingView> liquidations;
    bool liquidationStreamUnavailable = false;

    // Divergences are searched only for staff with the switch on.
    bool staff = false;
    bool divergencesOn = false;
    DivergenceSearch searchDivergences;

    std::function<QString(int index)> timestampAt;
};

} // namespace vantorel
