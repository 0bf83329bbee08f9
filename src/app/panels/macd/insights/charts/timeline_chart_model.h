#pragma once

#include <vector>

#include <QJsonObject>
#include <QList>

#include "chart/base/line_style.h"
#include "panels/macd/insights/charts/insight_chart_rules.h"
#include "panels/macd/insights/macd_analytics.h"

namespace vantorel {

class AppLocalizations;
class MarketColors;

// The Signal Timeline's line colours: one colour per run of equal trend, changing sharply
// half-way between two samples of different trend.
std::vector<GradientStop> trendGradient(const QList<MacdDirectionBias> &biases, const MarketColors &colors);
QList<MacdDirectionBias> timelineTrendBiases(const QList<QJsonObject> &samples);
// Each sample's confidence score; missing or not numeric counts as 0.
std::vector<double> timelineValues(const QList<QJsonObject> &samples);
// Trend and confidence; price and RSI; the MACD tag.
QList<ReadoutLine> timelineReadoutLines(const QJsonObject &sample, const AppLocalizations &language,
                                        const MarketColors &colors);

} // namespace vantorel
