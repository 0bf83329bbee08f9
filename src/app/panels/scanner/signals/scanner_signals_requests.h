#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/scanner-signals-summary" with "symbol" (left out when empty or "ALL"), then
// "timezone" (left out when empty). Only a 200 is an answer; its body must be a JSON object.
QCoro::Task<QJsonObject> fetchScannerSignalsSummary(const ApiClient &api, QString token, QString symbol,
                                                    QString timeZone);

} // namespace vantorel
