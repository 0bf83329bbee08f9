#include "alerts/alert_payload.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel {

QString priceAlertPayload(const QString &alertId, int count, const QString &symbol)
{
    return u"price-alert:"_s + alertId + u':' + QString::number(count) + u':' + symbol;
}

std::optional<QString> parseAlertPayload(const QString &payload)
{
    const QStringList parts = payload.split(u':');
    if (parts.size() != 4 || parts.at(0) != u"price-alert"_s || parts.at(3).isEmpty())
        return std::nullopt;
    return parts.at(3);
}

} // namespace vantorel
