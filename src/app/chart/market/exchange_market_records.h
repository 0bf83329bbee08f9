#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// One futures candle.
struct ExchangeKline
{
    qint64 openTime = 0; // epoch ms
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

// One candle's order flow, from futures or spot klines.
struct TakerVolumeBar
{
    qint64 openTime = 0; // epoch ms
    double takerBuyQuoteVolume = 0;
    double takerSellQuoteVolume = 0; // never below 0
    qint64 trades = 0;
};

struct RatioPoint
{
    qint64 time = 0; // epoch ms
    double value = 0;
};
// Ascending by time.
using RatioHistory = QList<RatioPoint>;

struct PremiumIndexReading
{
    qint64 nextFundingTime = 0; // epoch ms
    double lastFundingRate = 0;
};

struct LongShortRatioSet
{
    RatioHistory globalAccounts;
    RatioHistory topAccounts;
    RatioHistory topPositions;
};

// Exchange symbol to last price.
using TickerPrices = QHash<QString, double>;

// Query pairs in the order they are sent; keys and values are encoded when the address is built.
using ExchangeQuery = QList<std::pair<QString, QString>>;

// The value of one ratio element, or none when it has none.
using RatioExtractor = std::function<std::optional<double>(const QJsonObject &)>;

} // namespace vantorel
