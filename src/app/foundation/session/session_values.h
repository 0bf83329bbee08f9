#pragma once

#include <optional>
#include <utility>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace vantorel {

// Value rules of the session, shared with the sign-in, profile and dashboard code.

// Participation level: a number's integer part above 1 gives 2, exactly 1 gives 1; true gives 1;
// anything else (0, negatives, false, none, texts) gives 0.
int readVipLevel(const QJsonValue &value);

// The value's text form: a text as it is, a number in decimal, true/false, other JSON as compact
// JSON text; none for null and absent values.
std::optional<QString> jsonTextForm(const QJsonValue &value);

// The text form trimmed; none stays none and an empty result gives none.
std::optional<QString> trimToNull(const std::optional<QString> &value);
std::optional<QString> trimToNull(const QJsonValue &value);

// As trimToNull, with every run of white space inside replaced by one blank.
std::optional<QString> collapseWhitespace(const std::optional<QString> &value);
std::optional<QString> collapseWhitespace(const QJsonValue &value);

// An integer unchanged, another number without its fraction, else the text form read as a
// decimal integer; none when nothing gives one.
std::optional<qint64> readIntField(const QJsonValue &value);

// The JSON object the text holds; none for none, an empty text, bad JSON or another kind of value.
std::optional<QJsonObject> parseJsonMap(const std::optional<QString> &text);

// Compact JSON text of an object whose members keep the given order (QJsonObject sorts them).
using OrderedJsonMembers = QList<std::pair<QString, QJsonValue>>;
QString orderedJsonObjectText(const OrderedJsonMembers &members);

} // namespace vantorel
