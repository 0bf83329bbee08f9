#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/scanner-intelligence" with "window_hours", then "symbol", "timeframe", "view"
// and "timezone" when not empty, in that order. Only a 200 is an answer; its body must be a JSON
// object.
QCoro::Task<QJsonObject> fetchScannerIntelligence(const ApiClient &api, QString token, std::optional<QString> symbol,
                                                  std::optional<QString> timeframe, QString timeZone, QString view,
                                                  int windowHours);

} // namespace vantorel
