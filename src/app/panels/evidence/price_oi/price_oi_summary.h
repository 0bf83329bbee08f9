#pragma once

#include <QJsonObject>

#include "dashboard/panel_kit/ranked_summary.h"

namespace vantorel {

class AppLocalizations;
class PriceOiController;

// The SUMMARY view's rankings as they come: Bullish rows scored in the rising and Bearish rows in
// the falling colour (green #4CAF50 / red #FF5252), each opening its coin's Overview.
RankedSummarySpec priceOiSummarySpec(PriceOiController &controller, const AppLocalizations &language);
RankedSummaryRow buildPriceOiSummaryRow(PriceOiController &controller, const AppLocalizations &language,
                                        const QJsonObject &entry, const QColor &scoreTone);

} // namespace vantorel
