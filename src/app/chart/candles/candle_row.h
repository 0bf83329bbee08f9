#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "chart/market/exchange_market_records.h"

namespace vantorel {

// One candle as the chart keeps it. Rows travel as JSON maps so that backend and exchange rows
// look alike; this record is the exchange side's typed form, its fields in the rows' key order.
struct CandleRow
{
    qint64 openTimeMs = 0;
    QString timestamp; // open time in the user's zone, candleTimestampText
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;

    static CandleRow fromKline(const ExchangeKline &kline, const QTimeZone &zone);
    QJsonObject toJson() const;
    bool operator==(const CandleRow &) const = default;
};

// "open_time_ms", "timestamp", "open", "high", "low", "close", "volume". QJsonObject sorts its
// keys, so anything that writes rows out in order goes by this list.
const QStringList &candleRowKeys();

// One row per kline, in the klines' order.
QJsonArray candleRowsFromKlines(const QList<ExchangeKline> &klines, const QTimeZone &zone);

// The map entries of a payload's "data"; anything else in the list is skipped.
QJsonArray candleMapRows(const QJsonValue &data);

// Lenient readers of a row's fields: numbers or numeric texts, 0 otherwise.
qint64 rowOpenTimeMs(const QJsonObject &row);
double rowNumber(const QJsonObject &row, const QString &key);

} // namespace vantorel
