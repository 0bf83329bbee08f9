/*
 * Gathers what the order-flow panels need from the chart state into one struct. Bars, buckets,
 * events and gaps are passed as pointers into that state, while flags are copied, so the result is
 * meant for the current build only.
 */
#include "chart/indicators/flow/order_flow_panel_inputs.h"

#include "chart/chart_candles.h"
#include "chart/chart_exchange_loads.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/market/agg_trade_feed.h"
#include "chart/my_chart_screen_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {

OrderFlowPanelData orderFlowPanelData(const MyChartScreenState &state, bool divergencesOn)
{
    OrderFlowPanelData data;
    const ChartExchangeLoads &loads = state.exchangeLoads();
    const QString forKey = ChartExchangeLoads::forKey(loads.payloadSymbol(), loads.payloadTimeframe());
    // Rows loaded for another symbol or timeframe are ignored and bars stays null. The unavailable
    // flag below is taken over regardless of this match.
    if (loads.orderFlowRows && loads.orderFlowSymbol == forKey) {
        data.bars = &*loads.orderFlowRows;
        data.spotMissing = loads.orderFlowSpotMissing;
    }
    data.unavailable = loads.orderFlowUnavailable;

    if (const AggTradeFeed *feed = state.aggTradeFeed()) {
        data.hasTradeFeed = true;
        data.buckets = &feed->buckets();
        data.tradeStreamError = feed->streamError();
        data.tradeBackfillFailed = feed->backfillFailed();
    }

    // If nothing is followed, or the followed symbol has no history yet, liquidations stays empty.
    if (const std::optional<QString> &followed = state.liquidationSymbol()) {
        for (const auto &[symbol, history] : state.liquidationHistory()) {
            if (symbol == *followed)
                data.liquidations = LiquidationRecordingView{history.since, &history.events, &history.gaps};
        }
    }
    data.liquidationStreamUnavailable = state.liquidationFeedError();

    data.staff = state.smc().isStaff();
    data.divergencesOn = divergencesOn;
    // The callback keeps its own handle to the candles, so it does not go back to the state for a
    // timestamp.
    data.timestampAt = [candles = state.sharedCandles()](int index) { return candles->timestamp(index); };
    return data;
}

} // namespace vantorel
