/*
 * Describes the two order-flow panels, large trades and liquidations, as charts with one bar
 * series above zero and one below. Both describe functions take the candle columns from the cache,
 * compute or reuse their series under a fixed cache key, and hand its two halves to started(),
 * which fills in everything the panels share. They then add the title, suffix and help link from
 * the state of the feed. The flow data may be null, so each use of it is guarded and an empty
 * input goes to the computation instead.
 */
#include "chart/indicators/panels/panel_build_inputs.h"

#include "chart/indicators/candle_columns.h"
#include "chart/indicators/flow/order_flow_panel_data.h"
#include "chart/indicators/flow/order_flow_readouts.h"
#include "chart/indicators/flow/recorded_flow_series.h"
#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "foundation/values/compact_number.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Fills in the part common to both panels. The vectors up and down are members of the object that
// owner holds, so the buffers pass owner along with the raw pointers to keep those vectors alive
// for as long as the chart is drawn.
IndicatorPanelChart started(const PanelBuildInputs &in, const QString &id, const std::vector<double> &up,
                            const std::vector<double> &down, const std::shared_ptr<const void> &owner)
{
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = id;
    chart.helpText = indicatorHelpText(id, in.language).value_or(QString());
    chart.valueFormatter = [](double v) { return formatCompactNumber(QVariant(v)); };
    chart.barSeriesCount = 2;
    chart.seriesColors = {in.rising, in.falling};
    chart.series = {SeriesBuffer(owner, &up), SeriesBuffer(owner, &down)};
    chart.referenceLevels = {0};
    // One top serves both directions, so the range is symmetric and bars of equal size above and
    // below zero have equal height: a top of 500 asks for -500 to 500. The pair -1 to 1 is the
    // fallback range.
    const double top = recordedFlowTop(in.window, up, down);
    const PanelValueRange range = guardedPanelRange(-top, top, {-1, 1});
    chart.minY = range.minY;
    chart.maxY = range.maxY;
    // Taken from the guarded maximum and not from top, so that the interval fits the axis even
    // when the fallback range is in use.
    chart.axisInterval = symmetricAxisInterval(range.maxY, in.wide);
    return chart;
}

} // namespace

IndicatorPanelChart describeLargeTradesPanel(const PanelBuildInputs &in)
{
    const OrderFlowPanelData *flow = in.orderFlow;
    const auto columns = candleColumns(*in.cache, *in.rows);
    // The callback runs only when the cache has no entry for the key. Without a trade feed the
    // buckets are withheld, even if some are present, and the computation gets a null pointer.
    const auto series = in.cache->cachedIndicator<LargeTradesSeries>(u"large-trades"_s, [&] {
        return computeLargeTradesSeries(flow && flow->hasTradeFeed ? flow->buckets : nullptr, columns->openTime,
                                        candleIntervalMs(*columns));
    });
    IndicatorPanelChart chart = started(in, u"largeTrades"_s, series->buyNotional, series->sellNotional, series);
    // A stream error counts only while there is a feed, whereas the coverage start is read
    // whenever buckets exist.
    const LargeTradesFeedState feed{flow && flow->hasTradeFeed, flow && flow->hasTradeFeed && flow->tradeStreamError,
                                    flow && flow->buckets ? flow->buckets->coverageStart : std::nullopt};
    chart.title = largeTradesReadout(*series, in.readoutIndex, feed, in.language);
    chart.readoutSuffix = largeTradesSuffix(*series, feed, flow ? flow->timestampAt : nullptr, in.language);
    // hasFeed is true only if flow is not null, so this test has to come first: it is what allows
    // flow to be dereferenced after it. A failed backfill brings up the link as well, though the
    // feed state above carries only the stream error.
    chart.exchangeHelpLink = feed.hasFeed && (flow->tradeStreamError || flow->tradeBackfillFailed);
    return chart;
}

IndicatorPanelChart describeLiquidationsPanel(const PanelBuildInputs &in)
{
    const OrderFlowPanelData *flow = in.orderFlow;
    const auto columns = candleColumns(*in.cache, *in.rows);
    const auto series = in.cache->cachedIndicator<LiquidationsSeries>(u"liquidations"_s, [&] {
        // Without flow data the computation receives an empty optional, and the series is still
        // built against the candles' open times.
        return computeLiquidationsSeries(flow ? flow->liquidations : std::nullopt, columns->openTime,
                                         candleIntervalMs(*columns));
    });
    // Forced buys (short positions) go up, forced sells (long positions) down.
    IndicatorPanelChart chart = started(in, u"liquidations"_s, series->shortLiquidations, series->longLiquidations, series);
    // False when there is no flow data at all, so the title and the link report an unavailable
    // stream only when the flow data says so.
    const bool unavailable = flow && flow->liquidationStreamUnavailable;
    chart.title = liquidationsReadout(*series, in.readoutIndex, unavailable, in.language);
    chart.readoutSuffix = liquidationsSuffix(*series, flow ? flow->timestampAt : nullptr, in.language);
    chart.exchangeHelpLink = unavailable;
    return chart;
}

} // namespace vantorel
