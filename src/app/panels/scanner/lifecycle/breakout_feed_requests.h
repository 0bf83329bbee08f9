#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/scanner-breakouts" with "window_hours", "symbol", "direction", "min_timeframe"
// and "lifecycle_status" in that order, then "timezone" only when not empty. Only a 200 is an
// answer; its body must be a JSON object.
QCoro::Task<QJsonObject> fetchScannerBreakouts(const ApiClient &api, QString token, int windowHours, QString symbol,
                                               QString direction, QString minTimeframe, QString lifecycleStatus,
                                               QString timeZone);

} // namespace vantorel
