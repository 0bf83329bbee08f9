/*
 * Turns loosely typed JSON values into levels, trimmed texts, integers and objects, and keeps no
 * state. jsonTextForm is the common base: both trimming families and the non-number path of
 * readIntField read its result, so a change to it shows in all of them. readVipLevel does not use
 * it, which is why the text "2" gives level 0. Absence travels as an empty optional.
 */
#include "foundation/session/session_values.h"

#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Integer part of a JSON number, kept inside the range of qint64.
qint64 integerPart(double number)
{
    const double truncated = std::trunc(number);
    // Casting a double outside the range of qint64 is undefined, so the ends are pinned just below
    // 2^63 (about 9.22e18) before the cast.
    if (truncated >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (truncated <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(truncated);
}

bool isWholeNumber(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == std::trunc(value.toDouble());
}

// The compact JSON text of one value (without the brackets of the array that carries it).
QString valueText(const QJsonValue &value)
{
    // QJsonDocument takes only an array or object at its root, hence the carrier array: for the
    // text a it writes ["a"], and dropping the first and last byte leaves "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

int readVipLevel(const QJsonValue &value)
{
    if (value.isDouble()) {
        // The fraction goes first: 1.9 counts as 1, 2.5 as 2 and 0.9 as 0.
        const qint64 level = integerPart(value.toDouble());
        return level > 1 ? 2 : (level == 1 ? 1 : 0);
    }
    return value.isBool() && value.toBool() ? 1 : 0;
}

std::optional<QString> jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        // A whole number prints without exponent or fraction, 5.0 as "5". Larger and fractional
        // ones take 17 significant digits, enough to read back the same double.
        if (isWholeNumber(value) && std::abs(value.toDouble()) < 9.2e18)
            return QString::number(value.toInteger());
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array:
    case QJsonValue::Object:
        return valueText(value);
    }
    return std::nullopt;
}

std::optional<QString> trimToNull(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> trimToNull(const QJsonValue &value)
{
    return trimToNull(jsonTextForm(value));
}

std::optional<QString> collapseWhitespace(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    QString collapsed = value->simplified();
    if (collapsed.isEmpty())
        return std::nullopt;
    return collapsed;
}

std::optional<QString> collapseWhitespace(const QJsonValue &value)
{
    return collapseWhitespace(jsonTextForm(value));
}

std::optional<qint64> readIntField(const QJsonValue &value)
{
    if (value.isDouble())
        return integerPart(value.toDouble());
    // Texts must be whole integers: " 42 " gives 42 but "12.5" none, though the number 12.5 gives
    // 12. Null becomes an empty text and fails to parse.
    const QString text = jsonTextForm(value).value_or(QString()).trimmed();
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return parsed;
}

std::optional<QJsonObject> parseJsonMap(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString orderedJsonObjectText(const OrderedJsonMembers &members)
{
    QStringList parts;
    parts.reserve(members.size());
    // The key passes through valueText too, which quotes and escapes it. Repeated keys are all
    // written, and no members give "{}".
    for (const auto &[key, value] : members)
        parts.append(valueText(key) + u':' + valueText(value));
    return u'{' + parts.join(u',') + u'}';
}

} // namespace vantorel
