#pragma once

#include <QJsonObject>
#include <QString>

#include "panels/forecast/cards/forecast_card_sections.h"

namespace vantorel {

// book_key:trade_id:timeframe:direction, each as written ("null" when missing).
QString tradeRiskKey(const QJsonObject &entry);
// Numbers by value when both ids are numbers, else as texts; ties by the trade keys. Negative,
// zero or positive.
int compareTradeRiskTrades(const QJsonObject &a, const QJsonObject &b);

// The Trade risk view of a card: the readiness section and the no-trade notice, or the two
// notices and one table per shadow book.
ForecastBlocks buildTradeRiskView(const ForecastCardRows &rows, const ForecastCardContext &context);

} // namespace vantorel
