#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/multi-source-confirmation?window_hours=&sort=" and, when not empty,
// "&timezone=". Only a 200 is an answer, which must be a JSON object.
QCoro::Task<QJsonObject> fetchSourceAgreement(const ApiClient &api, QString token, QString sort, QString timeZone,
                                              int windowHours);

} // namespace vantorel
