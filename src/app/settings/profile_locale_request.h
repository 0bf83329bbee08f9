#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vantorel {

class ApiClient;

// PUT "/profile/locale" {"locale": tag}: the app language kept in the user's profile. Any status
// below 400 is success.
QCoro::Task<QJsonObject> saveProfileLocale(const ApiClient &api, QString token, QString tag);

} // namespace vantorel
