/*
 * Matches taker volume bars to candles by open time, turns them into per-candle series and derives
 * the vertical scales for drawing them. Both compute functions start with vectors full of NaN, one
 * slot per candle, and fill only the slots whose bar is found, so indexes stay aligned with
 * openTimes. The scale functions then treat NaN as absent. takerFlowScale has to run before
 * scaledCvd, which maps the running net with the scale it is given.
 */
#include "chart/indicators/flow/order_flow_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHash>

namespace vantorel {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The hash holds pointers into bars, so the list must outlive it unchanged. When two bars share an
// open time, the later one in the list wins.
QHash<qint64, const TakerVolumeBar *> barsByOpenTime(const QList<TakerVolumeBar> &bars)
{
    QHash<qint64, const TakerVolumeBar *> byTime;
    byTime.reserve(bars.size());
    for (const TakerVolumeBar &bar : bars)
        byTime.insert(bar.openTime, &bar);
    return byTime;
}

} // namespace

TradeCountSeries computeTradeCountSeries(const QList<TakerVolumeBar> *bars, const std::vector<double> &openTimes)
{
    const std::size_t n = openTimes.size();
    TradeCountSeries out{std::vector<double>(n, kNone), std::vector<double>(n, kNone), std::vector<double>(n, kNone),
                         std::vector<double>(n, kNone)};
    if (!bars)
        return out;
    const auto byTime = barsByOpenTime(*bars);
    for (std::size_t i = 0; i < n; ++i) {
        const TakerVolumeBar *bar = byTime.value(static_cast<qint64>(openTimes[i]), nullptr);
        if (!bar || bar->trades <= 0)
            continue;
        const double trades = static_cast<double>(bar->trades);
        const double buy = bar->takerBuyQuoteVolume;
        const double sell = bar->takerSellQuoteVolume;
        out.tradeCounts[i] = trades;
        // With no volume on either side the share stays NaN instead of dividing 0 by 0.
        if (buy + sell > 0)
            out.takerBuyShare[i] = buy / (buy + sell);
        // A tie counts as buy-led, so each counted candle fills exactly one of the two vectors.
        if (buy >= sell)
            out.buyLedTrades[i] = trades;
        else
            out.sellLedTrades[i] = trades;
    }
    return out;
}

TakerFlowSeries computeTakerFlowSeries(const QList<TakerVolumeBar> *bars, const std::vector<double> &openTimes)
{
    const std::size_t n = openTimes.size();
    TakerFlowSeries out{std::vector<double>(n, kNone), std::vector<double>(n, kNone), std::vector<double>(n, kNone)};
    if (!bars)
        return out;
    const auto byTime = barsByOpenTime(*bars);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TakerVolumeBar *bar = byTime.value(static_cast<qint64>(openTimes[i]), nullptr);
        if (!bar)
            continue;
        out.buyVolume[i] = bar->takerBuyQuoteVolume;
        out.sellVolume[i] = -bar->takerSellQuoteVolume;
        // The sell side is already negative here: buying 30 and selling 10 adds 20.
        sum += out.buyVolume[i] + out.sellVolume[i];
        out.cvd[i] = sum;
    }
    return out;
}

TakerFlowScale takerFlowScale(IndexRange window, const TakerFlowSeries &series)
{
    const int n = static_cast<int>(series.cvd.size());
    const int first = std::max(window.first, 0);
    const int last = std::min(window.last, n - 1);
    double f = 0;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (int i = first; i <= last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        for (const double v : {series.buyVolume[at], series.sellVolume[at]}) {
            if (std::isfinite(v))
                f = std::max(f, std::abs(v));
        }
        const double c = series.cvd[at];
        if (std::isfinite(c)) {
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
    }
    TakerFlowScale scale;
    scale.f = 1.1 * (f > 0 ? f : 1.0);
    // lo stays above hi when the window holds no finite CVD; centre and half then keep their 0.
    if (lo <= hi) {
        scale.centre = (hi + lo) / 2;
        scale.half = (hi - lo) / 2;
    }
    // Sums and differences of huge finite values can still overflow to infinity.
    if (!std::isfinite(scale.centre) || !std::isfinite(scale.half)) {
        scale.centre = 0;
        scale.half = 0;
    }
    return scale;
}

std::vector<double> scaledCvd(const TakerFlowSeries &series, const TakerFlowScale &scale)
{
    std::vector<double> out(series.cvd.size(), kNone);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double c = series.cvd[i];
        if (std::isnan(c))
            continue;
        // With CVD from 100 to 300 in the window and f = 110, centre is 200 and half 100, so 300
        // maps to 99 and 100 to -99. Candles outside the window may land beyond that band.
        out[i] = scale.half > 0 ? (c - scale.centre) / scale.half * scale.f * 0.9 : 0.0;
    }
    return out;
}

double tradeCountTop(IndexRange window, const TradeCountSeries &series)
{
    const int n = static_cast<int>(series.tradeCounts.size());
    double m = 0;
    for (int i = std::max(window.first, 0); i <= std::min(window.last, n - 1); ++i) {
        const double v = series.tradeCounts[static_cast<std::size_t>(i)];
        if (std::isfinite(v))
            m = std::max(m, v);
    }
    return 1.1 * (m > 0 ? m : 1.0);
}

} // namespace vantorel
