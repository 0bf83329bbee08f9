#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/price-derivatives": the backend's open interest ("open_interest", items of
// "time_ms" and "value") and funding ("funding", items of "time_ms" and "rate") between the two
// times. Another status than 200 raises the decoded ApiError.
QCoro::Task<QJsonObject> fetchPriceDerivatives(ApiClient api, QString token, QString symbol, QString timeframe,
                                               qint64 fromMs, qint64 toMs);

} // namespace vantorel
