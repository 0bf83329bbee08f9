/*
 * Turns a zone name and a date text into the UTC bounds of that day. Both parsers run first, and
 * their results feed localDay.
 */
#include "backend/local_day.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Midnight can fall in a daylight-saving gap; the day then starts at the first hour that exists.
QDateTime startOf(const QDate &date, const QTimeZone &zone)
{
    for (int hour = 0; hour < 3; ++hour) {
        const QDateTime start(date, QTime(hour, 0), zone);
        if (start.isValid() && start.date() == date)
            return start;
    }
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}
} // namespace

QTimeZone zoneOrUtc(const QString &name)
{
    if (name.isEmpty())
        return QTimeZone::utc();
    const QTimeZone zone(name.toUtf8());
    return zone.isValid() ? zone : QTimeZone::utc();
}

std::optional<QDate> parseDay(const QString &text)
{
    // The pattern fixes the shape and the parse refuses impossible days: 2023-02-29 matches here
    // but still yields none.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[0-9]{4}-[0-9]{2}-[0-9]{2}"_s));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The end is the next date's start, not 24 hours later, so a clock change gives 23 or 25 hours.
// Two hours ahead of UTC, 2024-01-10 starts at 2024-01-09T22:00:00Z.
LocalDay localDay(const QDate &date, const QTimeZone &zone)
{
    return {date, zone, startOf(date, zone).toUTC().toString(Qt::ISODate),
            startOf(date.addDays(1), zone).toUTC().toString(Qt::ISODate)};
}

} // namespace vantorel::standin
