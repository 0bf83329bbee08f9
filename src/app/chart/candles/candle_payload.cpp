/*
 * Puts together the JSON payloads that the chart shows. An exchange answer becomes a payload of
 * its own or replaces the rows of a backend answer, and both ways go through putExchangeRows so
 * that rows, last update, history flag and source mark agree. The functions work on copies and
 * leave the answer passed in unchanged.
 */
#include "chart/candles/candle_payload.h"

#include <cmath>

#include <QJsonArray>

#include "chart/candles/candle_limits.h"
#include "chart/candles/candle_row.h"
#include "chart/candles/chart_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kExchangeSource = u"binance"_s;

// The newest row's timestamp, or null without rows.
QJsonValue lastTimestampOf(const QJsonArray &rows)
{
    // The rows are taken to run from oldest to newest, so the last one dates the payload.
    if (rows.isEmpty())
        return QJsonValue::Null;
    return rows.last().toObject().value(u"timestamp"_s);
}

void putExchangeRows(QJsonObject &payload, const QJsonArray &rows, qsizetype klineCount)
{
    payload.insert(u"data"_s, rows);
    payload.insert(u"last_updated"_s, lastTimestampOf(rows));
    // A full page of 300 klines says there is more history; 299 says there is none.
    payload.insert(u"has_more_history"_s, exchangeHasMoreHistory(klineCount));
    payload.insert(u"_source"_s, kExchangeSource);
}
} // namespace

QJsonObject exchangeCandlePayload(const QString &symbol, const QString &timeframe,
                                  const std::optional<QList<ExchangeKline>> &klines, const QTimeZone &zone)
{
    QJsonObject payload{{u"symbol"_s, symbol},
                        {u"timeframe"_s, timeframe},
                        {u"available_symbols"_s, QJsonArray::fromStringList(publicLiveSymbols())},
                        {u"available_timeframes"_s, QJsonArray::fromStringList(publicLiveTimeframes())}};
    // No answer and an empty one give the same payload: no rows, a null last update and no more
    // history.
    const QList<ExchangeKline> rows = klines.value_or(QList<ExchangeKline>());
    putExchangeRows(payload, candleRowsFromKlines(rows, zone), rows.size());
    return payload;
}

QJsonObject withExchangeRows(const QJsonObject &answer, const QString &timeframe,
                             const QList<ExchangeKline> &klines, const QTimeZone &zone)
{
    // Members that aren't overwritten below, the symbol and the lists among them, stay as the
    // answer had them.
    QJsonObject payload = answer;
    payload.insert(u"timeframe"_s, timeframe);
    putExchangeRows(payload, candleRowsFromKlines(klines, zone), klines.size());
    return payload;
}

QJsonObject withOfferedTimeframes(const QJsonObject &answer)
{
    QJsonObject payload = answer;
    const QStringList offered = timeframesOffered(readTextList(answer.value(u"available_timeframes"_s)));
    payload.insert(u"available_timeframes"_s, QJsonArray::fromStringList(offered));
    return payload;
}

std::optional<double> visibleCandleCount(qsizetype candleCount, double zoom)
{
    // Zoom is tested before the division; NaN and infinity give none as well. 300 candles at zoom
    // 4 give 75.
    if (candleCount <= 0 || !std::isfinite(zoom) || zoom <= 0)
        return std::nullopt;
    return double(candleCount) / zoom;
}

} // namespace vantorel
