#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

#include "foundation/net/api_client.h"

namespace vantorel {

// The staff's announcements. A 404 answer to the list is an empty list, not a failure.
QCoro::Task<QJsonArray> fetchAnnouncementsAdmin(const ApiClient &api, QString token);
// PUT "/admin/announcements/{id}/enabled" {"is_enabled"}: the updated record.
QCoro::Task<QJsonObject> setAnnouncementEnabled(const ApiClient &api, QString token, qint64 id, bool enabled);
// POST "/admin/announcements" {"message"}: the created record.
QCoro::Task<QJsonObject> createAnnouncement(const ApiClient &api, QString token, QString message);

} // namespace vantorel
