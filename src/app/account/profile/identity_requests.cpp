/*
 * Wraps the backend calls for linked identities, reauthentication, account deletion and password
 * change as coroutines. Each call sends the caller's token and awaits one answer; a thrown failure
 * reaches the caller, except in fetchIdentitiesOrNull, which turns it into none. Strings are taken
 * by value so that the coroutine frame owns them while suspended, but the ApiClient is a reference
 * and has to outlive the call.
 */
#include "account/profile/identity_requests.h"

#include "account/browser_sign_in/browser_sign_in_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The requests are named locals: GCC 12 destroys an aggregate temporary passed to a coroutine
// inside a co_await expression twice.
QCoro::Task<QJsonObject> fetchIdentities(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/users/me/identities"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<std::optional<QJsonObject>> fetchIdentitiesOrNull(const ApiClient &api, std::optional<QString> token)
{
    // No token means no request is sent; the caller cannot tell this none from a failed call.
    if (!token)
        co_return std::nullopt;
    try {
        const QJsonObject answer = co_await fetchIdentities(api, *token);
        co_return answer;
    } catch (...) {
        // The callers go on as if the account had a password.
    }
    co_return std::nullopt;
}

QCoro::Task<QJsonObject> completeIdentityLink(const ApiClient &api, QString token, QString handoffCode, QString codeVerifier)
{
    QJsonObject body{{u"handoff_code"_s, handoffCode}, {u"code_verifier"_s, codeVerifier}};
    const QString path = u"/users/me/identities/complete"_s;
    co_return co_await postJson(api, path, std::move(body), std::move(token));
}

QCoro::Task<QJsonObject> deleteIdentity(const ApiClient &api, QString token, qint64 identityId)
{
    // The id becomes the last path segment: 42 gives /users/me/identities/42.
    ApiRequest request{.method = "DELETE",
                       .path = u"/users/me/identities/"_s + QString::number(identityId),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QString> completeReauthentication(const ApiClient &api, QString token, QString handoffCode, QString codeVerifier)
{
    QJsonObject body{{u"handoff_code"_s, handoffCode}, {u"code_verifier"_s, codeVerifier}};
    const QString path = u"/users/me/reauth/complete"_s;
    const QJsonObject answer = co_await postJson(api, path, std::move(body), std::move(token));
    // A missing or null token gives an empty string and no exception, so the caller has to check
    // for it.
    const QJsonValue reauthToken = answer.value(u"reauth_token"_s);
    if (reauthToken.isUndefined() || reauthToken.isNull())
        co_return QString();
    co_return reauthToken.isString() ? reauthToken.toString() : reauthToken.toVariant().toString();
}

QCoro::Task<QJsonObject> deleteAccount(const ApiClient &api, QString token, QString password,
                                                  std::optional<QString> reauthToken)
{
    // Exactly one proof is sent. A reauthToken that is present wins even when it is empty, and the
    // password is then ignored, so password mode has to pass none.
    const QJsonObject body = reauthToken ? QJsonObject{{u"reauth_token"_s, *reauthToken}}
                                         : QJsonObject{{u"password"_s, password}};
    ApiRequest request{.method = "DELETE", .path = u"/account"_s, .token = std::move(token), .body = body};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> changePassword(const ApiClient &api, QString token, QString currentPassword, QString newPassword)
{
    // Both passwords go out exactly as given, without trimming or a check here.
    const QJsonObject body{{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword}};
    ApiRequest request{.method = "POST", .path = u"/change-password"_s, .token = std::move(token), .body = body};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
