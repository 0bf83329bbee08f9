#pragma once

#include <QJsonObject>

#include "dashboard/panel_kit/ranked_summary.h"

namespace vantorel {

class AppLocalizations;
class TrendTrackerController;

// One coin of Top Bullish or Top Bearish; a tap opens it in Coins.
RankedSummaryRow topTrendRow(const QJsonObject &row, const AppLocalizations &language, int windowHours,
                             std::function<void(const QString &)> openCoin);
// The Summary view's lists, ranked over every row of the payload.
RankedSummarySpec buildTopTrendSummary(TrendTrackerController &controller, const AppLocalizations &language);

} // namespace vantorel
