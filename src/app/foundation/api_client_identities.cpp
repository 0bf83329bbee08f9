/*
 * Sends the account requests for linked identities, re-authentication, account deletion and
 * password change, with the caller's token. They end in fetchObject, directly or through postJson,
 * and a failure reaches the awaiting caller as an exception, except from fetchIdentitiesOrNull,
 * which answers with an empty optional. The text that completeReauthentication returns can serve
 * deleteAccount in place of the password.
 */
#include "foundation/api_client.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The requests are named locals: GCC 12 destroys an aggregate temporary passed to a coroutine
// inside a co_await expression twice.
QCoro::Task<QJsonObject> ApiClient::fetchIdentities(QString token) const
{
    ApiRequest request{.path = u"/users/me/identities"_s, .token = std::move(token)};
    co_return co_await fetchObject(std::move(request));
}

QCoro::Task<std::optional<QJsonObject>> ApiClient::fetchIdentitiesOrNull(std::optional<QString> token) const
{
    // Without a token no request goes out, and the caller sees the same empty result as after a
    // failure.
    if (!token)
        co_return std::nullopt;
    try {
        // Awaited inside the try, because the failure is thrown when the task is awaited, not when
        // it is created.
        const QJsonObject answer = co_await fetchIdentities(*token);
        co_return answer;
    } catch (...) {
        // The callers go on as if the account had a password.
    }
    co_return std::nullopt;
}

QCoro::Task<QJsonObject> ApiClient::completeIdentityLink(QString token, QString handoffCode, QString codeVerifier) const
{
    QJsonObject body{{u"handoff_code"_s, handoffCode}, {u"code_verifier"_s, codeVerifier}};
    const QString path = u"/users/me/identities/complete"_s;
    co_return co_await postJson(path, std::move(body), std::move(token));
}

QCoro::Task<QJsonObject> ApiClient::deleteIdentity(QString token, qint64 identityId) const
{
    ApiRequest request{.method = "DELETE",
                       .path = u"/users/me/identities/"_s + QString::number(identityId),
                       .token = std::move(token)};
    co_return co_await fetchObject(std::move(request));
}

QCoro::Task<QString> ApiClient::completeReauthentication(QString token, QString handoffCode, QString codeVerifier) const
{
    QJsonObject body{{u"handoff_code"_s, handoffCode}, {u"code_verifier"_s, codeVerifier}};
    const QString path = u"/users/me/reauth/complete"_s;
    const QJsonObject answer = co_await postJson(path, std::move(body), std::move(token));
    const QJsonValue reauthToken = answer.value(u"reauth_token"_s);
    // A missing or null field gives a null QString instead of an exception. Other non-text values
    // go through QVariant, because QJsonValue::toString gives empty text for them: the number 42
    // comes back as "42".
    if (reauthToken.isUndefined() || reauthToken.isNull())
        co_return QString();
    co_return reauthToken.isString() ? reauthToken.toString() : reauthToken.toVariant().toString();
}

QCoro::Task<QJsonObject> ApiClient::deleteAccount(QString token, QString password,
                                                  std::optional<QString> reauthToken) const
{
    // Goes by whether the optional holds a value, not by its text; when it does, the password is
    // left out of the request.
    const QJsonObject body = reauthToken ? QJsonObject{{u"reauth_token"_s, *reauthToken}}
                                         : QJsonObject{{u"password"_s, password}};
    ApiRequest request{.method = "DELETE", .path = u"/account"_s, .token = std::move(token), .body = body};
    co_return co_await fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::changePassword(QString token, QString currentPassword, QString newPassword) const
{
    const QJsonObject body{{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword}};
    ApiRequest request{.method = "POST", .path = u"/change-password"_s, .token = std::move(token), .body = body};
    co_return co_await fetchObject(std::move(request));
}

} // namespace vantorel
