/*
 * Builds the request for a record list or a record write and awaits the given client's answer; a
 * failure reaches the awaiting caller as an exception.
 */
#include "admin/operations/admin_record_requests.h"

namespace vantorel {

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonArray> fetchAdminRecords(const ApiClient &api, QString path, QString token)
{
    // The path and token belong to this coroutine, but api is a reference held across the await,
    // so the caller must keep the client alive until the task ends.
    ApiRequest request{.path = std::move(path), .token = std::move(token)};
    QCoro::Task<QJsonArray> fetching = api.fetchList(std::move(request));
    co_return co_await fetching;
}

QCoro::Task<QJsonObject> writeAdminRecord(const ApiClient &api, QByteArray method, QString path, QString token,
                                          std::optional<QByteArray> jsonText, std::optional<QJsonObject> body)
{
    ApiRequest request{.method = std::move(method), .path = std::move(path), .token = std::move(token),
                       .body = std::move(body)};
    request.jsonText = std::move(jsonText);
    QCoro::Task<QJsonObject> sending = api.fetchObject(std::move(request));
    co_return co_await sending;
}

} // namespace vantorel
