#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "chart/market/exchange_market_records.h"

namespace vantorel {

// Each converter takes a decoded answer body and gives none for a body that is not the expected
// shape; which malformed rows reject the whole answer and which are only skipped differs per kind.

// Rows of at least 6 items; a shorter row or an unreadable price rejects the whole answer.
std::optional<QList<ExchangeKline>> parseFuturesKlines(const QJsonValue &body);
// Rows of at least 11 items; a row whose volumes are not finite is skipped.
std::optional<QList<TakerVolumeBar>> parseTakerVolumes(const QJsonValue &body);
// Elements without a text symbol or a readable price are skipped.
std::optional<TickerPrices> parseTickerPrices(const QJsonValue &body);
std::optional<PremiumIndexReading> parsePremiumIndex(const QJsonValue &body);
// Elements without a numeric "timestamp" or a finite value are skipped.
std::optional<RatioHistory> parseRatioPoints(const QJsonValue &body, const RatioExtractor &extractor);

// "longShortRatio" of a ratio element, text or number.
std::optional<double> longShortRatioOf(const QJsonObject &element);

// Text or number read as a decimal (infinite and not-a-number included); none otherwise.
std::optional<double> exchangeDecimal(const QJsonValue &value);
// A header value that is a whole number, else none.
std::optional<int> exchangeHeaderInteger(const QByteArray &value);

// The length of a ratio period ("5m", "1h", "1d") in minutes; 0 for any other form.
int ratioPeriodMinutes(const QString &period);

} // namespace vantorel
