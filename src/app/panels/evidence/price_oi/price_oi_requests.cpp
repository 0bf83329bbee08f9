/*
 * Builds the analysis request from a PriceOiQuery, awaits the reply and hands back the parsed
 * object, with any status but 200 going to the shared error decoder.
 */
#include "panels/evidence/price_oi/price_oi_requests.h"

#include <utility>

#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The query is taken by value, so the coroutine owns its strings across suspensions; api is a bare
// reference and must outlive the send.
QCoro::Task<QJsonObject> fetchPriceOiAnalysis(const ApiClient &api, PriceOiQuery query)
{
    ApiQuery items{{u"window_hours"_s, QString::number(query.windowHours)}};
    if (!query.symbol.isEmpty())
        items.append({u"symbol"_s, query.symbol});
    if (!query.timeframe.isEmpty())
        items.append({u"timeframe"_s, query.timeframe});
    // Tests presence, not value, so a time of 0 is still sent.
    if (query.beforeTimeMs)
        items.append({u"before_time_ms"_s, QString::number(*query.beforeTimeMs)});
    if (!query.timeZone.isEmpty())
        items.append({u"timezone"_s, query.timeZone});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/price-oi-analysis"_s, .query = std::move(items),
                       .token = std::move(query.token)};
    const HttpResponse response = co_await api.send(std::move(request));
    if (response.status != 200)
        decodeApiError(response);
    // Re-encoded so the parser gets UTF-8 whatever charset the reply used.
    QByteArray text = decodeBodyText(response.body, response.contentType).toUtf8();
    co_return co_await decodeJsonMap(std::move(text));
}

} // namespace vantorel
