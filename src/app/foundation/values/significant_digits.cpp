/*
 * Lets Qt round the number in exponent form, then keeps only the digits and places the point by
 * hand, so rounding happens in one step.
 */
#include "foundation/values/significant_digits.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantorel {

QString formatSignificantDigits(double value, int digits)
{
    if (std::isnan(value))
        return u"NaN"_s;
    if (std::isinf(value))
        return value < 0 ? u"-Infinity"_s : u"Infinity"_s;
    digits = std::clamp(digits, 1, 17);

    // Qt's exponent form yields the correctly rounded digits ("1.23e-07"); they are laid out again.
    const QString scientific = QString::number(std::fabs(value), 'e', digits - 1);
    const qsizetype ePos = scientific.indexOf(u'e');
    QString mantissa = scientific.left(ePos);
    mantissa.remove(u'.');
    // Read after rounding: 999.9 with 3 digits comes back as "1.00e+03", so the exponent is 3, not
    // 2, and the result is "1.00e+3".
    const int exponent = scientific.mid(ePos + 1).toInt();
    const QString sign = std::signbit(value) ? u"-"_s : QString();

    if (exponent < -6 || exponent >= digits) {
        QString text = mantissa.left(1);
        if (digits > 1)
            text += u'.' + mantissa.mid(1);
        return sign + text + u'e' + (exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent));
    }
    // 0.00123 with 3 digits has the digits "123" and exponent -3, so two zeros follow the point:
    // "0.00123".
    if (exponent < 0)
        return sign + u"0."_s + QString(-exponent - 1, u'0') + mantissa;
    const int integerDigits = exponent + 1;
    if (integerDigits == digits)
        return sign + mantissa;
    // 12.3456 with 3 digits has exponent 1, so two digits stand before the point: "12.3".
    return sign + mantissa.left(integerDigits) + u'.' + mantissa.mid(integerDigits);
}

} // namespace vantorel
