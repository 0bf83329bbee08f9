/*
 * Converts drawing anchors between epoch milliseconds and the text shown or typed for them. Both
 * directions take a zone, and the same one must be used for a text to read back as the same
 * moment. Formatting drops the part below a second, and parsing returns no value instead of
 * adjusting input that does not exist as written.
 */
#include "chart/drawings/anchor_texts.h"

#include <cmath>

#include <QDateTime>
#include <QRegularExpression>

#include "chart/drawings/json_text_writer.h"
#include "foundation/values/time_zone_names.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

constexpr int kFirstYear = 1971;
constexpr int kLastYear = 2200;

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QTimeZone resolveAnchorZone(const QString &timeZoneName)
{
    const QString name = normalizeTimeZoneName(timeZoneName);
    if (name == u"UTC")
        return QTimeZone::utc();
    const QTimeZone zone(name.toUtf8());
    return zone.isValid() ? zone : QTimeZone::utc();
}

QString formatAnchorTime(const QTimeZone &zone, double time)
{
    // Rounding happens at the millisecond, after which the seconds are cut: 1999.6 becomes 2000
    // and shows second 2, while 1999.4 becomes 1999 and shows second 1.
    const auto ms = static_cast<qint64>(std::round(time));
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, zone);
    const QDate d = at.date();
    const QTime t = at.time();
    return QString::number(d.year()) + u'-' + twoDigits(d.month()) + u'-' + twoDigits(d.day()) + u' '
        + twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second());
}

std::optional<double> parseAnchorTime(const QTimeZone &zone, const QString &text)
{
    // The pattern checks shape only; ranges are left to QDate and QTime. "2024-02-30 10:00"
    // matches here and is refused below as an invalid date.
    static const QRegularExpression pattern(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?$"_s);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.hasCaptured(6) ? match.captured(6).toInt() : 0;
    if (year < kFirstYear || year > kLastYear)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    const QDateTime at(date, clock, zone);
    if (!at.isValid())
        return std::nullopt;
    // Converted back, a wall-clock time the zone skips comes out shifted, and is refused.
    const QDateTime back = QDateTime::fromMSecsSinceEpoch(at.toMSecsSinceEpoch(), zone);
    // If clocks jump from 02:00 to 03:00, a typed 02:30 cannot read back as 02:30. A time that
    // occurs twice when clocks go back does pass, since its wall-clock reading is unchanged.
    if (back.date() != date || back.time() != clock)
        return std::nullopt;
    return static_cast<double>(at.toMSecsSinceEpoch());
}

QString anchorNumberText(double value)
{
    return shortestDoubleText(value);
}

} // namespace vantorel
