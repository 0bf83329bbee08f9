#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "foundation/settings/market_colors.h"

namespace vantorel {

class AppLocalizations;

// The label of a trend or sort value, compared upper-cased: "ALL" (or allLabel when given),
// "BULLISH", "BEARISH", "MIXED"; anything else is Neutral.
QString signalTrendLabel(const QString &value, const AppLocalizations &language,
                         const std::optional<QString> &allLabel = std::nullopt);
// The colour of a trend, compared upper-cased: rising and falling of green #4CAF50 / red
// #F44336, amber #FFA000 for MIXED, grey #9E9E9E for anything else.
QColor signalTrendColor(const QString &trend, const MarketColors &colors = MarketColors());
// Grey #9E9E9E: the neutral segment and dot.
QColor signalNeutralColor();

// The filter bar's summary: "All" or the coin's pair, then " · " and the sort's label unless "ALL".
QString scannerSignalsFilterSummary(const QString &symbol, const QString &sort, const AppLocalizations &language);

namespace scannerSignalsText {
QString title();
QString all();
QString filterAndSort();
QString symbol();
QString sortSignalsBy();
QString barChartView();
QString tableView();
QString bullish();
QString bearish();
QString neutral();
QString samples();
QString earlySignal();
} // namespace scannerSignalsText

} // namespace vantorel
