#pragma once

class QLayout;
class QWidget;

namespace vantorel {

class MarketForecastState;
struct ForecastPage;

// The filters of the current tab and audience, in their order, into the flow: the coin as the
// dashboard's quick pick, every other one a compact dropdown keyed "forecast-filter-" + id.
void fillForecastFilters(QLayout &flow, MarketForecastState &state, const ForecastPage &page, QWidget *parent);

} // namespace vantorel
