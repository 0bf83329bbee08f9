#pragma once

#include <optional>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

// Browser sign-in requests.

// GET "/auth/oidc/providers": the provider codes; anything but a list gives none.
QCoro::Task<QStringList> fetchSignInProviders(const ApiClient &api);
// POST the start of the purpose ("login", "link", "reauth"; others count as "login").
QCoro::Task<QJsonObject> browserSignInStart(const ApiClient &api, QString provider, QJsonObject body, QString purpose, std::optional<QString> token);
// POST "/auth/oidc/exchange" {handoff_code, code_verifier, locale, timezone, device_context}:
// a sign-in answer.
QCoro::Task<QJsonObject> exchangeBrowserSignIn(const ApiClient &api, QString handoffCode, QString codeVerifier, QString locale, QString timezone);
// POST the object as JSON, with the token when one is given; the answer object.
QCoro::Task<QJsonObject> postJson(const ApiClient &api, QString path, QJsonObject body, std::optional<QString> token = std::nullopt);

} // namespace vantorel
