/*
 * Prints fixed notation, naming non-finite values itself because QString::number would write "nan"
 * and "inf"; a decimals count outside 0 to 20 is clamped, so -1 acts as 0.
 */
#include "foundation/values/fixed_decimals.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantorel {

QString formatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return u"NaN"_s;
    if (std::isinf(value))
        return value < 0 ? u"-Infinity"_s : u"Infinity"_s;
    return QString::number(value, 'f', std::clamp(decimals, 0, 20));
}

} // namespace vantorel
