#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/scanner-signal-analysis" with "window_hours", then "symbol" (when not empty),
// "before_time_ms" (when given) and "timezone" (when not empty), in that order. Only a 200 is an
// answer; its body must be a JSON object.
QCoro::Task<QJsonObject> fetchScannerSignalAnalysis(const ApiClient &api, QString token, QString symbol,
                                                    QString timeZone, int windowHours,
                                                    std::optional<qint64> beforeTimeMs = std::nullopt);

} // namespace vantorel
