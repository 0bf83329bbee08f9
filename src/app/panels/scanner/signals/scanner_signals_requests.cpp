/*
 * Builds the query for the signals summary and awaits the one request, passing the JSON object on
 * unchanged.
 */
#include "panels/scanner/signals/scanner_signals_requests.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace vantorel {

// The strings are taken by value, so the coroutine owns them while suspended; api is only
// referenced and must outlive the task.
QCoro::Task<QJsonObject> fetchScannerSignalsSummary(const ApiClient &api, QString token, QString symbol,
                                                    QString timeZone)
{
    ApiQuery query;
    if (!symbol.isEmpty() && symbol != u"ALL")
        query.append({u"symbol"_s, std::move(symbol)});
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/scanner-signals-summary"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
