/*
 * Builds the query for one page of scanner analysis and awaits the answer as a JSON object;
 * nothing is caught here, so failures are left to the caller.
 */
#include "panels/scanner/insights/scanner_insights_requests.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace vantorel {

// The texts are taken by value so the coroutine frame owns them across the wait. The client is
// only a reference and must outlive the request.
QCoro::Task<QJsonObject> fetchScannerSignalAnalysis(const ApiClient &api, QString token, QString symbol,
                                                    QString timeZone, int windowHours,
                                                    std::optional<qint64> beforeTimeMs)
{
    ApiQuery query{{u"window_hours"_s, QString::number(windowHours)}};
    if (!symbol.isEmpty())
        query.append({u"symbol"_s, std::move(symbol)});
    if (beforeTimeMs)
        query.append({u"before_time_ms"_s, QString::number(*beforeTimeMs)});
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/scanner-signal-analysis"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
