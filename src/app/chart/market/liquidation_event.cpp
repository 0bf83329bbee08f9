/*
 * Turns one stream message into a liquidation event, or none. The message is unwrapped and its
 * type checked, then price, quantity and time are read, each with a second field to fall back on.
 */
#include "chart/market/liquidation_event.h"

#include <cmath>

#include <QJsonObject>

#include "chart/market/exchange_converters.h"
#include "chart/market/stream_message.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A field as a decimal; what does not parse counts as 0, so the fallback field takes over.
double decimalOrZero(const QJsonObject &order, QLatin1StringView key)
{
    const std::optional<double> value = exchangeDecimal(order.value(key));
    return value && std::isfinite(*value) ? *value : 0.0;
}
} // namespace

std::optional<LiquidationEvent> parseLiquidationEvent(const QByteArray &message)
{
    const std::optional<QJsonObject> object = streamMessageObject(message);
    if (!object || object->value("e"_L1).toString() != "forceOrder"_L1)
        return std::nullopt;
    const QJsonValue orderValue = object->value("o"_L1);
    if (!orderValue.isObject())
        return std::nullopt;
    const QJsonObject order = orderValue.toObject();

    const double averagePrice = decimalOrZero(order, "ap"_L1);
    const double filled = decimalOrZero(order, "z"_L1);
    LiquidationEvent event;
    // The average price wins when it is positive: "ap" 0 with "p" 100 gives 100. The quantity
    // follows the same rule with "z" and "q".
    event.price = averagePrice > 0 ? averagePrice : decimalOrZero(order, "p"_L1);
    event.quantity = filled > 0 ? filled : decimalOrZero(order, "q"_L1);
    // The order's own time is preferred; the time of the enclosing message stands in when it
    // cannot be read.
    std::optional<qint64> ms = streamTime(order.value("T"_L1));
    if (!ms)
        ms = streamTime(object->value("E"_L1));
    if (!ms || !(event.price > 0) || !(event.quantity > 0))
        return std::nullopt;
    event.time = *ms;
    // A missing or different side reads as not a sell.
    event.isSell = order.value("S"_L1).toString() == "SELL"_L1;
    return event;
}

std::optional<LiquidationEvent> parseLiquidationEvent(const QString &message)
{
    return parseLiquidationEvent(message.toUtf8());
}

} // namespace vantorel
