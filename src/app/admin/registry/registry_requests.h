#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// The requests of the administrators' registries. Each sends the bearer token with the request
// layer's 15 s time-out; a status of 400 or more is decoded as the backend's error; the answer
// is decoded by the charset of its content type.

// GET "/dashboard/market-forecast/registry" with "timezone" always sent; the body is parsed away
// from the user-interface thread and must be a JSON object.
QCoro::Task<QJsonObject> fetchForecastRegistry(const ApiClient &api, QString token, QString timeZone);

// GET and PUT "/settings/price-oi/thresholds" ("timezone" only when not empty); PUT sends
// {"thresholds": list}. Both answer the thresholds object.
QCoro::Task<QJsonObject> fetchPriceOiThresholds(const ApiClient &api, QString token, QString timeZone);
QCoro::Task<QJsonObject> savePriceOiThresholds(const ApiClient &api, QString token, QJsonArray thresholds,
                                               QString timeZone);

// GET "/admin/macd-profile-presets" (a JSON list); POST the same path and PUT it followed by the
// key as one encoded URI component, the body sent as the given JSON text; both answer the saved
// preset.
QCoro::Task<QJsonArray> fetchMacdProfilePresets(const ApiClient &api, QString token);
QCoro::Task<QJsonObject> createMacdProfilePreset(const ApiClient &api, QString token, QByteArray bodyJson);
QCoro::Task<QJsonObject> updateMacdProfilePreset(const ApiClient &api, QString token, QString presetKey,
                                                 QByteArray bodyJson);
// The update path: a typed "/" or ".." stays inside the one segment.
QString macdPresetUpdatePath(const QString &presetKey);

// GET and PUT "/admin/telegram-settings"; PUT sends {"language": code} or {"language": null}.
QCoro::Task<QJsonObject> fetchTelegramSettings(const ApiClient &api, QString token);
QCoro::Task<QJsonObject> saveTelegramSettings(const ApiClient &api, QString token, std::optional<QString> language);

} // namespace vantorel
