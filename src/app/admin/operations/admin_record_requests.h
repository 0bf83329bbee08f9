#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

#include "foundation/net/api_client.h"

namespace vantorel {

// The shared shape of the administrators' record families: a GET of the list, and writes whose
// answer must be an object. A write's body is either JSON text of a fixed member order or an
// object.
QCoro::Task<QJsonArray> fetchAdminRecords(const ApiClient &api, QString path, QString token);
QCoro::Task<QJsonObject> writeAdminRecord(const ApiClient &api, QByteArray method, QString path, QString token,
                                          std::optional<QByteArray> jsonText, std::optional<QJsonObject> body = {});

} // namespace vantorel
