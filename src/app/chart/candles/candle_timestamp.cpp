/*
 * Writes and reads the candles' timestamp texts, which show wall-clock time in the user's zone
 * without naming the zone. Reading therefore treats a text as if it were UTC, and the result is
 * good for differences and shifts but is not the true instant. refreshedLastUpdated uses this to
 * recover the zone's offset from a row.
 */
#include "chart/candles/candle_timestamp.h"

#include "foundation/values/date_parsing.h"
#include "foundation/values/time_zone_names.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}
} // namespace

QTimeZone candleTimeZone(const QString &sessionZoneName)
{
    const QString name = normalizeTimeZoneName(sessionZoneName);
    if (name == u"UTC"_s)
        return QTimeZone::utc();
    const QTimeZone zone(name.toUtf8());
    // An unknown zone name falls back to UTC.
    return zone.isValid() ? zone : QTimeZone::utc();
}

// Writes the date and time as they stand, with no zone conversion.
QString candleTimestampText(const QDateTime &local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    return QString::number(date.year()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.day()) + u' '
           + twoDigits(time.hour()) + u':' + twoDigits(time.minute()) + u':' + twoDigits(time.second());
}

QString candleTimestampText(qint64 epochMs, const QTimeZone &zone)
{
    return candleTimestampText(QDateTime::fromMSecsSinceEpoch(epochMs, zone));
}

std::optional<QDateTime> parseCandleTimestamp(const QString &text)
{
    QString iso = text.trimmed();
    if (iso.isEmpty())
        return std::nullopt;
    // "09:07:00" after a date and a space becomes "T09:07:00Z", the ISO form.
    iso.replace(u' ', u'T');
    if (!iso.endsWith(u'Z'))
        iso.append(u'Z');
    std::optional<QDateTime> parsed = tryParseDateTime(iso);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    return parsed->toUTC();
}

std::optional<QString> formatCandleTimestamp(const QString &text, qint64 shiftMs)
{
    const std::optional<QDateTime> parsed = parseCandleTimestamp(text);
    if (!parsed)
        return std::nullopt;
    return candleTimestampText(parsed->addMSecs(shiftMs));
}

std::optional<QString> refreshedLastUpdated(const QJsonObject &row, const QDateTime &nowUtc)
{
    const std::optional<QDateTime> shown = parseCandleTimestamp(row.value(u"timestamp"_s).toString());
    const qint64 openMs = asIntOrZero(row.value(u"open_time_ms"_s).toVariant());
    // Without both times no offset can be worked out.
    if (!shown || openMs == 0)
        return std::nullopt;
    // A row shown as 09:00 that opened at 07:00 UTC gives a shift of two hours, so 07:30 UTC now
    // is written as 09:30.
    const qint64 shiftMs = shown->toMSecsSinceEpoch() - openMs;
    // 19 characters reach to the seconds and drop the Z, which parseCandleTimestamp puts back.
    return formatCandleTimestamp(nowUtc.toUTC().toString(Qt::ISODate).left(19), shiftMs);
}

} // namespace vantorel
