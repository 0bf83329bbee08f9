/*
 * Turns the forecast answer into the pieces of the strip's line. forecastRowsOf takes the rows out
 * of the answer, reliableForecastRows filters and sorts them, and forecastStripPieces words them,
 * with a tone for the view to colour. Apart from the installed horizon wording and the language,
 * the results depend only on the arguments.
 */
#include "chart/forecast/forecast_strip_rules.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

#include "chart/forecast/forecast_strip_access.h"
#include "chart/forecast/forecast_strip_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDot = u" · "_s;

bool isInteger(const QJsonValue &value)
{
    // JSON numbers arrive as doubles, so a whole number is one equal to its floor: 240 passes,
    // while 240.5 and the text "240" do not.
    return value.isDouble() && std::isfinite(value.toDouble()) && std::floor(value.toDouble()) == value.toDouble();
}

bool hasProbabilities(const QJsonObject &row)
{
    const QJsonValue probabilities = row.value(u"probabilities"_s);
    if (!probabilities.isObject())
        return false;
    const QJsonObject map = probabilities.toObject();
    return map.value(u"UP"_s).isDouble() && map.value(u"DOWN"_s).isDouble() && map.value(u"SIDEWAYS"_s).isDouble();
}

bool isReliable(const QJsonObject &row)
{
    // Codes are texts; any other value fails the comparison.
    if (row.value(u"status"_s).toString() != u"SHADOW" || row.value(u"model_quality"_s).toString() != u"PROMISING")
        return false;
    if (!isInteger(row.value(u"horizon_minutes"_s)) || !hasProbabilities(row))
        return false;
    // Only a JSON true counts as a warning; a row without drift, or with another kind of value
    // there, goes on.
    if (row.value(u"drift"_s).toObject().value(u"warning"_s) == QJsonValue(true))
        return false;
    const QString reliability = row.value(u"reliability"_s).toObject().value(u"status"_s).toString();
    // These two codes exclude a row. A missing reliability reads as empty text and does not.
    return reliability != u"UNFAMILIAR_CONDITIONS" && reliability != u"RECENT_UNDERPERFORMANCE";
}

QString cell(const QString &label, const QJsonObject &row, const QString &key, bool withUsual)
{
    // With the English texts, 0.35 against a baseline of 0.31 gives "Bullish 35% (usual 31%)";
    // without a numeric baseline the bracket is left out.
    QString text = label + u' ' + forecastPercent(row.value(u"probabilities"_s).toObject().value(key));
    const QJsonValue usual = row.value(u"baseline_probabilities"_s).toObject().value(key);
    if (withUsual && usual.isDouble())
        text += forecastStripText::usualSuffix(forecastPercent(usual));
    return text;
}
} // namespace

QList<QJsonObject> forecastRowsOf(const QJsonObject &answer)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &item : answer.value(u"data"_s).toArray()) {
        if (item.isObject())
            rows.append(item.toObject());
    }
    return rows;
}

QList<QJsonObject> reliableForecastRows(const QList<QJsonObject> &rows)
{
    QList<QJsonObject> reliable;
    // Filtering comes first because the sort reads horizon_minutes as a number, which isReliable
    // has made sure of.
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(reliable), isReliable);
    // Stable, so rows with the same horizon keep the order of the answer.
    std::stable_sort(reliable.begin(), reliable.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(u"horizon_minutes"_s).toDouble() < b.value(u"horizon_minutes"_s).toDouble();
    });
    return reliable;
}

QString forecastPercent(const QJsonValue &fraction)
{
    if (!fraction.isDouble() || !std::isfinite(fraction.toDouble()))
        return u"-"_s;
    // Halves round away from zero, and each share is rounded alone: 0.125, 0.125 and 0.75 show as
    // 13%, 13% and 75%, which add up to 101.
    return QString::number(static_cast<qint64>(std::round(fraction.toDouble() * 100.0))) + u'%';
}

QList<ForecastStripPiece> forecastStripPieces(const QList<QJsonObject> &reliableRows, bool failed)
{
    QList<ForecastStripPiece> pieces{{forecastStripText::forecast(), true}};
    // Tested before the rows, since a failed load leaves none and would otherwise read as having
    // no reliable forecast.
    if (failed) {
        pieces.append({kDot + forecastStripText::unavailable()});
        return pieces;
    }
    if (reliableRows.isEmpty()) {
        pieces.append({kDot + forecastStripText::noReliableForecast()});
        return pieces;
    }
    // Fetched only once there is a row to word, because it throws when nothing is installed; the
    // two short lines above do not need it.
    const ForecastStripAccess &access = forecastStripAccess();
    for (const QJsonObject &row : reliableRows) {
        // Two spaces set one horizon's group apart from what stands before it; within a group the
        // dot separates.
        pieces.append({u"  "_s});
        pieces.append({access.horizonText(static_cast<qint64>(row.value(u"horizon_minutes"_s).toDouble())), true});
        pieces.append({kDot});
        pieces.append({cell(forecastStripText::bullish(), row, u"UP"_s, true), false, ForecastTone::Rising});
        pieces.append({kDot});
        // The neutral share goes without its usual frequency and keeps the default text tone.
        pieces.append({cell(forecastStripText::neutral(), row, u"SIDEWAYS"_s, false)});
        pieces.append({kDot});
        pieces.append({cell(forecastStripText::bearish(), row, u"DOWN"_s, true), false, ForecastTone::Falling});
    }
    return pieces;
}

QString forecastStripLine(const QList<ForecastStripPiece> &pieces)
{
    QString text;
    for (const ForecastStripPiece &piece : pieces)
        text += piece.text;
    return text;
}

} // namespace vantorel
