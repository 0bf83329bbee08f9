/*
 * Wraps the two calls on the profile address as coroutines that build an ApiRequest and pass on
 * the JSON object ApiClient gives back.
 */
#include "panels/macd/shadow/macd_profile_requests.h"

#include <utility>

#include "foundation/net/api_client.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Taken by value, the token lives in the coroutine's own frame and can be moved into the request.
QCoro::Task<QJsonObject> fetchMacdProfiles(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/profile/macd-profiles"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> putMacdProfile(const ApiClient &api, QString token, QString presetKey)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = u"/profile/macd-profiles"_s,
                       .token = std::move(token),
                       .body = QJsonObject{{u"preset_key"_s, std::move(presetKey)}}};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
