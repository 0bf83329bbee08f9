#pragma once

class QWidget;

namespace vantorel {

struct AppServices;
struct MarketBriefKit;
class DashboardPageState;
class PriceAlertService;

// The dashboard's pieces the Market Brief shows: the guide button, the freshness chip, the chart
// button and the coin quick pick, and the linked coin.
MarketBriefKit dashboardBriefKit();

// The Market Brief of Home over the page state's brief, its actions handed back to the page:
// timeframe and window choices, refreshes, Recent Alerts and the hand-offs to the panels.
QWidget *buildMarketBriefHost(DashboardPageState &state, AppServices &services, PriceAlertService &alerts);

} // namespace vantorel
