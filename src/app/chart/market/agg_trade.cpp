/*
 * Turns exchange trade messages into AggTrade values and sorts notionals into logarithmic size
 * classes. Both parseAggTrade() overloads reduce their input to one JSON object and leave the
 * field checks to tradeFrom(), so stream and REST trades obey the same rules.
 */
#include "chart/market/agg_trade.h"

#include <cmath>

#include <QJsonObject>

#include "chart/market/exchange_converters.h"
#include "chart/market/stream_message.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kLn10 = 2.302585092994046;
constexpr double kClassesPerDecade = 16.0;

std::optional<AggTrade> tradeFrom(const QJsonObject &object, bool fromStream)
{
    if (fromStream && object.value("e"_L1).toString() != "aggTrade"_L1)
        return std::nullopt;
    const std::optional<double> price = exchangeDecimal(object.value("p"_L1));
    const std::optional<double> quantity = exchangeDecimal(object.value("q"_L1));
    std::optional<qint64> time = streamTime(object.value("T"_L1));
    // The event time stands in when the trade time is missing or unreadable.
    if (!time)
        time = streamTime(object.value("E"_L1));
    // Writing !(x > 0) also rejects NaN, which x <= 0 would let through.
    if (!price || !quantity || !time || !(*price > 0) || !(*quantity > 0) || !std::isfinite(*price)
        || !std::isfinite(*quantity))
        return std::nullopt;
    AggTrade trade;
    trade.id = streamTime(object.value("a"_L1));
    trade.time = *time;
    trade.price = *price;
    trade.quantity = *quantity;
    // Only a literal true marks a taker sell; a missing "m" counts as a buy.
    trade.isTakerBuy = object.value("m"_L1) != QJsonValue(true);
    return trade;
}
} // namespace

std::optional<AggTrade> parseAggTrade(const QJsonValue &message, bool fromStream)
{
    if (!message.isObject())
        return std::nullopt;
    const QJsonObject object = message.toObject();
    const QJsonValue data = object.value("data"_L1);
    return tradeFrom(data.isObject() ? data.toObject() : object, fromStream);
}

std::optional<AggTrade> parseAggTrade(const QByteArray &message, bool fromStream)
{
    const std::optional<QJsonObject> object = streamMessageObject(message);
    if (!object)
        return std::nullopt;
    return tradeFrom(*object, fromStream);
}

// A notional of 50 has a base-ten logarithm of about 1.699; times 16 that is 27.18, so its class
// is 27.
int tradeSizeClass(double notional)
{
    if (!(notional > 1) || !std::isfinite(notional))
        return 0;
    // ln / ln 10 rather than log10, so that a notional of exactly 1,000 lands in class 47.
    return static_cast<int>(std::floor(std::log(notional) / kLn10 * kClassesPerDecade));
}

} // namespace vantorel
