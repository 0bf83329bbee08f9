#include "account/profile/profile_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The requests are named locals: GCC 12 destroys an aggregate temporary passed to a coroutine
// inside a co_await expression twice.
QCoro::Task<QJsonObject> fetchProfile(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/profile"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> updateProfile(const ApiClient &api, QString token, QString name, QString timezone)
{
    ApiRequest request{.method = "PUT", .path = u"/profile"_s, .token = std::move(token),
                       .body = QJsonObject{{u"name"_s, name}, {u"timezone"_s, timezone}}};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> startProfileAuthenticatorSetup(const ApiClient &api, QString token, QString password)
{
    ApiRequest request{.method = "POST", .path = u"/profile/totp/setup"_s, .token = std::move(token),
                       .body = QJsonObject{{u"password"_s, password}}};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
