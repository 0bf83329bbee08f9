#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// Profile requests; each carries the session's token.

// GET "/profile": the profile object.
QCoro::Task<QJsonObject> fetchProfile(const ApiClient &api, QString token);
// PUT "/profile" {name, timezone}: the profile as stored.
QCoro::Task<QJsonObject> updateProfile(const ApiClient &api, QString token, QString name, QString timezone);
// POST "/profile/totp/setup" {password}: the answer with the new otpauth_uri.
QCoro::Task<QJsonObject> startProfileAuthenticatorSetup(const ApiClient &api, QString token, QString password);

} // namespace vantorel
