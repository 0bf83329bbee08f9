/*
 * Builds the two forecast requests as coroutines: each adds its own parameters behind the caller's
 * filters, moves query and token into an ApiRequest and returns the JSON object that fetchObject
 * yields.
 */
#include "panels/forecast/forecast_requests.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace vantorel {

// The task keeps only a reference to the client, which must outlive the await; token and query are
// copied into the coroutine.
QCoro::Task<QJsonObject> fetchForecastSummary(const ApiClient &api, QString token, ApiQuery query, int page,
                                              int pageSize)
{
    query.append({u"page"_s, QString::number(page)});
    query.append({u"page_size"_s, QString::number(pageSize)});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/market-forecast/summary"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> fetchForecastView(const ApiClient &api, QString token, ApiQuery query, int page, int pageSize,
                                           QString view)
{
    // The view goes in ahead of the paging entries, so page 2 ends the query with view, page=2,
    // page_size.
    query.append({u"view"_s, std::move(view)});
    query.append({u"page"_s, QString::number(page)});
    query.append({u"page_size"_s, QString::number(pageSize)});
    ApiRequest request{.path = u"/dashboard/market-forecast"_s, .query = std::move(query), .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
