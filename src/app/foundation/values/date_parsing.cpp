/*
 * Turns ISO text into a QDateTime by matching one pattern, then checking the calendar day and the
 * clock time separately, and finally applying the zone.
 */
#include "foundation/values/date_parsing.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace vantorel {

std::optional<QDateTime> tryParseDateTime(const QString &text)
{
    // ASCII digits only: QRegularExpression's \d would also take other scripts' digits.
    static const QRegularExpression iso(
        u"^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
        u"(?:[Tt ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
        u"( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"_s);
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    int year = m.captured(1).toInt();
    // ISO year 0 is 1 BC; QDate has no year 0.
    if (year <= 0)
        year -= 1;
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;

    // Groups that did not take part are empty and read as 0, so a bare date means midnight.
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // Padding before the cut scales short fractions: "5" becomes "500", "123456" becomes "123",
    // and a missing fraction gives 0.
    const int millisecond = QString(m.captured(7) + u"00"_s).left(3).toInt();
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QTime time(hour, minute, second, millisecond);

    if (m.captured(8).isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    QDateTime utc(date, time, Qt::UTC);
    if (!m.captured(9).isEmpty()) {
        // Local time is ahead of UTC for a plus sign, so the offset is subtracted: 10:00+02:00
        // becomes 08:00 UTC.
        const int offsetSeconds = m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60;
        utc = utc.addSecs(m.captured(9) == u"-"_s ? offsetSeconds : -offsetSeconds);
    }
    return utc;
}

} // namespace vantorel
