/*
 * Turns the panel's choices into one GET request: the query is filled in a fixed order, moved into
 * a named request and awaited as a JSON object.
 */
#include "panels/scanner/intelligence/scanner_intelligence_requests.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchScannerIntelligence(const ApiClient &api, QString token, std::optional<QString> symbol,
                                                  std::optional<QString> timeframe, QString timeZone, QString view,
                                                  int windowHours)
{
    // The client URI-encodes every key and value (encodeUriComponent).
    ApiQuery query{{u"window_hours"_s, QString::number(windowHours)}};
    // An absent text and an empty one are treated alike, so no blank symbol is sent; with nothing
    // optional set, a 24-hour window sends window_hours=24 alone.
    if (symbol && !symbol->isEmpty())
        query.append({u"symbol"_s, *symbol});
    if (timeframe && !timeframe->isEmpty())
        query.append({u"timeframe"_s, *timeframe});
    if (!view.isEmpty())
        query.append({u"view"_s, view});
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, timeZone});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/scanner-intelligence"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
