#include "panels/scanner/lifecycle/breakout_feed_requests.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchScannerBreakouts(const ApiClient &api, QString token, int windowHours, QString symbol,
                                               QString direction, QString minTimeframe, QString lifecycleStatus,
                                               QString timeZone)
{
    // The client URI-encodes every key and value (encodeUriComponent: a blank is %20).
    ApiQuery query{{u"window_hours"_s, QString::number(windowHours)},
                   {u"symbol"_s, std::move(symbol)},
                   {u"direction"_s, std::move(direction)},
                   {u"min_timeframe"_s, std::move(minTimeframe)},
                   {u"lifecycle_status"_s, std::move(lifecycleStatus)}};
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/scanner-breakouts"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
