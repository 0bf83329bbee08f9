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
// Numbers, times included, may come as JSON numbers or as decimal text.

// Why a decoded candle cannot be a real one.
enum class KlineFault {
    TooEarly,     // opens before 2017
    TooLate,      // opens more than a day after now
    NotPositive,  // a price of 0 or below
    HighBelowLow,
    OutsideRange, // open or close outside [low, high]
};
std::optional<KlineFault> klineFault(const ExchangeKline &kline, qint64 nowMs);

// Rows of at least 6 items; a shorter row, an unreadable price or a candle with a fault rejects
// the whole answer.
std::optional<QList<ExchangeKline>> parseFuturesKlines(const QJsonValue &body);
// Rows of at least 11 items; a row whose volumes are not finite is skipped.
std::optional<QList<TakerVolumeBar>> parseTakerVolumes(const QJsonValue &body);
// Elements without a text symbol or a readable price are skipped.
std::optional<TickerPrices> parseTickerPrices(const QJsonValue &body);
std::optional<PremiumIndexReading> parsePremiumIndex(const QJsonValue &body);
// Elements without a readable "timestamp" or a finite value are skipped; an answer where every
// element is skipped is none.
std::optional<RatioHistory> parseRatioPoints(const QJsonValue &body, const RatioExtractor &extractor);

// "longShortRatio" of a ratio element, text or number.
std::optional<double> longShortRatioOf(const QJsonObject &element);

// Text or number read as a decimal (infinite and not-a-number included); none otherwise.
std::optional<double> exchangeDecimal(const QJsonValue &value);
// The integer part of a number (an epoch time, a count) sent as a JSON number or as decimal text:
// the exchange's documented examples and its live answers differ. None for anything else.
std::optional<qint64> exchangeInteger(const QJsonValue &value);
// A header value that is a whole number, else none.
std::optional<int> exchangeHeaderInteger(const QByteArray &value);

// The length of a ratio period ("5m", "1h", "1d") in minutes; 0 for any other form.
int ratioPeriodMinutes(const QString &period);

} // namespace vantorel
