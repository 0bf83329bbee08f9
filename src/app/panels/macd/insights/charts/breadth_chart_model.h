#pragma once

#include <vector>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "chart/base/stacked_bar_pane_view.h"

namespace vantorel {

class AppLocalizations;
class MarketColors;

struct BreadthCounts
{
    double bullish = 0.0;
    double neutral = 0.0;
    double bearish = 0.0;
};
BreadthCounts breadthCountsOf(const QJsonObject &sample);

struct BreadthChartModel
{
    double largestTotal = 1.0; // T, at least 1
    double valueStep = 1.0;    // ceil(T / 4), at least 1
    double rangeTop = 1.15;    // 1.15 T
    int timeStep = 1;
    double barWidth = 14.0;
};
BreadthChartModel breadthChartModelOf(const QList<QJsonObject> &samples);
// max(3, 14 - n / 18).
double breadthBarWidth(int sampleCount);
// Bullish at the bottom in the rise colour, neutral grey, bearish on top in the fall colour.
StackedGroup breadthBarGroup(const QJsonObject &sample, int index, const MarketColors &colors);
QString breadthTooltipText(const QJsonObject &sample, const AppLocalizations &language);

} // namespace vantorel
