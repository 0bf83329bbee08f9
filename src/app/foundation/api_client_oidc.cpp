/*
 * Handles sign-in through a browser: lists the providers, starts a flow for one of them and
 * exchanges its handoff code. startPath picks the address from the purpose, and both posts go
 * through postJson, which the identity requests share. Listing and exchange pass no token;
 * starting passes on whatever the caller gave.
 */
#include "foundation/api_client.h"

#include "account/device_context.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString startPath(const QString &provider, const QString &purpose)
{
    const QString code = encodeUriComponent(provider);
    if (purpose == u"link"_s)
        return u"/users/me/identities/"_s + code + u"/start"_s;
    if (purpose == u"reauth"_s)
        return u"/users/me/reauth/"_s + code + u"/start"_s;
    // Any other purpose, an empty one included, is a plain sign-in: provider "example" gives
    // /auth/oidc/example/start.
    return u"/auth/oidc/"_s + code + u"/start"_s;
}
} // namespace

QCoro::Task<QStringList> ApiClient::fetchSignInProviders() const
{
    ApiRequest request{.path = u"/auth/oidc/providers"_s};
    const QJsonValue answer = co_await fetchJson(std::move(request));
    QStringList providers;
    // An answer of another shape turns into an empty object or array here, so the result is an
    // empty list, not an exception.
    const QJsonValue list = answer.toObject().value(u"providers"_s);
    for (const QJsonValue &entry : list.toArray())
        providers.append(entry.isString() ? entry.toString() : entry.toVariant().toString());
    co_return providers;
}

QCoro::Task<QJsonObject> ApiClient::browserSignInStart(QString provider, QJsonObject body, QString purpose,
                                                       std::optional<QString> token) const
{
    const QString path = startPath(provider, purpose);
    co_return co_await postJson(path, std::move(body), std::move(token));
}

QCoro::Task<QJsonObject> ApiClient::exchangeBrowserSignIn(QString handoffCode, QString codeVerifier, QString locale,
                                                          QString timezone) const
{
    const QJsonObject deviceContext = co_await buildDeviceContext();
    QJsonObject body{{u"handoff_code"_s, handoffCode}, {u"code_verifier"_s, codeVerifier}, {u"locale"_s, locale},
                     {u"timezone"_s, timezone}, {u"device_context"_s, deviceContext}};
    const QString path = u"/auth/oidc/exchange"_s;
    co_return co_await postJson(path, std::move(body));
}

// The arguments are taken by value so that the coroutine frame owns them while the request is
// pending.
QCoro::Task<QJsonObject> ApiClient::postJson(QString path, QJsonObject body, std::optional<QString> token) const
{
    ApiRequest request{.method = "POST", .path = std::move(path), .token = std::move(token), .body = std::move(body)};
    co_return co_await fetchObject(std::move(request));
}

} // namespace vantorel
