#include "alerts/signed_percent.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString fixedTwoDecimals(double magnitude)
{
    if (std::isnan(magnitude))
        return u"NaN"_s;
    if (std::isinf(magnitude))
        return u"Infinity"_s;
    return QString::number(magnitude, 'f', 2);
}
} // namespace

QString formatSignedPercent(double value)
{
    // A small negative value keeps its arrow even when it rounds to 0.00.
    const QString mark = value > 0 ? u"▲"_s : value < 0 ? u"▼"_s : QString();
    const double magnitude = value == 0 ? 0.0 : std::fabs(value);
    return mark + fixedTwoDecimals(magnitude) + u'%';
}

} // namespace vantorel
