#pragma once

#include <QCoroTask>
#include <QJsonObject>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/app-display-settings" with no Authorization header, even while signed in: the
// application-wide display record ("announcement_ticker_speed", "summary_top_limit"). A status of
// 400 or more is decoded as an error; a body that is no object fails.
QCoro::Task<QJsonObject> fetchAppDisplaySettings(const ApiClient &api);

// PUT "/admin/app-display-settings" with exactly the keys being saved, each a whole number; the
// answer must be an object.
QCoro::Task<QJsonObject> saveAppDisplaySettings(const ApiClient &api, QString token, QJsonObject changes);

} // namespace vantorel
