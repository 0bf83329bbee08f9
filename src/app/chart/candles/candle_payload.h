#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

#include "chart/market/exchange_market_records.h"

namespace vantorel {

// The payload of the public live chart, built from one exchange answer (none: no rows).
QJsonObject exchangeCandlePayload(const QString &symbol, const QString &timeframe,
                                  const std::optional<QList<ExchangeKline>> &klines, const QTimeZone &zone);

// A backend answer whose rows are replaced by the exchange's klines of timeframe, marked as
// coming from the exchange; its lists stay the backend's.
QJsonObject withExchangeRows(const QJsonObject &answer, const QString &timeframe,
                             const QList<ExchangeKline> &klines, const QTimeZone &zone);

// The payload the chart installs: the answer with the timeframes the chart offers.
QJsonObject withOfferedTimeframes(const QJsonObject &answer);

// The candles on screen at this zoom; none without candles or a positive zoom.
std::optional<double> visibleCandleCount(qsizetype candleCount, double zoom);

} // namespace vantorel
