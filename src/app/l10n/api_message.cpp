/*
 * Reads the machine code and its parameters out of an exception or a decoded JSON value, and reads
 * whole numbers out of those parameters. The exception form only copies what an ApiError carries,
 * while the value form searches nested maps by calling itself. Neither reports bad input as an
 * error: a missing message is an empty optional and an unreadable number is 0.
 */
#include "l10n/api_message.h"

#include <cmath>
#include <limits>

#include "foundation/net/api_error.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

std::optional<ApiMessage> parseApiMessage(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiError *>(&error))
        return ApiMessage{api->code(), api->message(), api->params()};
    return std::nullopt;
}

std::optional<ApiMessage> parseApiMessage(const QVariant &value)
{
    const std::optional<QVariantMap> map = mapValue(value);
    if (!map)
        return std::nullopt;
    const QVariant code = plainJsonValue(map->value(u"code"_s));
    // A code that is empty or not a string does not end the search; the nested maps below are
    // still tried.
    if (code.metaType().id() == QMetaType::QString && !code.toString().isEmpty()) {
        ApiMessage message;
        message.code = code.toString();
        const QVariant text = plainJsonValue(map->value(u"message"_s));
        if (text.metaType().id() == QMetaType::QString)
            message.message = text.toString();
        // Params that are no map are ignored and the message keeps an empty map.
        if (const std::optional<QVariantMap> params = mapValue(map->value(u"params"_s)))
            message.params = *params;
        return message;
    }
    // "error" is followed before "message_info"; a map under "error" ends the search either way.
    const QVariant error = map->value(u"error"_s);
    if (mapValue(error))
        return parseApiMessage(error);
    const QVariant info = map->value(u"message_info"_s);
    if (mapValue(info))
        return parseApiMessage(info);
    return std::nullopt;
}

qint64 readIntParam(const QVariantMap &params, const QString &key)
{
    const QVariant value = plainJsonValue(params.value(key));
    if (isNumberValue(value)) {
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
            const double number = std::trunc(value.toDouble());
            if (!std::isfinite(number))
                return 0;
            // Clamp what a 64-bit whole number cannot hold.
            if (number >= 9.2e18)
                return std::numeric_limits<qint64>::max();
            if (number <= -9.2e18)
                return std::numeric_limits<qint64>::min();
            // Both limits lie just inside the 64-bit range of about 9.22e18, so this cast is
            // always defined. 2.9 gives 2 and -2.9 gives -2.
            return static_cast<qint64>(number);
        }
        return value.toLongLong();
    }
    bool ok = false;
    // " 12 " reads as 12, while "12.5" or a number beyond 64 bits fails to parse and gives 0.
    const qint64 parsed = valueText(value).trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

} // namespace vantorel
