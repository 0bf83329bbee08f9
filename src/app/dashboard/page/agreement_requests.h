#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// The user agreement requests of the dashboard start.

// GET "/users/me/agreement-status"; the answer object.
QCoro::Task<QJsonObject> fetchAgreementStatus(const ApiClient &api, QString token);
// POST "/users/me/agreement/accept" without a body; the answer object.
QCoro::Task<QJsonObject> sendAgreementAcceptance(const ApiClient &api, QString token);

} // namespace vantorel
