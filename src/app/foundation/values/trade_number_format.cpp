#include "foundation/values/trade_number_format.h"

#include <cmath>

#include "foundation/values/loose_number.h"
#include "foundation/values/decimal_format.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString formatTradeNumber(const QVariant &value)
{
    const std::optional<double> number = parseLooseNumber(value);
    // "NaN" and "Infinity" read as numbers but have no trade form.
    if (!number || !std::isfinite(*number))
        return u"-"_s;
    return formatDecimalPattern(*number, u"#,##0.00######"_s, u"en_US"_s).trimmed();
}

} // namespace vantorel
