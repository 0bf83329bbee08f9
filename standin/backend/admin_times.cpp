/*
 * Turns epoch seconds into local time text for the administrators' reports and reads the time zone
 * a report is asked for.
 */
#include "backend/admin_times.h"

#include <cstdlib>

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace vantorel::standin {

// "2024-03-05T09:07:02+08:00": the time in the zone, always with its offset.
QString timeIn(qint64 seconds, const QTimeZone &zone)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, zone);
    const int offset = local.offsetFromUtc();
    // The sign is written separately, so the magnitude is split here: an offset of -12600 seconds
    // gives 210 minutes, then 03 and 30, printed as -03:30. Zero prints as +00:00.
    const int minutes = std::abs(offset) / 60;
    return local.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s) + (offset < 0 ? u'-' : u'+')
           + QString::number(minutes / 60).rightJustified(2, u'0') + u':'
           + QString::number(minutes % 60).rightJustified(2, u'0');
}

std::optional<QTimeZone> zoneOf(const QUrlQuery &query)
{
    const QString name = query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded).trimmed();
    // These names skip the zone lookup below. The comparison is exact, so other spellings go
    // through it.
    if (name.isEmpty() || name == u"UTC"_s || name == u"Etc/UTC"_s || name == u"GMT"_s || name == u"Etc/GMT"_s)
        return QTimeZone::utc();
    const QTimeZone zone(name.toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

} // namespace vantorel::standin
