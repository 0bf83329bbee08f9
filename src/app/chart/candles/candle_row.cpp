/*
 * Converts exchange klines to the JSON rows the chart works on and reads fields back out of such
 * rows. A kline passes through the typed CandleRow, which adds the timestamp text, and toJson
 * gives it the row keys. The readers go through QVariant, so a missing or odd field doesn't stop
 * the caller.
 */
#include "chart/candles/candle_row.h"

#include "chart/candles/candle_timestamp.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {

CandleRow CandleRow::fromKline(const ExchangeKline &kline, const QTimeZone &zone)
{
    // Designated initializers have to follow the order in which the struct declares its fields.
    return CandleRow{.openTimeMs = kline.openTime,
                     .timestamp = candleTimestampText(kline.openTime, zone),
                     .open = kline.open,
                     .high = kline.high,
                     .low = kline.low,
                     .close = kline.close,
                     .volume = kline.volume};
}

QJsonObject CandleRow::toJson() const
{
    return QJsonObject{{u"open_time_ms"_s, openTimeMs}, {u"timestamp"_s, timestamp}, {u"open"_s, open},
                       {u"high"_s, high},               {u"low"_s, low},             {u"close"_s, close},
                       {u"volume"_s, volume}};
}

const QStringList &candleRowKeys()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    static const QStringList keys{u"open_time_ms"_s, u"timestamp"_s, u"open"_s,  u"high"_s,
                                  u"low"_s,          u"close"_s,     u"volume"_s};
    return keys;
}

QJsonArray candleRowsFromKlines(const QList<ExchangeKline> &klines, const QTimeZone &zone)
{
    QJsonArray rows;
    for (const ExchangeKline &kline : klines)
        rows.append(CandleRow::fromKline(kline, zone).toJson());
    return rows;
}

QJsonArray candleMapRows(const QJsonValue &data)
{
    QJsonArray rows;
    // A value that isn't an array gives an empty one here, and so no rows.
    for (const QJsonValue &entry : data.toArray()) {
        if (entry.isObject())
            rows.append(entry);
    }
    return rows;
}

qint64 rowOpenTimeMs(const QJsonObject &row)
{
    // An open time of 0 can therefore also mean that the row had none.
    return asIntOrZero(row.value(u"open_time_ms"_s).toVariant());
}

double rowNumber(const QJsonObject &row, const QString &key)
{
    return asDoubleOrZero(row.value(key).toVariant());
}

} // namespace vantorel
