/*
 * Turns loosely typed forecast answers into checked values. Horizons take one path:
 * rowHorizonMinutes supplies the default, positiveIntOrNull validates, and the offered list and
 * the rows build on that pair, so 60, "60" and a missing field end as the same horizon.
 * forecastRowsOf needs the offered list first, drops the rows outside it and only then normalizes
 * the rest. The timeframe helpers are separate and order texts by duration. Inputs stay unchanged;
 * results are new values.
 */
#include "panels/forecast/forecast_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vantorel {

QJsonObject mapFieldOrEmpty(const QJsonObject &map, const QString &key)
{
    const QJsonValue value = map.value(key);
    return value.isObject() ? value.toObject() : QJsonObject();
}

std::optional<int> positiveIntOrNull(const QJsonValue &value)
{
    std::optional<qint64> whole;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The bound of 1e15 keeps the cast within qint64, where a double still holds whole numbers
        // exactly. NaN, infinity and 60.5 leave `whole` empty.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            whole = static_cast<qint64>(number);
    } else if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            whole = parsed;
    }
    // Numbers and texts meet in the same range check, so 0, -5 and 3000000000 give none in either
    // form.
    if (!whole || *whole < 1 || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*whole);
}

QJsonValue rowHorizonMinutes(const QJsonObject &row)
{
    const QJsonValue value = row.value(u"horizon_minutes"_s);
    return value.isUndefined() || value.isNull() ? QJsonValue(60) : value;
}

QStringList shadowBaselineOf(const QJsonObject &row)
{
    const QJsonObject baseline = mapFieldOrEmpty(row, u"shadow_baseline"_s);
    const QJsonObject live = mapFieldOrEmpty(baseline, u"live_book"_s);
    std::optional<QString> liveKey;
    // Only a JSON true makes the live book available; a text "true" reads as false here.
    if (live.value(u"available"_s).toBool(false) && live.value(u"book_key"_s).isString())
        liveKey = live.value(u"book_key"_s).toString();
    const QJsonObject books = mapFieldOrEmpty(baseline, u"books"_s);
    QStringList keys;
    for (auto it = books.begin(); it != books.end(); ++it) {
        // Reads books, key, groups, all, trades. A level that is missing becomes an empty object,
        // so the count is undefined and the book passes as untraded.
        const QJsonValue trades = mapFieldOrEmpty(mapFieldOrEmpty(mapFieldOrEmpty(books, it.key()), u"groups"_s),
                                                  u"all"_s)
                                      .value(u"trades"_s);
        const bool traded = trades.isDouble() && std::isfinite(trades.toDouble()) && trades.toDouble() > 0;
        if ((liveKey && it.key() == *liveKey) || traded)
            keys.append(it.key());
    }
    // The available live book counts even when its row names no trades of it.
    if (liveKey && !keys.contains(*liveKey))
        keys.append(*liveKey);
    return keys;
}

namespace {
QList<int> distinctSorted(QList<int> values)
{
    std::sort(values.begin(), values.end());
    // std::unique removes only equal neighbours, hence the sort before it: 240, 60, 60 becomes 60,
    // 240.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}
} // namespace

QList<int> offeredForecastHorizons(const QJsonObject &answer)
{
    const QJsonValue horizons = answer.value(u"horizons"_s);
    // The rows are consulted only when "horizons" is not a list. A list without one usable entry
    // goes straight to the defaults at the end.
    if (horizons.isArray()) {
        QList<int> values;
        for (const QJsonValue &entry : horizons.toArray()) {
            if (const std::optional<int> minutes = positiveIntOrNull(entry))
                values.append(*minutes);
        }
        if (!values.isEmpty())
            return distinctSorted(values);
    } else if (answer.value(u"data"_s).isArray()) {
        QList<int> values;
        for (const QJsonValue &entry : answer.value(u"data"_s).toArray()) {
            if (!entry.isObject())
                continue;
            if (const std::optional<int> minutes = positiveIntOrNull(rowHorizonMinutes(entry.toObject())))
                values.append(*minutes);
        }
        if (!values.isEmpty())
            return distinctSorted(values);
    }
    return {30, 60, 240};
}

QJsonObject normalizeRowHorizon(const QJsonObject &row)
{
    QJsonObject copy = row;
    const std::optional<int> minutes = positiveIntOrNull(rowHorizonMinutes(row));
    // An unusable horizon is stored as null, which rowHorizonMinutes would read as 60 afterwards.
    // forecastRowsOf therefore checks the horizon before it calls this.
    copy.insert(u"horizon_minutes"_s, minutes ? QJsonValue(*minutes) : QJsonValue());
    return copy;
}

QJsonObject normalizeShadowRow(const QJsonObject &row)
{
    if (row.value(u"status"_s) != QJsonValue(u"SHADOW"_s)
        || row.value(u"forecast_contract"_s) == QJsonValue(u"candle-forecast-v2"_s))
        return row;
    // Only the symbol and the horizon carry over, so figures of another contract cannot be read
    // from the pending row.
    return QJsonObject{{u"symbol"_s, row.value(u"symbol"_s)},
                       {u"horizon_minutes"_s, rowHorizonMinutes(row)},
                       {u"status"_s, u"V2_MODEL_PENDING"_s}};
}

QList<QJsonObject> forecastRowsOf(const QJsonObject &answer, const QList<int> &offered)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &entry : answer.value(u"data"_s).toArray()) {
        if (!entry.isObject())
            continue;
        const std::optional<int> minutes = positiveIntOrNull(rowHorizonMinutes(entry.toObject()));
        // The comparison uses the parsed number, so a row with the text "60" matches an offered
        // 60.
        if (!minutes || !offered.contains(*minutes))
            continue;
        rows.append(normalizeShadowRow(normalizeRowHorizon(entry.toObject())));
    }
    return rows;
}

namespace {
// The last character is the unit and the rest the count: "4h" gives 240, "1d" 1440 and "15m" 15.
// Units other than d and h count as minutes; an unreadable count gives 0 and so sorts ahead of
// real lengths.
qint64 timeframeMinutes(const QString &timeframe)
{
    if (timeframe.isEmpty())
        return 0;
    bool ok = false;
    const qint64 count = timeframe.left(timeframe.size() - 1).toLongLong(&ok, 10);
    const qint64 number = ok ? count : 0;
    if (timeframe.endsWith(u'd'))
        return number * 1440;
    if (timeframe.endsWith(u'h'))
        return number * 60;
    return number;
}
} // namespace

int compareTimeframes(const QString &a, const QString &b)
{
    const qint64 left = timeframeMinutes(a);
    const qint64 right = timeframeMinutes(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}

QStringList sortedTradeTimeframes(const QList<QJsonValue> &values)
{
    QStringList timeframes;
    for (const QJsonValue &value : values) {
        if (value.isString() && !value.toString().isEmpty() && !timeframes.contains(value.toString()))
            timeframes.append(value.toString());
    }
    // "60m" and "1h" compare as equal but are different texts, so both stay; the stable sort
    // leaves them in their order of arrival.
    std::stable_sort(timeframes.begin(), timeframes.end(),
                     [](const QString &a, const QString &b) { return compareTimeframes(a, b) < 0; });
    return timeframes;
}

} // namespace vantorel
