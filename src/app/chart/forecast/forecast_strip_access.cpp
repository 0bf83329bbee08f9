/*
 * Keeps one process-wide set of callbacks for the forecast strip. Installing replaces the whole
 * set, and reading throws unless both callbacks are there, so callers can use either one without
 * testing it.
 */
#include "chart/forecast/forecast_strip_access.h"

#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
ForecastStripAccess &installed()
{
    static ForecastStripAccess access;
    return access;
}
} // namespace

void setForecastStripAccess(ForecastStripAccess access)
{
    installed() = std::move(access);
}

const ForecastStripAccess &forecastStripAccess()
{
    const ForecastStripAccess &access = installed();
    if (!access.fetchSummary || !access.horizonText)
        throw GeneralFailure(QString(u"The market forecast is not available"_s));
    return access;
}

} // namespace vantorel
