#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vantorel {

// Readers of decoded JSON values as the catalogues see them. A value may arrive as a plain
// QVariant (from toVariantMap) or wrap a QJsonValue, QJsonObject or QJsonArray.

// The value with any JSON wrapper taken off.
QVariant plainJsonValue(const QVariant &value);
// None: no value at all, or JSON null.
bool isNoneValue(const QVariant &value);
// A JSON number (booleans are not numbers).
bool isNumberValue(const QVariant &value);
// The text form: none gives the empty text, a text itself, a number its shortest decimal form,
// a boolean "true" or "false", a map or list its compact JSON.
QString valueText(const QVariant &value);
// A map with text keys, when the value is one (QVariantMap, QVariantHash or a JSON object).
std::optional<QVariantMap> mapValue(const QVariant &value);

} // namespace vantorel
