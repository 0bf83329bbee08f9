#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/strategy-signals" with no query; only a 200 with a JSON object is an answer.
QCoro::Task<QJsonObject> fetchStrategySignals(const ApiClient &api, QString token);

} // namespace vantorel
