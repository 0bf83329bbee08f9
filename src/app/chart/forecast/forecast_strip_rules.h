#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace vantorel {

enum class ForecastTone { Text, Rising, Falling };

// One piece of the strip's line.
struct ForecastStripPiece
{
    QString text;
    bool bold = false;
    ForecastTone tone = ForecastTone::Text;

    bool operator==(const ForecastStripPiece &) const = default;
};

// The maps of the answer's "data" list; other items and a missing list give none.
QList<QJsonObject> forecastRowsOf(const QJsonObject &answer);

// Published rows of a model that showed an edge, with no drift warning and no reliability doubt,
// by horizon ascending.
QList<QJsonObject> reliableForecastRows(const QList<QJsonObject> &rows);

// 0.347 -> "35%"; "-" for anything that is not a number.
QString forecastPercent(const QJsonValue &fraction);

// "Forecast", then per reliable row its horizon and the Bullish, Neutral and Bearish chances with
// the usual frequencies; without a reliable row "No reliable forecast for this coin", and after a
// failed request "Unavailable" instead. Horizons are worded by the installed forecast vocabulary.
QList<ForecastStripPiece> forecastStripPieces(const QList<QJsonObject> &reliableRows, bool failed);

QString forecastStripLine(const QList<ForecastStripPiece> &pieces);

} // namespace vantorel
