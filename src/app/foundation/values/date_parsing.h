#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace vantorel {

// Reads an ISO 8601 date or date-time: year, month and day (with or without "-"), optionally
// "T", "t" or a blank and a time of hours with optional minutes, seconds and fraction (kept to
// the millisecond), optionally "Z" or a numeric offset. With a zone or offset the result is the
// instant in UTC, without one a local time. Another format, or a day or time that does not
// exist on the calendar or the clock, gives none.
std::optional<QDateTime> tryParseDateTime(const QString &text);

} // namespace vantorel
