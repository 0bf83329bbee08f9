#include "panels/scanner/painters/chart_number.h"

#include <QJsonValue>

#include "foundation/values/value_readers.h"

namespace vantorel {

std::optional<double> parseChartNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    // Booleans, lists and maps have texts that never read as a number.
    if (value.isString())
        return readDoubleText(value.toString());
    return std::nullopt;
}

} // namespace vantorel
