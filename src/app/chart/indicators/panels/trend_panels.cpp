/*
 * Describes the DMI, OBV, BRAR and AO panels from indicator results held in the cache. Each
 * function fetches its result, begins a chart with started(), attaches the lines or bars and then
 * sets the value range for the visible window with useRange(). The range is computed from the
 * attached series, so these must be in place first. Series, colours and labels are parallel lists
 * and must keep the same order.
 */
#include "chart/indicators/panels/panel_build_inputs.h"

#include <cmath>

#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/panel_frame_texts.h"
#include "chart/indicators/panel_indicator_cache.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Sets only what does not depend on the values; the caller still has to supply series, colours and
// range. An id without a help text gets an empty string.
IndicatorPanelChart started(const PanelBuildInputs &in, const QString &id, const QString &title)
{
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = id;
    chart.title = title;
    chart.helpText = indicatorHelpText(id, in.language).value_or(QString());
    return chart;
}

void useRange(IndicatorPanelChart &chart, const PanelValueRange &range)
{
    chart.minY = range.minY;
    chart.maxY = range.maxY;
}

} // namespace

IndicatorPanelChart describeDmiPanel(const PanelBuildInputs &in)
{
    const auto dmi = cachedDmi(*in.cache, *in.rows);
    IndicatorPanelChart chart = started(in, u"dmi"_s, u"DMI(14,14)"_s);
    // The three lines are members of one cached result, so each buffer is given dmi as well, to
    // share ownership of the whole result instead of copying a line.
    chart.series = {sharedSeries(dmi, dmi->plusDi), sharedSeries(dmi, dmi->minusDi), sharedSeries(dmi, dmi->adx)};
    chart.seriesColors = {in.rising, in.falling, kPanelOrange};
    chart.seriesLabels = {u"+DI"_s, u"-DI"_s, u"ADX"_s};
    PanelValueRange range = panelValueRange(in.window, chart.series);
    // Extends the range down to zero but never raises it: a minimum of 12 becomes 0, and a minimum
    // already at or below 0 stays.
    range.minY = std::min(range.minY, 0.0);
    useRange(chart, range);
    chart.referenceLevels = {25};
    return chart;
}

IndicatorPanelChart describeObvPanel(const PanelBuildInputs &in)
{
    const auto obv = cachedObv(*in.cache, *in.rows);
    const auto maObv = cachedMaObv(*in.cache, *in.rows);
    IndicatorPanelChart chart = started(in, u"obv"_s, u"OBV(30)"_s);
    // Unlike the DMI lines, these are two separate cache results, so each buffer holds its own.
    chart.series = {SeriesBuffer(obv), SeriesBuffer(maObv)};
    chart.seriesColors = {in.rising, kPanelOrange};
    chart.seriesLabels = {u"OBV"_s, u"MAOBV"_s};
    useRange(chart, panelValueRange(in.window, chart.series));
    chart.compactReadout = true;
    chart.lineWidth = in.wide ? 2.2 : 1.4;
    return chart;
}

IndicatorPanelChart describeBrarPanel(const PanelBuildInputs &in)
{
    const auto brar = cachedBrar(*in.cache, *in.rows);
    IndicatorPanelChart chart = started(in, u"brar"_s, u"BRAR(26)"_s);
    chart.series = {sharedSeries(brar, brar->br), sharedSeries(brar, brar->ar)};
    chart.seriesColors = {kPanelOrange, kPanelBlue};
    chart.seriesLabels = {u"BR"_s, u"AR"_s};
    // The 100 joins the values so that the reference line set below lies inside the range. With
    // visible values from 110 to 180, the series alone would not reach it.
    useRange(chart, panelValueRange(in.window, chart.series, {.extraValues = {100}}));
    chart.referenceLevels = {100};
    chart.showGrid = true;
    return chart;
}

IndicatorPanelChart describeAoPanel(const PanelBuildInputs &in)
{
    const auto ao = cachedAo(*in.cache, *in.rows);
    // The title stays empty here because it depends on the value at the readout index, which is
    // looked up at the end.
    IndicatorPanelChart chart = started(in, u"ao"_s, QString());
    const SeriesBuffer values(ao);
    // One bar per candle, coloured by its sign alone; 0 counts as rising.
    const QColor rising = in.rising;
    const QColor falling = in.falling;
    // The colours are captured by value, so the callback holds no reference to the build inputs.
    // It ignores the index because the sign of the value is enough.
    chart.histograms.push_back(buildHistogramSeries(
        values, [rising, falling](int, double v) { return v >= 0 ? rising : falling; }, in.barWidth, 0));
    chart.seriesColors = {rising, falling};
    // The bars live in histograms and chart.series stays empty, so the range is computed from
    // values directly. Zero is included because the bars need their baseline in view even when all
    // visible values have the same sign.
    useRange(chart, panelValueRange(in.window, {values}, {.includeZero = true}));
    chart.referenceLevels = {0};
    const double at = seriesValueAt(values, in.readoutIndex);
    chart.title = u"AO: "_s + (std::isfinite(at) ? formatNumberText(at) : panelText::noData(in.language));
    return chart;
}

} // namespace vantorel
