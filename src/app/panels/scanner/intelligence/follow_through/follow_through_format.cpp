/*
 * Converts loosely typed JSON values into display texts and colours for the follow-through
 * details. Each number formatter checks type and finiteness before it converts, and answers with a
 * dash instead of an error, so callers can pass missing fields straight in. The functions share no
 * changing state and can be called in any order.
 */
#include "panels/scanner/intelligence/follow_through/follow_through_format.h"

#include <cmath>
#include <cstdlib>

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include "foundation/settings/market_colors.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/significant_digits.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDash = u"—"_s;
// The instants a date-time text can show: 100,000,000 days either side of the epoch.
constexpr double kLargestMilliseconds = 8.64e15;

bool finiteNumber(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}
} // namespace

QList<QJsonObject> followThroughWindows(const QJsonValue &value)
{
    QList<QJsonObject> windows;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject())
            windows.append(item.toObject());
    }
    return windows;
}

QString followThroughWindowLabel(const QJsonValue &minutes)
{
    if (!minutes.isDouble())
        return kDash;
    const double value = minutes.toDouble();
    // Exact comparison works here because these whole numbers have exact double values; 60.5 falls
    // through to the dash.
    if (value == 30)
        return u"30m"_s;
    if (value == 60)
        return u"1h"_s;
    if (value == 240)
        return u"4h"_s;
    return kDash;
}

QString formatFollowThroughNumber(const QJsonValue &value)
{
    return finiteNumber(value) ? formatSignificantDigits(value.toDouble(), 7) : kDash;
}

QString formatFollowThroughFixed(const QJsonValue &value, double factor, const QString &suffix)
{
    if (!finiteNumber(value))
        return kDash;
    const double scaled = value.toDouble() * factor;
    // Checked again after scaling, since a finite input can overflow: 1e307 times 100 is infinite.
    return std::isfinite(scaled) ? formatFixed(scaled, 2) + suffix : kDash;
}

QString formatZonedTimestamp(const QJsonValue &value, const QString &zone)
{
    // The range check must come before the cast to qint64 below, which is undefined for a double
    // that does not fit.
    if (!finiteNumber(value) || std::abs(value.toDouble()) > kLargestMilliseconds)
        return kDash;
    QTimeZone timeZone(zone.toUtf8());
    if (!timeZone.isValid())
        timeZone = QTimeZone::utc();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(value.toDouble()), timeZone);
    if (!at.isValid())
        return kDash;
    // The offset is taken at this instant, so it follows daylight saving. The sign is written
    // separately from the absolute minutes: -12600 seconds give 210 minutes and "-03:30", and an
    // offset of -1800 keeps its minus although its hour part is 0.
    const int offset = timeZone.offsetFromUtc(at);
    const int minutes = std::abs(offset) / 60;
    return at.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u' ' + (offset < 0 ? u'-' : u'+') + twoDigits(minutes / 60) + u':'
           + twoDigits(minutes % 60) + u" ("_s + zone + u')';
}

// Both market colours receive green and red in the same order, leaving the swap to MarketColors.
// Unresolved, pending, unknown and empty codes all end at the outline.
QColor followThroughStatusColor(const QString &code, const ThemeTokens &theme)
{
    const bool dark = theme.mode == ThemeMode::Dark;
    const QColor green = QColor::fromRgba(dark ? 0xFF66BB6A : 0xFF2E7D32);
    const QColor red = QColor::fromRgba(dark ? 0xFFE57373 : 0xFFC62828);
    if (code == u"CONTINUED")
        return MarketColors().risingColor(green, red);
    if (code == u"REVERSED")
        return MarketColors().fallingColor(green, red);
    if (code == u"AMBIGUOUS" || code == u"DATA_GAP")
        return QColor::fromRgba(dark ? 0xFFFFD54F : 0xFFFF6F00);
    return theme.outline;
}

} // namespace vantorel
