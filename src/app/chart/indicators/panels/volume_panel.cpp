/*
 * Builds the volume panel: one bar per candle, two moving averages drawn over the bars, and a
 * readout of all three at the readout index. The volumes and averages come through the result
 * cache, then volumeTop() and volumeRange() turn the visible part of them into the axis range. The
 * candles' open and close serve only to colour the bars.
 */
#include "chart/indicators/panels/volume_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/panel_indicators.h"
#include "foundation/values/compact_number.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
std::array<SeriesBuffer, 2> volumeAverages(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    const auto volume = inputSeries(cache, candles, CandleField::Volume);
    // Both averages come from one pass; the second key takes what the first computed.
    std::optional<IndicatorLine> pending;
    const auto ma5 = cache.cachedIndicator<IndicatorLine>(u"volume-ma5"_s, [&] {
        std::array<IndicatorLine, 2> both = computeVolumeAverages(*volume);
        pending = std::move(both[1]);
        return std::move(both[0]);
    });
    const auto ma10 = cache.cachedIndicator<IndicatorLine>(u"volume-ma10"_s, [&] {
        // The fallback covers the case where the 5-candle average was already cached: its callback
        // did not run, pending is empty, and the 10-candle average is computed by itself.
        return pending ? std::move(*pending) : computeSma(*volume, 10);
    });
    return {SeriesBuffer(ma5), SeriesBuffer(ma10)};
}

double volumeTop(IndexRange window, const std::vector<SeriesBuffer> &series)
{
    // Starting from 0 means that a window without finite values gives 0, which volumeRange() turns
    // into a range of 0 to 1.
    double top = 0;
    forEachFiniteInWindow(window, series, [&](double v) { top = std::max(top, v); });
    return top;
}

PanelValueRange volumeRange(double top)
{
    // Leaves a tenth of the top free above the tallest bar: a top of 200 gives 0 to 220. A top of
    // 0 is replaced by 1 so that the range keeps a height.
    return guardedPanelRange(0, top != 0 ? 1.1 * top : 1.0, PanelValueRange{0, 1});
}

// The colours of the two averages are the same constants as those of their lines in
// describeVolumePanel(), so change them together. The trailing spaces separate the pieces.
QList<ReadoutPiece> volumeReadout(double volume, double ma5, double ma10, const QColor &muted, const QColor &base)
{
    return {ReadoutPiece{u"VOLUME  "_s, muted, false},
            ReadoutPiece{u"Vol: "_s + panelReadoutValue(volume, true) + u"  "_s, base, false},
            ReadoutPiece{u"MA(5): "_s + panelReadoutValue(ma5, true) + u"  "_s, kPanelOrange, false},
            ReadoutPiece{u"MA(10): "_s + panelReadoutValue(ma10, true), kPanelBlue, false}};
}

IndicatorPanelChart describeVolumePanel(const PanelBuildInputs &in)
{
    const SeriesBuffer volume = inputSeries(*in.cache, *in.rows, CandleField::Volume);
    const SeriesBuffer open = inputSeries(*in.cache, *in.rows, CandleField::Open);
    const SeriesBuffer close = inputSeries(*in.cache, *in.rows, CandleField::Close);
    const auto [ma5, ma10] = volumeAverages(*in.cache, *in.rows);
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = u"volume"_s;
    chart.helpText = indicatorHelpText(chart.panelId, in.language).value_or(QString());
    // The averages count too, because they reach back to candles before the window. After volumes
    // of 1000, 10, 10, 10 and 10 the 5-candle average is 208, far above the bars if only the last
    // two candles are visible.
    const PanelValueRange range = volumeRange(volumeTop(in.window, {volume, ma5, ma10}));
    chart.minY = range.minY;
    chart.maxY = range.maxY;
    chart.title = u"VOLUME"_s;
    const QColor rising = in.rising;
    const QColor falling = in.falling;
    // A candle that closes where it opened counts as rising. The callback captures the open and
    // close buffers by value, so it has its own handles to them rather than references to these
    // locals.
    chart.histograms.push_back(buildHistogramSeries(
        volume,
        [open, close, rising, falling](int i, double) {
            return seriesValueAt(close, i) >= seriesValueAt(open, i) ? rising : falling;
        },
        in.barWidth, 0));
    chart.series = {ma5, ma10};
    chart.seriesColors = {kPanelOrange, kPanelBlue};
    chart.pointerFormatter = [](double value) { return formatCompactNumber(value); };
    chart.readout = volumeReadout(seriesValueAt(volume, in.readoutIndex), seriesValueAt(ma5, in.readoutIndex),
                                  seriesValueAt(ma10, in.readoutIndex), in.onSurfaceVariant, in.onSurface);
    chart.readoutKey = u"price-volume-hint"_s;
    chart.pointerFallback = false;
    return chart;
}

} // namespace vantorel
