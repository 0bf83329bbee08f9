#pragma once

#include "chart/indicators/flow/order_flow_panel_data.h"

namespace vantorel {

class MyChartScreenState;

// The order-flow panels' view of the chart: its merged exchange bars (only those of its current
// symbol and timeframe), the attached trade feed, the followed liquidation recording and whether
// the staff's divergence search is on. Pointers stay valid until the state next changes.
OrderFlowPanelData orderFlowPanelData(const MyChartScreenState &state, bool divergencesOn);

} // namespace vantorel
