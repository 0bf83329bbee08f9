#include "account/profile/session_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QList<QJsonObject>> fetchSessions(const ApiClient &api, QString token)
{
    // Only 200 carries the list; a 204 or another 2xx is a failure of its own.
    ApiRequest request{.path = u"/sessions"_s, .token = std::move(token)};
    const QJsonArray items = co_await api.fetchList(std::move(request), AcceptedStatus::Only200);
    QList<QJsonObject> out;
    for (const QJsonValue &item : items) {
        if (item.isObject())
            out.append(item.toObject());
    }
    co_return out;
}

QCoro::Task<> revokeSession(const ApiClient &api, QString token, qint64 sessionId)
{
    ApiRequest request{.method = "DELETE", .path = u"/sessions/"_s + QString::number(sessionId),
                       .token = std::move(token)};
    co_await api.sendExpectingSuccess(std::move(request));
}

QCoro::Task<> revokeOtherSessions(const ApiClient &api, QString token)
{
    ApiRequest request{.method = "POST", .path = u"/sessions/revoke-others"_s, .token = std::move(token)};
    co_await api.sendExpectingSuccess(std::move(request));
}

} // namespace vantorel
