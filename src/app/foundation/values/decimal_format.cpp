/*
 * Formats doubles through ICU, with formatDecimalPattern fetching a cached formatter from
 * formatterFor and falling back to QString::number when none can be built.
 */
#include "foundation/values/decimal_format.h"

#include <cmath>
#include <memory>

#include <QHash>

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace vantorel {
namespace {
// Formatters are costly to build; keep one per pattern and locale (a handful exist).
icu::DecimalFormat *formatterFor(const QString &pattern, const QString &locale)
{
    // The cache has no lock and its formatters are shared, so calls must not overlap on several
    // threads. Entries are not removed, which keeps the returned raw pointers valid.
    static QHash<QString, std::shared_ptr<icu::DecimalFormat>> cache;
    // The control character separates the two parts, so different pairs cannot run together into
    // one key.
    const QString key = locale + QChar(u'\x1f') + pattern;
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toLatin1().constData());
    const icu::DecimalFormatSymbols symbols(icuLocale, status);
    // A failure is not cached; the next call with the same key tries again.
    if (U_FAILURE(status))
        return nullptr;
    const icu::UnicodeString icuPattern(reinterpret_cast<const UChar *>(pattern.utf16()), static_cast<int32_t>(pattern.size()));
    auto formatter = std::make_shared<icu::DecimalFormat>(icuPattern, symbols, status);
    if (U_FAILURE(status))
        return nullptr;
    // Ties go to the even digit: with the pattern "0.0", 0.25 gives "0.2" and 0.75 gives "0.8".
    formatter->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
    cache.insert(key, formatter);
    return formatter.get();
}
} // namespace

QString formatDecimalPattern(double value, const QString &pattern, const QString &icuLocale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    icu::DecimalFormat *formatter = formatterFor(pattern, icuLocale);
    if (!formatter)
        return QString::number(value);
    icu::UnicodeString out;
    formatter->format(value, out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace vantorel
