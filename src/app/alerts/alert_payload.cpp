/*
 * Writes and reads the text a price-alert notification carries; both directions must keep the same
 * order of parts.
 */
#include "alerts/alert_payload.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel {

QString alertNotificationPayload(const QString &alertId, qint64 count, const QString &symbol)
{
    return u"price-alert:"_s + alertId + u':' + QString::number(count) + u':' + symbol;
}

std::optional<QString> parseAlertPayload(const QString &payload)
{
    const QStringList parts = payload.split(u':');
    // A colon inside the id or symbol makes more than four parts, so such a payload names no coin.
    if (parts.size() != 4 || parts.at(0) != u"price-alert"_s)
        return std::nullopt;
    const QString symbol = parts.at(3).trimmed();
    if (symbol.isEmpty())
        return std::nullopt;
    return symbol;
}

} // namespace vantorel
