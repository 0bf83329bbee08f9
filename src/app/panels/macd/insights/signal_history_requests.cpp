#include "panels/macd/insights/signal_history_requests.h"

#include <utility>

#include "foundation/net/api_client.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchScannerSignalHistory(const ApiClient &api, SignalHistoryQuery query)
{
    // The client URI-encodes every key and value (encodeUriComponent); the order is the backend's.
    ApiQuery items{{u"mode"_s, signalHistoryModeName(query.mode)},
                   {u"window_hours"_s, QString::number(query.windowHours)}};
    if (!query.symbol.isEmpty())
        items.append({u"symbol"_s, query.symbol});
    if (!query.timeframe.isEmpty())
        items.append({u"timeframe"_s, query.timeframe});
    if (query.beforeTimeMs)
        items.append({u"before_time_ms"_s, QString::number(*query.beforeTimeMs)});
    if (!query.timeZone.isEmpty())
        items.append({u"timezone"_s, query.timeZone});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/scanner-signal-history"_s, .query = std::move(items),
                       .token = std::move(query.token)};
    const HttpResponse response = co_await api.send(std::move(request));
    if (response.status != 200)
        decodeApiError(response);
    // A week of rows runs to megabytes: always parsed away from the interface thread.
    co_return co_await decodeJsonMap(decodeBodyText(response.body, response.contentType));
}

} // namespace vantorel
