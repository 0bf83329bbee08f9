/*
 * Describes the MACD panel: the cached result supplies DIF, DEA and the bar, macdValueRange fits
 * one vertical scale to all three, and macdReadout words their values at the readout candle. Both
 * helpers take plain values and know nothing of the cache. The series share ownership of the
 * cached result instead of copying it.
 */
#include "chart/indicators/panels/macd_panel.h"

#include <algorithm>
#include <cmath>

#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/panel_indicator_cache.h"
#include "chart/price_pane_rules.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
PanelValueRange macdValueRange(IndexRange window, const std::vector<SeriesBuffer> &series)
{
    // Zero is always inside the scale.
    double lo = 0;
    double hi = 0;
    forEachFiniteInWindow(window, series, [&](double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    });
    // As zero is always included, the ends meet only when the window has no finite value or
    // nothing but zeros. A constant 5 gives 0 to 5 and is left alone.
    if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
    // Values from -2 to 3 get a pad of 0.5 and a scale of -2.5 to 3.5. An empty window, widened to
    // -1 and 1, gets 0.2 and ends at ±1.2, the same as the fallback.
    const double pad = 0.1 * (hi - lo);
    return guardedPanelRange(lo - pad, hi + pad, PanelValueRange{-1.2, 1.2});
}

QList<ReadoutPiece> macdReadout(double dif, double dea, double bar, const QColor &rising, const QColor &falling,
                                const QColor &muted, const QColor &base)
{
    // Finiteness is tested first because NaN fails bar >= 0 and would take the falling colour. A
    // bar of exactly zero counts as rising, as it does in the histogram.
    const QColor barColour = !std::isfinite(bar) ? base : bar >= 0 ? rising : falling;
    return {ReadoutPiece{u"MACD(10,22,8)  "_s, muted, false},
            ReadoutPiece{u"DIF: "_s + panelReadoutValue(dif, true) + u"  "_s, kPanelOrange, false},
            ReadoutPiece{u"DEA: "_s + panelReadoutValue(dea, true) + u"  "_s, kPanelBlue, false},
            ReadoutPiece{u"MACD: "_s + panelReadoutValue(bar, true), barColour, false}};
}

IndicatorPanelChart describeMacdPanel(const PanelBuildInputs &in)
{
    const auto macd = cachedMacd(*in.cache, *in.rows);
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = u"macd"_s;
    chart.helpText = indicatorHelpText(chart.panelId, in.language).value_or(QString());
    const SeriesBuffer dif = sharedSeries(macd, macd->dif);
    const SeriesBuffer dea = sharedSeries(macd, macd->dea);
    const SeriesBuffer bar = sharedSeries(macd, macd->bar);
    const PanelValueRange range = macdValueRange(in.window, {dif, dea, bar});
    chart.minY = range.minY;
    chart.maxY = range.maxY;
    chart.title = u"MACD(10,22,8)"_s;
    const QColor rising = in.rising;
    const QColor falling = in.falling;
    // The colours are captured by value, so the function does not depend on the lifetime of the
    // inputs.
    chart.histograms.push_back(buildHistogramSeries(
        bar, [rising, falling](int, double v) { return v >= 0 ? rising : falling; }, in.barWidth, 0));
    chart.series = {dif, dea};
    chart.seriesColors = {kPanelOrange, kPanelBlue};
    chart.lineWidth = chartStrokeScale(in.wide);
    chart.readout = macdReadout(seriesValueAt(dif, in.readoutIndex), seriesValueAt(dea, in.readoutIndex),
                                seriesValueAt(bar, in.readoutIndex), rising, falling, in.onSurfaceVariant,
                                in.onSurface);
    chart.readoutKey = u"price-macd-hint"_s;
    chart.pointerFallback = false;
    return chart;
}

} // namespace vantorel
