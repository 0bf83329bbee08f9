#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

// The administrators' user operations. Each sends the bearer token through the request layer's
// 15 s send; a status of 400 or more is decoded as the backend's error.

// The query of GET "/admin/users": "search" trimmed when not empty, and each choice that is not
// "all"; empty when none applies.
ApiQuery adminUsersQuery(const QString &search, const QString &role, const QString &participation,
                         const QString &accountStatus);
// GET "/admin/users" with that query; the answer must be a JSON list.
QCoro::Task<QJsonArray> fetchAdminUsers(const ApiClient &api, QString token, QString search, QString role,
                                        QString participation, QString accountStatus);
// PUT "/admin/users/{id}/subadmin" {"is_subadmin": flag}: the updated user.
QCoro::Task<QJsonObject> setUserSubadmin(const ApiClient &api, QString token, qint64 userId, bool flag);
// PUT "/admin/users/{id}/vip" {"is_vip": level}, 1 to grant and 0 to remove: the updated user.
QCoro::Task<QJsonObject> setUserVip(const ApiClient &api, QString token, qint64 userId, int level);
// POST "/admin/users/{id}/totp/reset" without a body; the answer must be a JSON object.
QCoro::Task<QJsonObject> resetUserAuthenticator(const ApiClient &api, QString token, qint64 userId);
// PUT "/admin/users/{id}/active" {"is_active": flag}: the updated user.
QCoro::Task<QJsonObject> setUserActive(const ApiClient &api, QString token, qint64 userId, bool flag);

// One page of a user's audit log as it came, with the member order of each entry's details
// (QJsonObject keeps members sorted).
struct AuditLogAnswer
{
    QJsonObject body;
    QList<QStringList> detailsKeyOrder; // by entry of "data"; empty where the details are no object
};

inline constexpr int kAuditLogPageSize = 50;

// GET "/admin/users/{id}/audit-logs" with "page", "page_size" 50 and "timezone"; the answer must
// be a JSON object.
QCoro::Task<AuditLogAnswer> fetchUserAuditLogs(const ApiClient &api, QString token, qint64 userId, int page,
                                               QString timeZone);

} // namespace vantorel
