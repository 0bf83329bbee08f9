/*
 * Turns JSON values into field text and typed text into whole numbers, with a fallback or nullopt
 * when there is none.
 */
#include "admin/operations/form_value_reading.h"

#include <QRegularExpression>

#include "foundation/session/session_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString jsonTextOr(const QJsonValue &value, const QString &fallback)
{
    return jsonTextForm(value).value_or(fallback);
}

std::optional<qint64> wholeNumberText(const QString &text)
{
    // At most 18 digits, so even 999999999999999999 fits qint64 and toLongLong cannot overflow.
    static const QRegularExpression pattern(u"^[+-]?[0-9]{1,18}$"_s);
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toLongLong();
}

} // namespace vantorel
