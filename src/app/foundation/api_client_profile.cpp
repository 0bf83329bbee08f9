#include "foundation/api_client.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The requests are named locals: GCC 12 destroys an aggregate temporary passed to a coroutine
// inside a co_await expression twice.
QCoro::Task<QJsonObject> ApiClient::fetchProfile(QString token) const
{
    ApiRequest request{.path = u"/profile"_s, .token = std::move(token)};
    co_return co_await fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::updateProfile(QString token, QString name, QString timezone) const
{
    ApiRequest request{.method = "PUT", .path = u"/profile"_s, .token = std::move(token),
                       .body = QJsonObject{{u"name"_s, name}, {u"timezone"_s, timezone}}};
    co_return co_await fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::startProfileAuthenticatorSetup(QString token, QString password) const
{
    ApiRequest request{.method = "POST", .path = u"/profile/totp/setup"_s, .token = std::move(token),
                       .body = QJsonObject{{u"password"_s, password}}};
    co_return co_await fetchObject(std::move(request));
}

} // namespace vantorel
