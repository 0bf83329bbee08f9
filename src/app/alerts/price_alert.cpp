/*
 * Turns the backend's JSON into PriceAlert values and maps frequencies to and from their texts.
 * readPriceAlertList() walks the answer's array and gives its objects to PriceAlert::fromJson(),
 * while readLimitPerSymbol() reads the limit from an answer separately. Reading is strict about
 * the id, the trigger count and the list itself, which throw GeneralFailure when malformed; other
 * members fall back to a text form or a default.
 */
#include "alerts/price_alert.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonValue>

#include "alerts/stringify_value.h"
#include "foundation/net/api_error.h"
#include "foundation/values/date_parsing.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct FrequencyName
{
    PriceAlertFrequency value;
    QStringView wire;
    QStringView name;
};

constexpr FrequencyName kFrequencies[] = {
    {PriceAlertFrequency::once, u"ONCE", u"once"},
    {PriceAlertFrequency::daily, u"DAILY", u"daily"},
    {PriceAlertFrequency::everyTime, u"EVERY_TIME", u"everyTime"},
};

const FrequencyName &nameOf(PriceAlertFrequency frequency)
{
    for (const FrequencyName &entry : kFrequencies) {
        if (entry.value == frequency)
            return entry;
    }
    return kFrequencies[0];
}

// Text form of a member as the backend sent it: "null" for a missing or null one.
QString textForm(const QJsonValue &value)
{
    return stringifyValue(QVariant::fromValue(value));
}

// A JSON number without its fraction, held within 64 bits.
qint64 truncated(double number)
{
    // The bound lies just under 2^63, about 9.22e18, so the cast cannot overflow. Truncation goes
    // towards zero: -2.9 becomes -2.
    constexpr double kLimit = 9.2e18;
    return qint64(std::clamp(std::trunc(number), -kLimit, kLimit));
}

[[noreturn]] void failRead(const QString &what)
{
    throw GeneralFailure(QString(u"FormatException: price alert "_s + what));
}
} // namespace

QString priceAlertFrequencyWireText(PriceAlertFrequency frequency)
{
    return nameOf(frequency).wire.toString();
}

PriceAlertFrequency priceAlertFrequencyFromWireText(const QString &text)
{
    for (const FrequencyName &entry : kFrequencies) {
        if (entry.wire == text)
            return entry.value;
    }
    // An unknown or missing frequency, which arrives here as the text "null", counts as once.
    return PriceAlertFrequency::once;
}

QString priceAlertFrequencyText(PriceAlertFrequency frequency)
{
    return u"PriceAlertFrequency."_s + nameOf(frequency).name.toString();
}

PriceAlert PriceAlert::fromJson(const QJsonObject &json)
{
    PriceAlert alert;
    const QJsonValue id = json.value(u"id"_s);
    // The id has no fallback: a missing one or a number sent as a string throws.
    if (!id.isDouble())
        failRead(u"id is not a number: "_s + textForm(id));
    alert.m_id = truncated(id.toDouble());
    alert.m_symbol = textForm(json.value(u"symbol"_s));
    const QJsonValue direction = json.value(u"direction"_s);
    // Anything but the exact string "UP" reads as down, including a missing direction.
    alert.m_isUp = direction.isString() && direction.toString() == u"UP"_s;
    alert.m_targetPrice = textForm(json.value(u"target_price"_s));
    alert.m_frequency = priceAlertFrequencyFromWireText(textForm(json.value(u"frequency"_s)));
    // Only a JSON true switches these flags on; 1 or "true" leaves them false.
    alert.m_enabled = json.value(u"enabled"_s).isBool() && json.value(u"enabled"_s).toBool();
    alert.m_armed = json.value(u"armed"_s).isBool() && json.value(u"armed"_s).toBool();

    const QJsonValue count = json.value(u"trigger_count"_s);
    // A missing or null count keeps the member's initial value, while a count of another type
    // throws.
    if (count.isDouble())
        alert.m_triggerCount = truncated(count.toDouble());
    else if (!count.isUndefined() && !count.isNull())
        failRead(u"trigger_count is not a number: "_s + textForm(count));

    const QJsonValue triggeredAt = json.value(u"last_triggered_at"_s);
    if (!triggeredAt.isUndefined())
        alert.m_lastTriggeredAt = tryParseDateTime(textForm(triggeredAt));
    const QJsonValue triggeredPrice = json.value(u"last_triggered_price"_s);
    // The price may come as a number or as text; anything present that is not a number goes
    // through the text reader.
    if (triggeredPrice.isDouble())
        alert.m_lastTriggeredPrice = triggeredPrice.toDouble();
    else if (!triggeredPrice.isUndefined())
        alert.m_lastTriggeredPrice = readDoubleText(textForm(triggeredPrice));
    return alert;
}

QList<PriceAlert> readPriceAlertList(const QJsonObject &answer)
{
    QList<PriceAlert> alerts;
    const QJsonValue items = answer.value(u"alerts"_s);
    if (!items.isArray())
        throw GeneralFailure(u"FormatException: the answer's alerts are not a list"_s);
    for (const QJsonValue &item : items.toArray()) {
        // Entries that are not objects are skipped, but an object that fromJson() rejects throws
        // and no list is returned.
        if (item.isObject())
            alerts.append(PriceAlert::fromJson(item.toObject()));
    }
    return alerts;
}

int readLimitPerSymbol(const QJsonObject &answer, int currentLimit)
{
    const QJsonValue limit = answer.value(u"limit_per_symbol"_s);
    // A missing or null limit returns to the default, whereas a value of the wrong type keeps the
    // current limit.
    if (limit.isUndefined() || limit.isNull())
        return kDefaultPriceAlertLimit;
    if (!limit.isDouble())
        return currentLimit;
    constexpr double kMax = std::numeric_limits<int>::max();
    // Clamped before the cast because a double outside int's range cannot be converted; 7.9 gives
    // 7.
    return int(std::clamp(std::trunc(limit.toDouble()), -kMax, kMax));
}

} // namespace vantorel
