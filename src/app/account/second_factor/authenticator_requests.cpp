/*
 * Builds and sends the three requests that check a second-factor code and returns the answer
 * object uninterpreted. The two sign-in requests first await a device context and carry their
 * token in the body, while the profile one sends a bearer token. Strings are taken by value and
 * live in the coroutine, but api is a reference that the caller must keep alive until the task
 * ends.
 */
#include "account/second_factor/authenticator_requests.h"

#include "account/device_context.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The requests are named locals: GCC 12 destroys an aggregate temporary passed to a coroutine
// inside a co_await expression twice.
QCoro::Task<QJsonObject> confirmSetupAtSignIn(const ApiClient &api, QString code, QString setupToken)
{
    const QJsonObject deviceContext = co_await buildDeviceContext();
    // The setup token travels under the same challenge_token key that a challenge uses.
    QJsonObject body{{u"code"_s, code}, {u"challenge_token"_s, setupToken}, {u"device_context"_s, deviceContext}};
    ApiRequest request{.method = "POST", .path = u"/totp/setup/confirm"_s, .body = std::move(body)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> confirmProfileAuthenticator(const ApiClient &api, QString bearerToken, QString code)
{
    ApiRequest request{.method = "POST", .path = u"/profile/totp/confirm"_s, .token = std::move(bearerToken),
                       .body = QJsonObject{{u"code"_s, code}}};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> verifyAuthenticatorCode(const ApiClient &api, QString email, QString code, QString challengeToken)
{
    const QJsonObject deviceContext = co_await buildDeviceContext();
    QJsonObject body{{u"email"_s, email}, {u"code"_s, code}, {u"challenge_token"_s, challengeToken},
                     {u"device_context"_s, deviceContext}};
    ApiRequest request{.method = "POST", .path = u"/totp/verify"_s, .body = std::move(body)};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
