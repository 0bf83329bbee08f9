#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/market-confirmation-summary" with "min_confirmations", "limit" 1000 and, when
// not empty, "timezone", in that order. Only a 200 is an answer; its body, decoded by its charset,
// is parsed on a worker thread and must be a JSON object.
QCoro::Task<QJsonObject> fetchMarketConfirmationSummary(const ApiClient &api, QString token, int minConfirmations,
                                                        QString timeZone);

} // namespace vantorel
