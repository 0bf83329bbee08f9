/*
 * Gives decoded JSON one common shape, whether it arrives as ordinary Qt values or inside Qt's
 * JSON classes. The other functions first pass their argument through plainJsonValue and then
 * decide by the type id of the result, so a new wrapper type needs handling only there.
 */
#include "foundation/values/value_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariantHash>
#include <QVariantList>

namespace vantorel {

QVariant plainJsonValue(const QVariant &value)
{
    // Qt's conversions also unwrap what is nested inside. A plain QVariantMap or list is returned
    // as it is, so JSON wrappers held within it stay.
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QJsonValue>())
        return value.value<QJsonValue>().toVariant();
    if (type == QMetaType::fromType<QJsonObject>())
        return value.value<QJsonObject>().toVariantMap();
    if (type == QMetaType::fromType<QJsonArray>())
        return value.value<QJsonArray>().toVariantList();
    return value;
}

bool isNoneValue(const QVariant &value)
{
    const QVariant plain = plainJsonValue(value);
    // A JSON null unwraps to a valid variant that is null, an undefined JSON value to an invalid
    // one; both count as none.
    return !plain.isValid() || plain.isNull();
}

bool isNumberValue(const QVariant &value)
{
    switch (plainJsonValue(value).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString valueText(const QVariant &value)
{
    const QVariant plain = plainJsonValue(value);
    if (!plain.isValid() || plain.isNull())
        return {};
    switch (plain.metaType().id()) {
    case QMetaType::QString:
        return plain.toString();
    case QMetaType::Bool:
        return plain.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        // A hash goes through toMap first. QJsonObject keeps its keys sorted, so the text does not
        // depend on the order of the hash.
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(plain.toMap())).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(plain.toList())).toJson(QJsonDocument::Compact));
    default:
        return plain.toString();
    }
}

std::optional<QVariantMap> mapValue(const QVariant &value)
{
    const QVariant plain = plainJsonValue(value);
    const int id = plain.metaType().id();
    if (id == QMetaType::QVariantMap)
        return plain.toMap();
    // A hash is copied entry by entry into a map, so callers get keys in ascending order whichever
    // container arrived.
    if (id == QMetaType::QVariantHash) {
        const QVariantHash hash = plain.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    // None means "not a map"; an empty object gives an empty map instead. A text that holds JSON
    // is not parsed.
    return std::nullopt;
}

} // namespace vantorel
