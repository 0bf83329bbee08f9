#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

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
// GET "/dashboard/trend-tracker/performance" with "window_days" and "horizon_hours"; no time zone.
QCoro::Task<QJsonObject> fetchTrendTrackerPerformance(const ApiClient &api, QString token, int windowDays,
                                                      int horizonHours);
// GET "/dashboard/trend-tracker/alert-history" with "window_days" and "status", then "timezone"
// only when not empty.
QCoro::Task<QJsonObject> fetchTrendTrackerAlertHistory(const ApiClient &api, QString token, int windowDays,
                                                       QString status, QString timeZone);
// PUT "/dashboard/trend-tracker/alert-settings" with {"enabled", "lifecycles", "cooldown_minutes"}
// in this order; the answer is the settings object.
QCoro::Task<QJsonObject> saveTrendTrackerAlertSettings(const ApiClient &api, QString token, bool enabled,
                                                       QStringList lifecycles, int cooldownMinutes);

} // namespace vantorel
