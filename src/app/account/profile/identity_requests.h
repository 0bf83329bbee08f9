#pragma once

#include <optional>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// Linked identities, re-authentication, password change and account deletion; each carries the session's token.

// Linked identities, re-authentication, password change and account deletion
// GET "/users/me/identities": {has_password, available_providers, identities}.
QCoro::Task<QJsonObject> fetchIdentities(const ApiClient &api, QString token);
// As fetchIdentities, but none for a missing token or any failure.
QCoro::Task<std::optional<QJsonObject>> fetchIdentitiesOrNull(const ApiClient &api, std::optional<QString> token);
// POST "/users/me/identities/complete" {handoff_code, code_verifier}: the identities after the link.
QCoro::Task<QJsonObject> completeIdentityLink(const ApiClient &api, QString token, QString handoffCode, QString codeVerifier);
// DELETE "/users/me/identities/{id}": the identities after the removal.
QCoro::Task<QJsonObject> deleteIdentity(const ApiClient &api, QString token, qint64 identityId);
// POST "/users/me/reauth/complete" {handoff_code, code_verifier}: the answer's reauth_token,
// empty when it has none.
QCoro::Task<QString> completeReauthentication(const ApiClient &api, QString token, QString handoffCode, QString codeVerifier);
// DELETE "/account" with {reauth_token} when one is given, else {password}.
QCoro::Task<QJsonObject> deleteAccount(const ApiClient &api, QString token, QString password, std::optional<QString> reauthToken);
// POST "/change-password" {current_password, new_password}: the answer object.
QCoro::Task<QJsonObject> changePassword(const ApiClient &api, QString token, QString currentPassword, QString newPassword);

} // namespace vantorel
