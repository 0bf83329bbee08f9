/*
 * Shortens large figures to a unit letter and leaves the rest to formatNumberText.
 */
#include "foundation/values/compact_number.h"

#include <cmath>
#include <optional>

#include "foundation/values/loose_number.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString formatCompactNumber(const QVariant &value)
{
    const std::optional<double> number = parseLooseNumber(value);
    if (!number)
        return u"-"_s;
    // The unit is chosen by magnitude and before rounding, so -1234567 gives "-1.23M" and 999999
    // gives "1000.00K".
    const double magnitude = std::abs(*number);
    if (magnitude >= 1e9)
        return QString::number(*number / 1e9, 'f', 2) + u'B';
    if (magnitude >= 1e6)
        return QString::number(*number / 1e6, 'f', 2) + u'M';
    if (magnitude >= 1e3)
        return QString::number(*number / 1e3, 'f', 2) + u'K';
    return formatNumberText(*number);
}

} // namespace vantorel
