#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include "chart/market/exchange_market_records.h"

namespace vantorel {

// The candle spacing a live refresh extends the rows by: the newest open time minus the one
// before; none with fewer than 2 rows or a spacing that is not positive.
std::optional<qint64> liveRefreshStep(const QJsonArray &rows);

struct LiveMergeOutcome
{
    enum class Kind { Unchanged, Changed, MissedCandles };
    Kind kind = Kind::Unchanged;
    QJsonArray rows; // the rows with the klines applied (Changed and Unchanged)
};

// The newest klines over the rows, oldest kline first: a kline of a held open time replaces that
// row's five values when any differs; one a step after the newest row is appended with the
// timestamp moved by a step; one further ahead means candles were missed and a full reload is
// due; an older one is ignored.
LiveMergeOutcome mergeLiveKlines(const QJsonArray &rows, const QList<ExchangeKline> &klines, qint64 stepMs);

// The payload after a live refresh: the merged rows and a "last_updated" of nowUtc in the rows'
// zone, or the old stamp when the newest row gives none.
QJsonObject mergeLiveRows(const QJsonObject &oldPayload, const QJsonArray &mergedRows, const QDateTime &nowUtc);
// The payload with the "last_updated" a refresh whose newest row is newestRow gives; the old one
// when that row gives none.
QJsonObject withLiveStamp(QJsonObject payload, const QJsonObject &newestRow, const QDateTime &nowUtc);

} // namespace vantorel
