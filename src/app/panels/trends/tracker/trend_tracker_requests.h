#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/trend-tracker" with "window_hours" and "sort", then "timezone" only when not
// empty; the client URI-encodes every value. Only a 200 is an answer, a JSON object.
QCoro::Task<QJsonObject> fetchTrendTracker(const ApiClient &api, QString token, QString sort, QString timeZone,
                                           int windowHours);
// GET "/dashboard/trend-tracker/transitions" with "symbol" and "window_hours", then "timezone"
// only when not empty.
QCoro::Task<QJsonObject> fetchTrendTrackerTransitions(const ApiClient &api, QString token, QString symbol,
                                                      int windowHours, QString timeZone);

} // namespace vantorel
