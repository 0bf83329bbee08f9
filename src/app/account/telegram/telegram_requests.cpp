#include "account/telegram/telegram_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kSubscriptionPath = u"/telegram-trend-subscription"_s;
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> fetchTelegramSubscription(const ApiClient &api, QString token)
{
    ApiRequest request{.path = kSubscriptionPath, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> requestTelegramSubscription(const ApiClient &api, QString token, QString username, bool trendStatus,
                                                                bool trendSummaries)
{
    const QJsonObject body{{u"telegram_id"_s, username},
                           {u"trend_summaries"_s, trendSummaries},
                           {u"trend_status"_s, trendStatus}};
    ApiRequest request{.method = "POST", .path = kSubscriptionPath, .token = std::move(token), .body = body};
    co_return co_await api.fetchObject(std::move(request));
}

// The key becomes one path segment: anything that is not a plain key character is encoded, so
// it can never climb to another address.
QCoro::Task<QJsonObject> unsubscribeTelegramService(const ApiClient &api, QString token, QString service)
{
    ApiRequest request{.method = "DELETE",
                       .path = kSubscriptionPath + u"/"_s + encodeUriComponent(service),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
