/*
 * Sends the chosen language tag to the backend and returns the JSON object of the answer.
 */
#include "settings/profile_locale_request.h"

#include "foundation/net/api_client.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The strings are taken by value so that they live in the coroutine's frame; api is only a
// reference and must outlive the task.
QCoro::Task<QJsonObject> saveProfileLocale(const ApiClient &api, QString token, QString tag)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = u"/profile/locale"_s,
                       .token = std::move(token),
                       .body = QJsonObject{{u"locale"_s, tag}}};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Below400);
}

} // namespace vantorel
