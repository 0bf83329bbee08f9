#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

#include "foundation/net/api_client.h"

namespace vantorel {

// The administrators' server regions. Bodies are JSON text whose member order is fixed
// (apiServerBody); every answer must be of the kind named.
QCoro::Task<QJsonArray> fetchAppRegions(const ApiClient &api, QString token);
QCoro::Task<QJsonObject> createAppRegion(const ApiClient &api, QString token, QByteArray body);
QCoro::Task<QJsonObject> updateAppRegion(const ApiClient &api, QString token, qint64 id, QByteArray body);
QCoro::Task<QJsonObject> updateAppRegionStatus(const ApiClient &api, QString token, qint64 id, bool enabled);

} // namespace vantorel
