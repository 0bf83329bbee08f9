/*
 * Turns elapsed times and firing times into short texts, and an elapsed time into a list window.
 * The functions keep no state, and their divisions of microsecond counts drop the remainder, so a
 * unit counts once it is complete.
 */
#include "alerts/brief/brief_since.h"

#include <QTimeZone>

#include "foundation/values/time_zone_names.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qint64 kMinuteUs = 60'000'000;
constexpr qint64 kHourUs = 60 * kMinuteUs;
constexpr qint64 kDayUs = 24 * kHourUs;

QString ageText(AppLanguage language, qint64 count, QStringView oneEn, QStringView manyEn, QStringView ms,
                QStringView zh, QStringView zhHant)
{
    const QString n = QString::number(count);
    if (language == AppLanguage::English)
        return count == 1 ? oneEn.toString() : n + manyEn.toString();
    // English has returned above, so its slot here stays empty.
    return pickText(language, QString(), QString(n + ms.toString()), QString(n + zh.toString()),
                    QString(n + zhHant.toString()));
}
} // namespace

QString relativeAgeText(AppLanguage language, std::chrono::microseconds elapsed)
{
    const qint64 us = elapsed.count();
    const qint64 minutes = us / kMinuteUs;
    // 20 seconds gives 1 minute, 59 min 59 s gives 59 minutes, 90 minutes gives 1 hour and 48
    // hours gives 2 days.
    if (minutes < 60)
        return ageText(language, std::max<qint64>(minutes, 1), u"1 minute ago", u" minutes ago", u" minit lalu",
                       u" 分钟前", u" 分鐘前");
    const qint64 hours = us / kHourUs;
    if (hours < 48)
        return ageText(language, hours, u"1 hour ago", u" hours ago", u" jam lalu", u" 小时前", u" 小時前");
    return ageText(language, us / kDayUs, u"1 day ago", u" days ago", u" hari lalu", u" 天前", u" 天前");
}

QString alertTimeText(const QDateTime &firedAt, const QDateTime &now, const QString &timeZoneName)
{
    const QTimeZone zone(normalizeTimeZoneName(timeZoneName).toUtf8());
    // Both times go to the same zone, UTC if the name is not valid, before their dates are
    // compared.
    const QDateTime fired = firedAt.toTimeZone(zone.isValid() ? zone : QTimeZone::utc());
    const QDateTime today = now.toTimeZone(zone.isValid() ? zone : QTimeZone::utc());
    return fired.toString(fired.date() == today.date() ? u"HH:mm"_s : u"MM-dd HH:mm"_s);
}

int seeAllWindowMinutes(std::chrono::microseconds elapsed)
{
    // 30 min 59 s counts as 30 and fits the first window; 31 minutes takes 360, and more than a
    // day falls to 1440.
    const qint64 minutes = elapsed.count() / kMinuteUs;
    for (int window : {30, 360, 1440}) {
        if (window >= minutes)
            return window;
    }
    return 1440;
}

} // namespace vantorel
