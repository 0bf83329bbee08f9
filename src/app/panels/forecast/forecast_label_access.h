#pragma once

#include <functional>

#include <QString>

namespace vantorel {

// The administration console's forecast wording that the panel shows, handed down by the root
// (the panels may not include the console).
struct ForecastLabelAccess
{
    std::function<QString(qint64 minutes)> horizonText; // 240 -> "4h"
};

void setForecastLabelAccess(ForecastLabelAccess access);
// The column heading of a horizon; the bare minutes until the root has handed the rule down.
QString forecastHorizonText(qint64 minutes);

} // namespace vantorel
