#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

#include "foundation/net/api_client.h"

namespace vantorel {

// The administrators' application releases. Bodies are JSON text whose member order is fixed
// (appReleaseBody); every answer must be of the kind named.
QCoro::Task<QJsonArray> fetchAppReleases(const ApiClient &api, QString token);
QCoro::Task<QJsonObject> createAppRelease(const ApiClient &api, QString token, QByteArray body);
QCoro::Task<QJsonObject> updateAppRelease(const ApiClient &api, QString token, qint64 id, QByteArray body);
QCoro::Task<QJsonObject> updateAppReleaseStatus(const ApiClient &api, QString token, qint64 id, QString status);

} // namespace vantorel
