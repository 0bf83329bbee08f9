#pragma once

#include <optional>

#include <QString>
#include <QTimeZone>

namespace vantorel {

// The zone anchor times are shown in: the user's zone by its normalised name, UTC for an empty
// or unknown name.
QTimeZone resolveAnchorZone(const QString &timeZoneName);
// "2024-03-09 14:05:00" in the zone, the time taken to the nearest millisecond.
QString formatAnchorTime(const QTimeZone &zone, double time);
// Epoch milliseconds of a typed "YYYY-MM-DD HH:mm[:ss]" (or with "T") in the zone, years 1971 to
// 2200; none for any text, date or wall-clock time that does not exist there as written.
std::optional<double> parseAnchorTime(const QTimeZone &zone, const QString &text);
// The shortest text that reads back as the same value, whole numbers with ".0".
QString anchorNumberText(double value);

} // namespace vantorel
