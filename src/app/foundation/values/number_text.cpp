/*
 * Turns loosely typed values into display text, with precision chosen by magnitude in
 * formatNumberText and fixed at two decimals in formatNumberOrDash.
 */
#include "foundation/values/number_text.h"

#include <cmath>

#include "foundation/values/loose_number.h"
#include "foundation/values/significant_digits.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString nonFiniteText(double x)
{
    if (std::isnan(x))
        return u"NaN"_s;
    return x < 0 ? u"-Infinity"_s : u"Infinity"_s;
}
} // namespace

QString formatNumberText(const QVariant &value)
{
    // A missing value and zero look the same here; formatNumberOrDash tells them apart as "-" and
    // "0.00".
    const std::optional<double> parsed = parseLooseNumber(value);
    if (!parsed || *parsed == 0.0)
        return u"0"_s;
    const double x = *parsed;
    if (!std::isfinite(x))
        return nonFiniteText(x);
    const double magnitude = std::fabs(x);
    // The range is chosen before rounding: 1234.5 gives "1235", while 999.999 falls to the next
    // branch and gives "1000.00".
    if (magnitude >= 1000)
        return QString::number(std::round(x), 'f', 0);
    if (magnitude >= 1)
        return QString::number(x, 'f', 2);
    const QString text = formatSignificantDigits(x, 3);
    // The exponent form keeps its mantissa whole ("1.00e-10"): trimming would reach into the
    // exponent's digits.
    if (!text.contains(u'.') || text.contains(u'e'))
        return text;
    return trimTrailingZeros(text);
}

QString formatNumberOrDash(const QVariant &value)
{
    const std::optional<double> parsed = parseLooseNumber(value);
    if (!parsed)
        return u"-"_s;
    if (!std::isfinite(*parsed))
        return nonFiniteText(*parsed);
    return QString::number(*parsed, 'f', 2);
}

// Expects text with a decimal point: "0.500" gives "0.5" and "2.00" gives "2", but "100" would
// shrink to "1". formatNumberText checks for the point first.
QString trimTrailingZeros(const QString &decimalText)
{
    qsizetype end = decimalText.size();
    while (end > 0 && decimalText.at(end - 1) == u'0')
        --end;
    if (end > 0 && decimalText.at(end - 1) == u'.')
        --end;
    return decimalText.left(end);
}

// Digits are required on both sides of the point, so "5" and ".5" do not match. The pattern is
// built once and the reference stays valid.
const QRegularExpression &decimalTextPattern()
{
    static const QRegularExpression pattern(u"^-?[0-9]+\\.[0-9]+$"_s);
    return pattern;
}

} // namespace vantorel
