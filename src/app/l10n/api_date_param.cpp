/*
 * Formats an instant as a date and time in the reader's language, either in a named zone with the
 * zone in brackets, or in the machine's local zone. Qt does the zone conversion; the resulting
 * clock fields are then re-read as UTC and printed by ICU in GMT, so ICU does not shift them
 * again. The patterns come from ICU for each supported language and are kept for the life of the
 * process.
 */
#include "l10n/api_date_param.h"

#include <memory>

#include <QHash>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "foundation/values/date_parsing.h"
#include "foundation/values/time_zone_names.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

icu::UnicodeString toIcu(const QString &text)
{
    // Both libraries store UTF-16, so the code units are copied without conversion.
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    // The length is passed because ICU's buffer need not end in a null character.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

struct DateTimePatterns
{
    QString date;
    QString time;
};

DateTimePatterns bestPatterns(const QString &localeName)
{
    // These stay in place wherever ICU fails, so a caller gets a usable pattern in any case. Date
    // and time are replaced separately, and one may fail without the other.
    DateTimePatterns patterns{u"y-MM-dd"_s, u"HH:mm"_s};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeName.toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return patterns;
    // ICU calls do nothing when handed a failed status, so it is reset before each request to keep
    // a failed date from blocking the time.
    status = U_ZERO_ERROR;
    const icu::UnicodeString date = generator->getBestPattern(icu::UnicodeString(u"yMd"), status);
    if (U_SUCCESS(status))
        patterns.date = fromIcu(date);
    status = U_ZERO_ERROR;
    // In a skeleton, "j" stands for the locale's preferred hour form, so the result may be a
    // 12-hour or a 24-hour pattern.
    const icu::UnicodeString time = generator->getBestPattern(icu::UnicodeString(u"jm"), status);
    if (U_SUCCESS(status))
        patterns.time = fromIcu(time);
    return patterns;
}

// The pattern generator is costly; the four languages' patterns are worked out once.
const DateTimePatterns &patternsFor(const QString &localeName)
{
    static const QHash<QString, DateTimePatterns> patterns = [] {
        QHash<QString, DateTimePatterns> out;
        for (const QString &name : {u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s})
            out.insert(name, bestPatterns(name));
        return out;
    }();
    // A static copy, because the function returns a reference and value() gives only a temporary.
    // It serves any locale name outside the four.
    static const DateTimePatterns english = patterns.value(u"en"_s);
    const auto it = patterns.constFind(localeName);
    return it != patterns.constEnd() ? *it : english;
}

// Formats wall-clock fields: the caller has already moved the instant into the zone it names.
QString formatWallClock(const QString &pattern, const QString &localeName, UDate wallClock)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeName.toLatin1().constData());
    icu::SimpleDateFormat format(toIcu(pattern), locale, status);
    // A formatter that cannot be set up gives empty text, which leaves that half of the date and
    // time blank.
    if (U_FAILURE(status))
        return {};
    // The fields were encoded as UTC, so any other zone here would shift them.
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    format.format(wallClock, out);
    return fromIcu(out);
}

// The date and time of a wall clock (a date-time whose fields are the ones to show).
QString formatDateAndTime(const AppLocalizations &language, const QDateTime &local)
{
    // Keeps the clock reading and drops its zone: 14:30 in a zone eight hours ahead of UTC is
    // encoded as 14:30 UTC, which the GMT formatter prints as 14:30 again.
    const UDate wallClock = static_cast<UDate>(QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch());
    const QString localeName = language.localeName();
    const DateTimePatterns &patterns = patternsFor(localeName);
    return formatWallClock(patterns.date, localeName, wallClock) + u' '
        + formatWallClock(patterns.time, localeName, wallClock);
}

} // namespace

QString formatApiDateParam(const AppLocalizations &language, const QString &text, const QString &zoneName)
{
    const std::optional<QDateTime> instant = tryParseDateTime(text);
    // Text that does not parse as a date-time is shown unchanged.
    if (!instant)
        return text;
    const QString zone = normalizeTimeZoneName(zoneName);
    const QTimeZone timeZone = zone == u"UTC"_s ? QTimeZone::utc() : QTimeZone(zone.toLatin1());
    const QDateTime local = instant->toTimeZone(timeZone.isValid() ? timeZone : QTimeZone::utc());
    return formatDateAndTime(language, local) + u" ("_s + zone + u')';
}

QString formatLocalDateTime(const AppLocalizations &language, const QDateTime &instant)
{
    // Unlike formatApiDateParam(), this names no zone in the result.
    return formatDateAndTime(language, instant.toLocalTime());
}

} // namespace vantorel
