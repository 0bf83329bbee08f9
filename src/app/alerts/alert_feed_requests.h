#pragma once

#include <utility>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/common-announcements" with "window_minutes" and, when not empty, the
// URI-encoded "timezone". Status 200 only; the body must be an object whose "data" lists items.
QCoro::Task<QJsonObject> fetchAlertAnnouncements(const ApiClient &api, QString token, QString timeZone,
                                                 int windowMinutes = 30);

// GET "/tenant/notifications": the tenant's alert switches. A status of 400 or more is decoded as
// an error; a body that is no object fails.
QCoro::Task<QJsonObject> fetchTenantNotificationSettings(const ApiClient &api, QString token);

using TenantSwitches = QList<std::pair<QString, bool>>;
// PUT the same address with one member per switch, in the order given.
QCoro::Task<QJsonObject> saveTenantNotificationSettings(const ApiClient &api, QString token, TenantSwitches switches);

// The JSON text of the switches, members in their order.
QByteArray tenantSwitchesJson(const TenantSwitches &switches);

} // namespace vantorel
