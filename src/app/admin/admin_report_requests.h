#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "admin/user_admin_requests.h"
#include "foundation/net/api_client.h"

namespace vantorel {

// The administrators' reports. Each sends the bearer token through the request layer's 15 s
// send; a status of 400 or more is decoded as the backend's error; the answer must be a JSON
// object.

// GET "/admin/audit-logs" with "page", "page_size" 50, "timezone" and "search" (trimmed; left
// out when empty), with each entry's details member order.
QCoro::Task<AuditLogAnswer> fetchAuditLogs(const ApiClient &api, QString token, int page, QString search,
                                           QString timeZone);

struct DeviceInstallationQuery
{
    int page = 1;
    QString search;
    std::optional<QString> platform;
    std::optional<QString> appVersion;
    std::optional<QString> newWithin; // "24h" or "7d"
    QString timeZone;
};

inline constexpr int kDeviceInstallationPageSize = 50;

// The query of GET "/admin/device-installations": "page", "page_size" 50, "timezone", then
// "search" (trimmed, when not empty), "platform", "app_version" and "new_within" (each when set
// and not empty).
ApiQuery deviceInstallationsQuery(const DeviceInstallationQuery &query);
QCoro::Task<QJsonObject> fetchDeviceInstallations(const ApiClient &api, QString token, DeviceInstallationQuery query);

// GET "/admin/users/{id}/device-risk" with "timezone".
QCoro::Task<QJsonObject> fetchUserDeviceRisk(const ApiClient &api, QString token, qint64 userId, QString timeZone);

} // namespace vantorel
