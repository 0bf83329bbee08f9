#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// Authenticator second factor requests. The two sign-in steps carry a fresh device context and
// no token.
// POST "/totp/setup/confirm" {code, challenge_token: the setup token, device_context}.
QCoro::Task<QJsonObject> confirmSetupAtSignIn(const ApiClient &api, QString code, QString setupToken);
// POST "/profile/totp/confirm" {code} with the session's token.
QCoro::Task<QJsonObject> confirmProfileAuthenticator(const ApiClient &api, QString bearerToken, QString code);
// POST "/totp/verify" {email, code, challenge_token, device_context}; the code may be a
// recovery code.
QCoro::Task<QJsonObject> verifyAuthenticatorCode(const ApiClient &api, QString email, QString code, QString challengeToken);

} // namespace vantorel
