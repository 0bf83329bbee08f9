#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vantorel {

class ApiClient;

// GET "/profile/macd-profiles": the presets, the choice and the history preparation.
QCoro::Task<QJsonObject> fetchMacdProfiles(const ApiClient &api, QString token);
// PUT the same address with {"preset_key": key}; the same answer.
QCoro::Task<QJsonObject> putMacdProfile(const ApiClient &api, QString token, QString presetKey);

} // namespace vantorel
