/*
 * Reads a display setting from a JSON record into its range and rounds one for saving.
 */
#include "admin/operations/display_setting_values.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

double clampedSetting(const QJsonObject &record, const char16_t *key, double minimum, double maximum, double current)
{
    const QJsonValue value = record.value(QString::fromUtf16(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return current;
    // With a range of 3 to 50, 75 gives 50.
    return std::clamp(value.toDouble(), minimum, maximum);
}

qint64 wholeSetting(double value)
{
    return std::llround(value);
}

} // namespace vantorel
