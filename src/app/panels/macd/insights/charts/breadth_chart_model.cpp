/*
 * Turns market breadth samples, JSON objects with bullish, neutral and bearish counts, into a
 * chart scale, stacked bars and tooltip text. The scale is worked out over the whole list, while a
 * bar or a tooltip needs just its own sample. Both paths read the counts through breadthCountsOf,
 * so they agree on loosely typed numbers.
 */
#include "panels/macd/insights/charts/breadth_chart_model.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/macd/insights/macd_analytics.h"
#include "panels/macd/insights/macd_insight_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {

BreadthCounts breadthCountsOf(const QJsonObject &sample)
{
    return {parseDoubleLoose(sample.value(u"bullish"_s).toVariant()),
            parseDoubleLoose(sample.value(u"neutral"_s).toVariant()),
            parseDoubleLoose(sample.value(u"bearish"_s).toVariant())};
}

double breadthBarWidth(int sampleCount)
{
    // 36 samples give a width of 12; from 198 samples on it stays at 3.
    return std::max(3.0, 14.0 - double(sampleCount) / 18.0);
}

BreadthChartModel breadthChartModelOf(const QList<QJsonObject> &samples)
{
    BreadthChartModel m;
    double largest = 0;
    for (const QJsonObject &sample : samples) {
        const BreadthCounts c = breadthCountsOf(sample);
        largest = std::max(largest, c.bullish + c.neutral + c.bearish);
    }
    // The floor of 1 keeps the range and the steps above zero for an empty list or samples whose
    // counts are all 0.
    m.largestTotal = std::max(1.0, largest);
    // A largest total of 10 gives a step of 3 and a range top of 11.5, which leaves room above the
    // tallest bar.
    m.valueStep = std::max(1.0, std::ceil(m.largestTotal / 4));
    m.rangeTop = 1.15 * m.largestTotal;
    // Adding 3 before the integer division rounds up: 10 samples give a step of 3.
    m.timeStep = std::max(1, int((samples.size() + 3) / 4));
    m.barWidth = breadthBarWidth(int(samples.size()));
    return m;
}

StackedGroup breadthBarGroup(const QJsonObject &sample, int index, const MarketColors &colors)
{
    static const QColor green(0x4C, 0xAF, 0x50);
    static const QColor red(0xF4, 0x43, 0x36);
    const BreadthCounts c = breadthCountsOf(sample);
    return StackedGroup{{{c.bullish, colors.risingColor(green, red)},
                         {c.neutral, QColor(0x9E, 0x9E, 0x9E)},
                         {c.bearish, colors.fallingColor(green, red)}},
                        u"market-breadth-bar-"_s + QString::number(index)};
}

QString breadthTooltipText(const QJsonObject &sample, const AppLocalizations &l)
{
    const BreadthCounts c = breadthCountsOf(sample);
    // Rounds halves away from zero, so 2.5 shows as 3, while the bar keeps the unrounded count.
    const auto whole = [](double v) { return QString::number(std::lround(v)); };
    return shortTimestampLabel(sample.value(u"timestamp"_s).toVariant()) + u'\n'
           + macdBiasLabel(MacdDirectionBias::bullish, l) + u": "_s + whole(c.bullish) + u"  "_s
           + macdBiasLabel(MacdDirectionBias::neutral, l) + u": "_s + whole(c.neutral) + u'\n'
           + macdBiasLabel(MacdDirectionBias::bearish, l) + u": "_s + whole(c.bearish);
}

} // namespace vantorel
