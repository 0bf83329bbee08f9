/*
 * Reads and saves the application-wide display settings, each as a coroutine that hands one
 * request to the client and passes on the object it answers with.
 */
#include "admin/operations/app_display_settings_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchAppDisplaySettings(const ApiClient &api)
{
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/app-display-settings"_s};
    QCoro::Task<QJsonObject> fetching = api.fetchObject(std::move(request), AcceptedStatus::Below400);
    co_return co_await fetching;
}

// Token and changes are taken by value and live in the coroutine, but api is a reference and must
// outlive the task.
QCoro::Task<QJsonObject> saveAppDisplaySettings(const ApiClient &api, QString token, QJsonObject changes)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = u"/admin/app-display-settings"_s,
                       .token = std::move(token),
                       .body = std::move(changes)};
    QCoro::Task<QJsonObject> saving = api.fetchObject(std::move(request));
    co_return co_await saving;
}

} // namespace vantorel
