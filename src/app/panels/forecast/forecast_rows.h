#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// Reading forecast answers and rows. A missing or wrongly typed field never fails: it reads as
// empty, none or the documented default.

// The key's value when it is an object, else an empty object.
QJsonObject mapFieldOrEmpty(const QJsonObject &map, const QString &key);
// An integer, a whole finite number or a decimal text (trimmed); none for anything else or
// below 1.
std::optional<int> positiveIntOrNull(const QJsonValue &value);
// The row's "horizon_minutes"; 60 when the row has none.
QJsonValue rowHorizonMinutes(const QJsonObject &row);
// The paper books that traded the row's coin, and the live book when it is available.
QStringList shadowBaselineOf(const QJsonObject &row);
// The answer's "horizons", else the horizons of its rows, else 30, 60 and 240; ascending.
QList<int> offeredForecastHorizons(const QJsonObject &answer);

// A copy whose "horizon_minutes" is positiveIntOrNull of it (60 when missing).
QJsonObject normalizeRowHorizon(const QJsonObject &row);
// A published row of an older contract becomes a bare "V2_MODEL_PENDING" row.
QJsonObject normalizeShadowRow(const QJsonObject &row);
// The answer's rows that are objects at an offered horizon, horizons as integers, old
// contracts turned pending.
QList<QJsonObject> forecastRowsOf(const QJsonObject &answer, const QList<int> &offered);

// Orders timeframes by their length: "15m" < "4h" < "1d".
int compareTimeframes(const QString &a, const QString &b);
// Texts only, empties dropped, without duplicates, shortest first.
QStringList sortedTradeTimeframes(const QList<QJsonValue> &values);

} // namespace vantorel
