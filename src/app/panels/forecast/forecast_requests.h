#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/market-forecast/summary": the query's entries in their order, then "page" and
// "page_size". A status above 399 goes to decodeApiError; the answer must be a JSON object.
QCoro::Task<QJsonObject> fetchForecastSummary(const ApiClient &api, QString token, ApiQuery query, int page = 1,
                                              int pageSize = 10);
// GET "/dashboard/market-forecast" (staff): the query's entries, then "view" ("forecast",
// "trade-risk" or "validation"), "page" and "page_size"; decoded the same way.
QCoro::Task<QJsonObject> fetchForecastView(const ApiClient &api, QString token, ApiQuery query, int page, int pageSize,
                                           QString view);

} // namespace vantorel
