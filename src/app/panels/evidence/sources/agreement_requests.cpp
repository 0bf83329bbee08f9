/*
 * Fetches the source agreement data in one authorised request: it builds the query, awaits the
 * response, hands any status but 200 to the error decoder, and parses the body as a JSON map.
 */
#include "panels/evidence/sources/agreement_requests.h"

#include <utility>

#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The strings are taken by value so that the coroutine owns them across its suspensions; api is
// only referenced and has to outlive the request.
QCoro::Task<QJsonObject> fetchSourceAgreement(const ApiClient &api, QString token, QString sort, QString timeZone,
                                              int windowHours)
{
    ApiQuery query{{u"window_hours"_s, QString::number(windowHours)}, {u"sort"_s, std::move(sort)}};
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/multi-source-confirmation"_s, .query = std::move(query),
                       .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    if (response.status != 200)
        decodeApiError(response);
    QByteArray text = decodeBodyText(response.body, response.contentType).toUtf8();
    co_return co_await decodeJsonMap(std::move(text));
}

} // namespace vantorel
