#pragma once

#include <QString>

namespace vantorel::scannerInsightsText {

// The Scanner Signal Insights panel's own words, in the language in force.

QString title();
QString tileView();
QString trendLanes();
QString openFullScreen();
QString refresh();
QString removeWidget();
QString filterAndSort();
QString coinSymbol();
QString lookback();

QString bullish();
QString bearish();
QString neutral();
QString breakoutWatch();
QString breakoutOrBreakdown();
QString confirmedBreakout();
QString failedBreakout();
QString bearishBreakdown();
QString bullishBreakout();

QString breakoutLevel();
QString support();
QString resistance();
QString volumeExpansion();
QString atrExpansion();
QString alignedTimeframes();
// The label of "observed_at", which the column labels lack.
QString observedAt();

QString earlyTimeframes();
QString intradayTimeframes();
QString higherTimeframes();

} // namespace vantorel::scannerInsightsText
