#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// Password sign-in, registration and account reset requests. None carries a token; each body
// keeps its members in the order written here; a status of 400 or more raises, any other answer
// must be a JSON object.
// POST "/login" {email, password, locale, device_context}: the sign-in answer.
QCoro::Task<QJsonObject> requestSignIn(const ApiClient &api, QString email, QString password, QString locale);
// POST "/register" {email, name, password, timezone, locale, device_context}.
QCoro::Task<QJsonObject> requestRegistration(const ApiClient &api, QString email, QString password, QString locale, QString name, QString timezone);
// POST "/request-account-reset" {email}.
QCoro::Task<QJsonObject> requestResetCode(const ApiClient &api, QString email);
// POST "/reset-account-access" {email, code, new_password}.
QCoro::Task<QJsonObject> resetAccountAccess(const ApiClient &api, QString email, QString code, QString newPassword);

} // namespace vantorel
