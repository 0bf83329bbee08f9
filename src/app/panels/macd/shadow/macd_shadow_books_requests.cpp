#include "panels/macd/shadow/macd_shadow_books_requests.h"

#include <utility>

#include "foundation/net/api_client.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchMacdShadowBooks(const ApiClient &api, QString token, QString book, QString timeZone,
                                              int windowDays)
{
    // The client URI-encodes every value (encodeUriComponent).
    ApiQuery query{{u"window_days"_s, QString::number(windowDays)}};
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    if (!book.isEmpty())
        query.append({u"book"_s, std::move(book)});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/macd-shadow-books"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchLiveBook(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/admin/strategy/live-book"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> putLiveBook(const ApiClient &api, QString token, std::optional<QString> key)
{
    // QJsonObject keeps a null member; the backend reads null as "back to the default".
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = u"/admin/strategy/live-book"_s,
                       .token = std::move(token),
                       .body = QJsonObject{{u"book_key"_s, key ? QJsonValue(*key) : QJsonValue(QJsonValue::Null)}}};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
