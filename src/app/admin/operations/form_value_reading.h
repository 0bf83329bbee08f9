#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>

namespace vantorel {

// How the record forms read what they are given and what is typed.
// A field's text form of a record value ("as text"), else the fallback.
QString jsonTextOr(const QJsonValue &value, const QString &fallback = {});
// A whole number with an optional sign, blanks around it ignored; none for anything else,
// also for an empty text, "12.0" and "1e3".
std::optional<qint64> wholeNumberText(const QString &text);

} // namespace vantorel
