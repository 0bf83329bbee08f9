#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include "http/http_response.h"

namespace vantorel::standin {

struct MarketCandle;
struct MarketTrade;
struct MarketSymbolSpec;

// The exchange's own error shape: {"code": negative number, "msg": text}.
HttpResponse exchangeError(int status, int code, const QString &message);
HttpResponse invalidSymbol(); // 400, -1121
HttpResponse missingParameter(const QString &name); // 400, -1102
HttpResponse invalidLimit(); // 400, -1130

// A whole number of units as a decimal text with that many decimals: 123456, 2 -> "1234.56".
QString unitsText(qint64 units, int decimals);
QString decimalText(double value, int decimals);

// The twelve items of one klines row.
QJsonArray klineRow(const MarketCandle &candle, qint64 intervalMs, const MarketSymbolSpec &spec);
QJsonObject aggTradeObject(const MarketTrade &trade, const MarketSymbolSpec &spec);

// An optional integer parameter; false (with the answer in refusal) when it is there but not a
// whole number of at most 20 digits.
bool readIntParameter(const QUrlQuery &query, const QString &name, std::optional<qint64> &out, HttpResponse &refusal);

// The latest time the exchange takes: the last millisecond of the year 9999.
constexpr qint64 kLatestExchangeTimeMs = 253402300799999;

// An optional count or id ("limit", "fromId"): digits only (-1100), and a number that fits (-1130).
bool readCountParameter(const QUrlQuery &query, const QString &name, std::optional<qint64> &out,
                        HttpResponse &refusal);
// The optional "startTime" and "endTime": whole numbers (-1100) from 0 to kLatestExchangeTimeMs
// (-1130), the end not before the start (-1023). Nothing is worked out from a time outside that.
bool readTimeRange(const QUrlQuery &query, std::optional<qint64> &startTime, std::optional<qint64> &endTime,
                   HttpResponse &refusal);

} // namespace vantorel::standin
