/*
 * Takes the zone names from Qt's time zone data, puts them in a fixed order and maps a free text
 * onto one of them. The name check uses a hash set filled from the list on its first call, so it
 * does not scan the list each time.
 */
#include "foundation/values/time_zone_names.h"

#include <QSet>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace vantorel {

const QStringList &timeZoneNames()
{
    static const QStringList names = [] {
        QStringList others;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
            const QString name = QString::fromLatin1(id);
            if (name != u"UTC"_s)
                others.append(name);
        }
        others.sort(Qt::CaseSensitive);
        // Drops repeats but keeps the first of each, so the sorted order survives.
        others.removeDuplicates();
        return QStringList{u"UTC"_s} + others;
    }();
    return names;
}

QString normalizeTimeZoneName(const QString &name)
{
    static const QSet<QString> known = [] {
        const QStringList &names = timeZoneNames();
        return QSet<QString>(names.begin(), names.end());
    }();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == u"Etc/UTC"_s || trimmed == u"Etc/GMT"_s || trimmed == u"GMT"_s)
        return u"UTC"_s;
    return known.contains(trimmed) ? trimmed : u"UTC"_s;
}

} // namespace vantorel
