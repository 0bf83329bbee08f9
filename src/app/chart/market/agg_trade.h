#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>

namespace vantorel {

// One aggregate trade of a futures symbol.
struct AggTrade
{
    std::optional<qint64> id; // "a"
    qint64 time = 0;          // epoch ms
    double price = 0;
    double quantity = 0;
    bool isTakerBuy = true;
};

// A trade from a stream message (UTF-8 JSON, "e" must be "aggTrade") or a REST element; a
// {"stream", "data"} wrapper is unwrapped. None without a positive price and quantity or a
// numeric time.
std::optional<AggTrade> parseAggTrade(const QJsonValue &message, bool fromStream);
std::optional<AggTrade> parseAggTrade(const QByteArray &message, bool fromStream);

// The logarithmic size class of a notional, 16 classes per power of ten; 0 for 1 or less.
int tradeSizeClass(double notional);

} // namespace vantorel
