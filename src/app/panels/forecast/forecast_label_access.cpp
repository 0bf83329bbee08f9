#include "panels/forecast/forecast_label_access.h"

namespace vantorel {
namespace {
ForecastLabelAccess &access()
{
    static ForecastLabelAccess value;
    return value;
}
} // namespace

void setForecastLabelAccess(ForecastLabelAccess value)
{
    access() = std::move(value);
}

QString forecastHorizonText(qint64 minutes)
{
    return access().horizonText ? access().horizonText(minutes) : QString::number(minutes);
}

} // namespace vantorel
