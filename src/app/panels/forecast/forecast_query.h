#pragma once

#include <QJsonObject>
#include <QList>

#include "foundation/net/api_client.h"
#include "panels/forecast/forecast_view_state.h"

namespace vantorel {

// The filters of the current tab as request parameters, in a fixed order, empty ones left out.
// Summary users are on tab 0 and never send a quality.
ApiQuery forecastFilterQuery(const ForecastViewState &view, bool staff);
// "forecast", "trade-risk" or "validation".
QString forecastViewName(int tab);

// The start view: tab 0..2 for staff and 0 for others, page size 10, 25 or 50 (else 10), pages
// clamped to 1..1,000,000.
ForecastViewState clampedStartView(const ForecastViewState &initial, bool staff);

// What a forecast answer changes besides the response itself.
struct ForecastResponseFields
{
    ForecastViewState *view = nullptr;
    QJsonObject *facets = nullptr;
    QList<int> *offeredHorizons = nullptr;
};
// Applies an answer's facets, page, horizons and, for staff, clears a book or trade timeframe
// no longer offered. Returns whether a reload should follow (a filter was cleared on a
// server-paged answer). Raises GeneralFailure when a staff answer's lists are not lists; what
// was set before that stays.
bool applyForecastResponse(const QJsonObject &answer, bool staff, const ForecastResponseFields &fields);

} // namespace vantorel
