/*
 * Describes the trade count and taker flow panels from the chart's taker volume bars. Each
 * schedules its load, computes a series aligned to the candles' open times through the cache, and
 * fits a vertical scale to the visible window. Taker flow adds a second cached layer,
 * TakerFlowDrawn, for whatever also depends on scale, colours, text size or language. That layer
 * is checked against the current inputs on each call and replaced when one differs, while the
 * underlying series and the divergence search keep their own entries.
 */
#include "chart/indicators/panels/panel_build_inputs.h"

#include <cmath>

#include "chart/indicators/candle_columns.h"
#include "chart/indicators/flow/cvd_divergences.h"
#include "chart/indicators/flow/order_flow_loading.h"
#include "chart/indicators/flow/order_flow_panel_data.h"
#include "chart/indicators/flow/order_flow_readouts.h"
#include "chart/indicators/flow/order_flow_series.h"
#include "chart/indicators/flow/order_flow_texts.h"
#include "chart/indicators/flow/recorded_flow_series.h"
#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/price_pane_rules.h"
#include "foundation/values/compact_number.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QString kTradeCount = u"trade-count"_s;
const QString kTakerFlow = u"taker-flow"_s;
const QString kTakerDivergences = u"taker-divergences"_s;
const QString kTakerFlowDrawn = u"taker-flow-drawn"_s;
constexpr double kDivergenceLabelHeight = 0.78;
constexpr double kDivergenceDotSize = 5.2;

QString compact(double value)
{
    return formatCompactNumber(QVariant(value));
}

// Null without order-flow data; the compute functions receive that null together with the open
// times.
const QList<TakerVolumeBar> *chartBars(const PanelBuildInputs &in)
{
    return in.orderFlow ? in.orderFlow->bars : nullptr;
}

// The frame both panels start from: two bar series in the rising and falling colours. Taker flow
// later replaces the colours to add a third for its CVD line.
IndicatorPanelChart started(const PanelBuildInputs &in, const QString &id)
{
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = id;
    chart.helpText = indicatorHelpText(id, in.language).value_or(QString());
    chart.valueFormatter = [](double v) { return compact(v); };
    chart.barSeriesCount = 2;
    chart.seriesColors = {in.rising, in.falling};
    return chart;
}

// The scaled CVD and the divergence drawings depend on the visible span as well: kept for one
// scale at a time so that a pointer move rebuilds nothing.
struct TakerFlowDrawn
{
    TakerFlowScale scale;
    // Addresses kept only to recognise the results the drawing was made from. Null divergences
    // mean that the search was off.
    const void *series = nullptr;
    const void *divergences = nullptr;
    QColor rising;
    QColor falling;
    double width = 0;
    double fontSize = 0;
    AppLanguage language = AppLanguage::English;
    SeriesBuffer cvd;
    // Matched with marks by position: drawTakerFlow appends one mark for each series it appends
    // here, and the two lists have to stay equally long.
    std::vector<std::pair<SeriesBuffer, LineStyle>> extra;
    std::vector<PointMarkFunction> marks;
};

// Builds a series of n values that is empty except at the given points. Points at or beyond n are
// dropped, and a later point at the same index replaces the earlier one.
SeriesBuffer pointsAt(std::size_t n, const std::vector<std::pair<std::size_t, double>> &points)
{
    std::vector<double> values(n, kNoValue);
    for (const auto &[i, v] : points) {
        if (i < n)
            values[i] = v;
    }
    return makeSeries(std::move(values));
}

TakerFlowDrawn drawTakerFlow(const TakerFlowSeries &series, const TakerFlowScale &scale,
                             const std::vector<CvdDivergence> *divergences, const PanelBuildInputs &in)
{
    // Filled by position, so the values have to follow the field order of TakerFlowDrawn. The
    // inputs stored here are the ones the caller later compares.
    TakerFlowDrawn drawn{scale, &series, divergences, in.rising, in.falling, chartStrokeScale(in.wide), in.fontSize, in.language,
                         makeSeries(scaledCvd(series, scale)), {}, {}};
    if (!divergences)
        return drawn;
    const std::vector<double> &cvd = *drawn.cvd;
    const std::size_t n = cvd.size();
    // Keeps the reads of cvd below within bounds, and drops a divergence whose ends coincide or
    // are reversed.
    const auto inside = [n](const CvdDivergence &d) { return d.fromIndex < d.toIndex && d.toIndex < n; };
    for (const CvdDivergence &d : *divergences) {
        if (!inside(d))
            continue;
        const QColor colour = d.bullish ? in.rising : in.falling;
        LineStyle style;
        style.colour = colour;
        style.width = drawn.width;
        // Only the two swing candles hold values. For a divergence from 10 to 14, candles 11 to 13
        // are empty, and joining across the gap is what makes the line appear.
        style.gaps = GapMode::Join;
        style.dash = DashPattern{4, 3};
        style.key = u"price-takerFlow-divergence-"_s + QString::number(d.fromIndex) + u'-' + QString::number(d.toIndex);
        drawn.extra.emplace_back(pointsAt(n, {{d.fromIndex, cvd[d.fromIndex]}, {d.toIndex, cvd[d.toIndex]}}),
                                 style);
        drawn.marks.push_back([colour](int, double) {
            return std::optional(PointMark{.shape = MarkShape::Circle, .colour = colour, .size = kDivergenceDotSize});
        });
    }
    // A second pass puts the labels after all the divergence lines in extra. It applies the same
    // test, so each line gets exactly one label.
    for (const CvdDivergence &d : *divergences) {
        if (!inside(d))
            continue;
        const QColor colour = d.bullish ? in.rising : in.falling;
        const QString text = d.bullish ? orderFlowText::bullDivLabel(in.language) : orderFlowText::bearDivLabel(in.language);
        LineStyle hidden;
        // The series exists only to position the badge, so its own line is invisible.
        hidden.colour = Qt::transparent;
        hidden.key = u"price-takerFlow-divergence-label-"_s + QString::number(d.toIndex);
        // Bullish labels go above zero and bearish ones below, at a fixed share of the scale. With
        // scale.f at 50 they sit at 39 and -39.
        const double y = (d.bullish ? 1 : -1) * kDivergenceLabelHeight * scale.f;
        // The label sits on the candle nearest the middle of the two swings.
        drawn.extra.emplace_back(pointsAt(n, {{(d.fromIndex + d.toIndex) / 2, y}}), hidden);
        // Copied so that the mark holds its own value: the drawing stays in the cache after the
        // inputs passed to this call are gone.
        const double fontSize = in.fontSize;
        drawn.marks.push_back([colour, text, fontSize](int, double) {
            return std::optional(PointMark{.shape = MarkShape::TextBadge, .colour = colour, .text = text, .fontSize = fontSize});
        });
    }
    return drawn;
}

} // namespace

IndicatorPanelChart describeTradeCountPanel(const PanelBuildInputs &in)
{
    const auto columns = candleColumns(*in.cache, *in.rows);
    if (in.loads)
        scheduleOrderFlowLoad(*in.loads, *columns);
    const auto series = in.cache->cachedIndicator<TradeCountSeries>(
        kTradeCount, [&] { return computeTradeCountSeries(chartBars(in), columns->openTime); });
    IndicatorPanelChart chart = started(in, u"tradeCount"_s);
    chart.series = {sharedSeries(series, series->buyLedTrades), sharedSeries(series, series->sellLedTrades)};
    const PanelValueRange range = guardedPanelRange(0, tradeCountTop(in.window, *series), {0, 1.1});
    chart.minY = range.minY;
    chart.maxY = range.maxY;
    // Taken from the guarded maximum, so it also fits the fallback scale: a top of 1.1 gives steps
    // of 0.55.
    chart.axisInterval = range.maxY / 2;
    chart.title = tradeCountReadout(*series, in.readoutIndex, in.language);
    chart.exchangeHelpLink = in.orderFlow && in.orderFlow->unavailable;
    return chart;
}

IndicatorPanelChart describeTakerFlowPanel(const PanelBuildInputs &in)
{
    const OrderFlowPanelData *flow = in.orderFlow;
    const auto columns = candleColumns(*in.cache, *in.rows);
    if (in.loads)
        scheduleOrderFlowLoad(*in.loads, *columns);
    const auto series = in.cache->cachedIndicator<TakerFlowSeries>(
        kTakerFlow, [&] { return computeTakerFlowSeries(chartBars(in), columns->openTime); });
    // All three conditions are needed. Since flow is part of the test, a non-null divergences
    // pointer further down also guarantees that flow can be dereferenced.
    const bool searching = flow && flow->staff && flow->divergencesOn;
    std::shared_ptr<const std::vector<CvdDivergence>> divergences;
    if (searching) {
        divergences = in.cache->cachedIndicator<std::vector<CvdDivergence>>(kTakerDivergences, [&] {
            const auto highs = inputSeries(*in.cache, *in.rows, CandleField::High);
            const auto lows = inputSeries(*in.cache, *in.rows, CandleField::Low);
            const auto closes = inputSeries(*in.cache, *in.rows, CandleField::Close);
            const IndicatorLine atr = computeWilderAtr(*highs, *lows, *closes);
            // A search supplied with the panel data takes precedence over the built-in detection;
            // both get the same highs, lows, CVD and ATR. This runs only when the cache has no
            // entry for the divergences.
            return flow->searchDivergences ? flow->searchDivergences(*highs, *lows, series->cvd, atr)
                                           : detectCvdDivergences(*highs, *lows, series->cvd, atr);
        });
    }

    const TakerFlowScale scale = takerFlowScale(in.window, *series);
    auto drawn = in.cache->cachedIndicator<TakerFlowDrawn>(kTakerFlowDrawn,
                                                           [&] { return drawTakerFlow(*series, scale, divergences.get(), in); });
    // The key is fixed, so the lookup may return a drawing made for other inputs. Anything
    // drawTakerFlow reads has to be compared here too, or a change to it would leave the old
    // drawing on screen. Removing the entry is what lets the next lookup build a new one.
    if (!(drawn->scale == scale) || drawn->series != series.get() || drawn->divergences != divergences.get() || drawn->rising != in.rising
        || drawn->falling != in.falling || drawn->width != chartStrokeScale(in.wide) || drawn->fontSize != in.fontSize
        || drawn->language != in.language) {
        in.cache->remove(kTakerFlowDrawn);
        drawn = in.cache->cachedIndicator<TakerFlowDrawn>(kTakerFlowDrawn,
                                                          [&] { return drawTakerFlow(*series, scale, divergences.get(), in); });
    }

    IndicatorPanelChart chart = started(in, u"takerFlow"_s);
    // The CVD is the copy scaled to share the bars' axis, while title and suffix below read the
    // unscaled series.
    chart.series = {sharedSeries(series, series->buyVolume), sharedSeries(series, series->sellVolume), drawn->cvd};
    chart.seriesColors = {in.rising, in.falling, kPanelBlue};
    // Equal distances on both sides keep zero in the middle, where the reference level is drawn.
    const PanelValueRange range = guardedPanelRange(-scale.f, scale.f, {-1.1, 1.1});
    chart.minY = range.minY;
    chart.maxY = range.maxY;
    chart.axisInterval = symmetricAxisInterval(range.maxY, in.wide);
    chart.showGrid = true;
    chart.referenceLevels = {0};
    chart.levelLabelFormatter = [](double) { return u"0"_s; };
    chart.title = takerFlowTitle(*series, in.readoutIndex, in.language);
    chart.readoutSuffix = takerFlowSuffix(*series, in.readoutIndex, in.language);
    if (flow && flow->spotMissing && flow->bars)
        chart.readoutSuffix += orderFlowText::futuresOnly(in.language);
    if (divergences) {
        chart.extraSeries = drawn->extra;
        chart.extraSeriesMarks = drawn->marks;
        // Half a candle is added at each end so that the swing candles are covered in full: 10 to
        // 14 becomes 9.5 to 14.5.
        for (const CvdDivergence &d : *divergences)
            chart.highlightRanges.push_back({static_cast<double>(d.fromIndex) - 0.5, static_cast<double>(d.toIndex) + 0.5,
                                             d.bullish ? in.rising : in.falling});
        const std::optional<CvdDivergence> shown = divergenceAt(*divergences, in.readoutIndex);
        chart.conditionText = divergenceStatus(*divergences, *series, in.readoutIndex, flow->timestampAt, in.language);
        // With no divergence at the readout candle the status text takes the muted colour.
        chart.conditionColor = shown ? (shown->bullish ? in.rising : in.falling) : in.onSurfaceVariant;
    }
    // Set for staff even while the search is off, so the switch can turn it on again; for others
    // it stays unset.
    if (flow && flow->staff)
        chart.divergenceSwitch = flow->divergencesOn;
    chart.exchangeHelpLink = flow && (flow->unavailable || (flow->spotMissing && flow->bars));
    return chart;
}

} // namespace vantorel
