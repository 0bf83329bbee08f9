/*
 * Builds the backend calls of the browser sign-in: the provider list, the start of a flow and the
 * exchange of its hand-off code. Both POST calls go through postJson, and nothing is caught here,
 * so request failures reach the caller. The client is taken by reference and used across waits, so
 * the caller must keep it alive until the task ends.
 */
#include "account/browser_sign_in/browser_sign_in_requests.h"

#include "account/device_context.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString startPath(const QString &provider, const QString &purpose)
{
    // Encoded so that a slash or question mark in the code cannot change the path's structure.
    const QString code = encodeUriComponent(provider);
    if (purpose == u"link"_s)
        return u"/users/me/identities/"_s + code + u"/start"_s;
    if (purpose == u"reauth"_s)
        return u"/users/me/reauth/"_s + code + u"/start"_s;
    // For "google" and "login" this gives "/auth/oidc/google/start".
    return u"/auth/oidc/"_s + code + u"/start"_s;
}
} // namespace

QCoro::Task<QStringList> fetchSignInProviders(const ApiClient &api)
{
    ApiRequest request{.path = u"/auth/oidc/providers"_s};
    const QJsonValue answer = co_await api.fetchJson(std::move(request));
    QStringList providers;
    const QJsonValue list = answer.toObject().value(u"providers"_s);
    // An entry that is not a string is converted rather than dropped: the number 7 becomes "7",
    // and null becomes an empty code.
    for (const QJsonValue &entry : list.toArray())
        providers.append(entry.isString() ? entry.toString() : entry.toVariant().toString());
    co_return providers;
}

QCoro::Task<QJsonObject> browserSignInStart(const ApiClient &api, QString provider, QJsonObject body, QString purpose,
                                                       std::optional<QString> token)
{
    const QString path = startPath(provider, purpose);
    co_return co_await postJson(api, path, std::move(body), std::move(token));
}

QCoro::Task<QJsonObject> exchangeBrowserSignIn(const ApiClient &api, QString handoffCode, QString codeVerifier, QString locale,
                                                          QString timezone)
{
    // Gathered before the request is built, so a failure here means that no hand-off code is sent.
    const QJsonObject deviceContext = co_await buildDeviceContext();
    QJsonObject body{{u"handoff_code"_s, handoffCode}, {u"code_verifier"_s, codeVerifier}, {u"locale"_s, locale},
                     {u"timezone"_s, timezone}, {u"device_context"_s, deviceContext}};
    const QString path = u"/auth/oidc/exchange"_s;
    // No token is passed: the hand-off code and verifier in the body stand for the sign-in.
    co_return co_await postJson(api, path, std::move(body));
}

QCoro::Task<QJsonObject> postJson(const ApiClient &api, QString path, QJsonObject body, std::optional<QString> token)
{
    ApiRequest request{.method = "POST", .path = std::move(path), .token = std::move(token), .body = std::move(body)};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
