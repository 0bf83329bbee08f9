#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QList>

#include "chart/base/chart_units.h"
#include "chart/market/liquidation_event.h"
#include "chart/market/minute_flow_buckets.h"

namespace vantorel {

// The order flow this device records from the live streams, per candle. NaN marks a candle that
// was not recorded; a recorded candle without trades or events holds zeros. Down sides are stored
// negative.
struct LargeTradesSeries
{
    std::vector<double> buyNotional;
    std::vector<double> largeTradeCount;
    std::vector<double> sellNotional;
    std::optional<int> thresholdClass;
};

struct LiquidationsSeries
{
    std::vector<double> eventCount;
    std::vector<double> longLiquidations;
    std::vector<double> shortLiquidations;
    std::optional<int> firstRecordedIndex;
};

// What the chart keeps of one followed liquidation stream.
struct LiquidationRecordingView
{
    qint64 startedAt = 0;
    const QList<LiquidationEvent> *events = nullptr;
    const QList<std::pair<qint64, qint64>> *gaps = nullptr;
};

// The size class at which 95 % of every recorded trade (by count) is reached; none without trades.
std::optional<int> largeTradeThresholdClass(const MinuteFlowBuckets &buckets);
// The lower edge of a size class in the quote currency: 10^(class / 16).
double sizeClassThreshold(int sizeClass);

// Candles by open time (oldest first) and their length in ms.
LargeTradesSeries computeLargeTradesSeries(const MinuteFlowBuckets *buckets, const std::vector<double> &openTimes,
                                           qint64 intervalMs);
LiquidationsSeries computeLiquidationsSeries(const std::optional<LiquidationRecordingView> &recording,
                                             const std::vector<double> &openTimes, qint64 intervalMs);

// The symmetric scale of both panels over the window: ±1.1 × the largest up value or negated down
// value. A value that is not finite counts as not recorded, so one bad value cannot turn the scale
// into NaN; nothing recorded gives ±1.
double recordedFlowTop(IndexRange window, const std::vector<double> &up, const std::vector<double> &down);

// The value labels of a scale of ±top: at every half on a wide window; on a narrow one, where the
// plot is too short for five labels, at the ends and zero only.
inline double symmetricAxisInterval(double top, bool wide)
{
    return wide ? top / 2 : top;
}

} // namespace vantorel
