/*
 * Reads integers and floating-point numbers out of variants and text, with the same result under
 * any process locale. The two text readers report failure as none; the two variant readers take
 * off a JSON wrapper, use a number directly, pass anything else to a text reader as text, and turn
 * failure into 0.
 */
#include "foundation/values/value_readers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

#include <QRegularExpression>

#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Returns -1 for anything but ASCII digits, so digits of other scripts make the text unreadable.
int digitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// strtod in the "C" locale: the process locale may use "," as its decimal point.
double strtodC(const QByteArray &ascii)
{
    // Created once on first use and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(ascii.constData(), nullptr, cLocale);
}
} // namespace

std::optional<qint64> readIntegerText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or "0x" with nothing after it is no number. A lone "0" gets past the prefix test and
    // is read as a decimal digit.
    if (i >= t.size())
        return std::nullopt;
    const quint64 base = hex ? 16 : 10;
    // The negative range reaches one further than the positive one: 9223372036854775808 is allowed
    // only after a minus.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        const int d = digitValue(t[i], hex);
        if (d < 0)
            return std::nullopt;
        // Tests before multiplying, so magnitude never overflows. With limit 9223372036854775807
        // and magnitude 922337203685477580, a next digit 7 still fits, while 8 gives none.
        if (magnitude > (limit - quint64(d)) / base)
            return std::nullopt;
        magnitude = magnitude * base + quint64(d);
    }
    // The lowest value has no positive counterpart in qint64, so it is returned directly rather
    // than by negation.
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

std::optional<double> readDoubleText(QStringView text)
{
    static const QRegularExpression decimal(u"^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"_s);
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    const QStringView unsignedPart = (t[0] == u'+' || t[0] == u'-') ? QStringView(t).mid(1) : QStringView(t);
    const double sign = t[0] == u'-' ? -1.0 : 1.0;
    if (unsignedPart == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (unsignedPart == u"Infinity")
        return sign * std::numeric_limits<double>::infinity();
    // strtod stops quietly at the first character it cannot use and would read "12abc" as 12; the
    // pattern makes the whole text count.
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    return strtodC(t.toLatin1());
}

bool isIntegerValue(const QVariant &value)
{
    switch (plainJsonValue(value).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

double asDoubleOrZero(const QVariant &value)
{
    const QVariant v = plainJsonValue(value);
    if (isNumberValue(v))
        return v.toDouble();
    return readDoubleText(v.toString()).value_or(0.0);
}

qint64 asIntOrZero(const QVariant &value)
{
    const QVariant v = plainJsonValue(value);
    if (isIntegerValue(v)) {
        if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong) {
            const quint64 u = v.toULongLong();
            // Unsigned values above the signed maximum become that maximum instead of wrapping to
            // a negative number.
            return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
        }
        return v.toLongLong();
    }
    if (isNumberValue(v)) {
        const double d = std::trunc(v.toDouble());
        // Not a number counts as unreadable; beyond 64 bits the nearest end of the range.
        if (std::isnan(d))
            return 0;
        // As a double this literal rounds up to 2 to the power of 63, the first value that does
        // not fit, hence >=. Converting an out-of-range double to an integer is undefined in C++,
        // so both ends are handled before the cast.
        if (d >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (d <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    return readIntegerText(v.toString()).value_or(0);
}

} // namespace vantorel
