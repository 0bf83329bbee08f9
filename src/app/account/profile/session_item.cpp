/*
 * Reads single session objects defensively: a missing or oddly typed member gives an empty text,
 * false or no id instead of an error. The two row texts share textOf(), which brings strings,
 * numbers and flags to one form before they are joined. The current-session test and the id reader
 * look at the raw JSON type instead, so a text is not taken for a flag or a number.
 */
#include "account/profile/session_item.h"

#include <cmath>

#include <QJsonValue>
#include <QStringList>

#include "account/profile/active_devices_texts.h"
#include "foundation/values/date_parsing.h"
#include "l10n/api_date_param.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::sessionItem {
namespace {
// The value as text; none and null give an empty text.
QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers print without an exponent: 1234567 gives "1234567", where
        // QString::number(double) would give "1.23457e+06". The limit lies below 2^53, so a double
        // holds each such integer exactly and the cast cannot overflow.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}
} // namespace

QString title(const QJsonObject &item, const AppLocalizations &l10n)
{
    QStringList parts;
    for (const QString &key : {u"device_model"_s, u"os_name"_s, u"browser_name"_s}) {
        const QString text = textOf(item.value(key));
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.isEmpty() ? activeDevicesText::unknownDevice(l10n) : parts.join(u" · "_s);
}

QString subtitle(const QJsonObject &item, const AppLocalizations &l10n)
{
    QStringList lines;
    const QString address = textOf(item.value(u"ip_address"_s));
    if (!address.isEmpty())
        lines.append(address);
    // An instant is shown on the device's clock in the language's form; anything else as it came.
    const QString seen = textOf(item.value(u"last_seen_at"_s));
    // A text that does not parse leaves instant empty, and the raw text is shown after the label.
    const std::optional<QDateTime> instant = tryParseDateTime(seen);
    lines.append(activeDevicesText::lastActive(l10n) + u": "_s + (instant ? formatLocalDateTime(l10n, *instant) : seen));
    return lines.join(u'\n');
}

bool isCurrent(const QJsonObject &item)
{
    return item.value(u"current"_s) == QJsonValue(true);
}

// An empty list gives false, and an item without a `current` flag counts as another session.
bool hasOtherSession(const QList<QJsonObject> &items)
{
    for (const QJsonObject &item : items) {
        if (!isCurrent(item))
            return true;
    }
    return false;
}

std::optional<qint64> idOf(const QJsonObject &item)
{
    const QJsonValue id = item.value(u"id"_s);
    if (!id.isDouble())
        return std::nullopt;
    const double number = id.toDouble();
    // Rounding could address a different session, so 12.5 gives none, as does a magnitude from
    // 9.0e15 up.
    if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) >= 9.0e15)
        return std::nullopt;
    return qint64(number);
}

} // namespace vantorel::sessionItem
