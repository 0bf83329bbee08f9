/*
 * Derives what the timeline chart draws from the raw sample rows: line values, line colours and
 * readout text. The functions keep no state. Trends pass through the bias mapping first, and the
 * resulting list, one entry per sample in the same order, feeds the gradient, so colours and
 * values line up by index.
 */
#include "panels/macd/insights/charts/timeline_chart_model.h"

#include <cmath>

#include "foundation/values/number_text.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "l10n/column_value_labels.h"
#include "l10n/direction_labels.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {

std::vector<GradientStop> trendGradient(const QList<MacdDirectionBias> &biases, const MarketColors &colors)
{
    const qsizetype n = biases.size();
    // A gradient needs two ends, so an empty list gives plain grey and a single sample gives its
    // own colour from 0 to 1. This also keeps n - 1 below from being zero or negative.
    if (n == 0) {
        const QColor grey(0x9E, 0x9E, 0x9E);
        return {{0.0, grey}, {1.0, grey}};
    }
    if (n == 1) {
        const QColor only = macdBiasColor(biases[0], colors);
        return {{0.0, only}, {1.0, only}};
    }
    std::vector<GradientStop> stops{{0.0, macdBiasColor(biases[0], colors)}};
    for (qsizetype j = 0; j + 1 < n; ++j) {
        if (biases[j] == biases[j + 1])
            continue;
        // Sample j lies at j / (n - 1) of the width. With bullish, bullish, bearish, the change
        // after j = 1 falls at 1.5 / 2 = 0.75. Two stops at that same place, old colour first,
        // make the edge sharp; one stop would blend the colours.
        const double at = (double(j) + 0.5) / double(n - 1);
        stops.push_back({at, macdBiasColor(biases[j], colors)});
        stops.push_back({at, macdBiasColor(biases[j + 1], colors)});
    }
    stops.push_back({1.0, macdBiasColor(biases[n - 1], colors)});
    return stops;
}

QList<MacdDirectionBias> timelineTrendBiases(const QList<QJsonObject> &samples)
{
    QList<MacdDirectionBias> out;
    out.reserve(samples.size());
    for (const QJsonObject &sample : samples)
        out.append(macdDirectionBiasOf(macdTextOf(sample.value(u"trend"_s))));
    return out;
}

std::vector<double> timelineValues(const QList<QJsonObject> &samples)
{
    std::vector<double> out;
    out.reserve(std::size_t(samples.size()));
    for (const QJsonObject &sample : samples)
        out.push_back(parseDoubleLoose(sample.value(u"confidence_score"_s).toVariant()));
    return out;
}

QList<ReadoutLine> timelineReadoutLines(const QJsonObject &sample, const AppLocalizations &l,
                                        const MarketColors &colors)
{
    const QJsonValue trend = sample.value(u"trend"_s);
    const MacdDirectionBias bias = macdDirectionBiasOf(macdTextOf(trend));
    const double confidence = parseDoubleLoose(sample.value(u"confidence_score"_s).toVariant());
    // Only the trend run carries a colour of its own and the true flag. The confidence is rounded
    // to a whole number, so 72.5 reads 73.
    return {
        {ReadoutRun{directionLabel(l, trend.toVariant()), macdBiasColor(bias, colors), true},
         ReadoutRun{u"  "_s + QString::number(std::lround(confidence)), std::nullopt, false}},
        {ReadoutRun{columnLabel(l, u"price"_s) + u' ' + formatNumberText(sample.value(u"price"_s).toVariant())
                        + u"  "_s + columnLabel(l, u"rsi"_s) + u' '
                        + formatNumberText(sample.value(u"rsi_value"_s).toVariant()),
                    std::nullopt, false}},
        {ReadoutRun{indicatorTagLabel(l, sample.value(u"macd_tag"_s).toVariant()), std::nullopt, false}},
    };
}

} // namespace vantorel
