#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vantorel {

class ApiClient;
struct ApiRequest;

// The backend's SMC family. Every request carries the bearer token, waits 15 s and takes only
// status 200 with a JSON object; the time zone goes along only when it is not empty.
QCoro::Task<QJsonObject> fetchSmcAccess(const ApiClient &api, QString token);
QCoro::Task<QJsonObject> fetchSmcOverlay(const ApiClient &api, QString token, qint64 startMs, qint64 endMs,
                                         QString symbol, QString timeframe);
QCoro::Task<QJsonObject> fetchSmcSetups(const ApiClient &api, QString token, QString timezone, int windowDays);
QCoro::Task<QJsonObject> fetchSmcSettings(const ApiClient &api, QString token, QString timezone);
QCoro::Task<QJsonObject> fetchSmcAlertHistory(const ApiClient &api, QString token, QString timezone);
// The eleven keys in their fixed order, each the edited record's value or null.
QCoro::Task<QJsonObject> putSmcSettings(const ApiClient &api, QString token, QJsonObject settings);

// The request each operation sends, for the tests of their addresses and bodies.
ApiRequest smcOverlayRequest(const QString &token, qint64 startMs, qint64 endMs, const QString &symbol,
                             const QString &timeframe);
ApiRequest smcSetupsRequest(const QString &token, const QString &timezone, int windowDays);
ApiRequest smcSettingsPutRequest(const QString &token, const QJsonObject &settings);

} // namespace vantorel
