/*
 * Asks the backend for the newest release of a platform and channel and decodes it as a JSON
 * object. The 404 is settled before the general error check, because decodeApiError would throw
 * for it.
 */
#include "foundation/net/api_client.h"

#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<std::optional<QJsonObject>> ApiClient::fetchLatestRelease(QString platform, QString channel) const
{
    ApiRequest request;
    request.path = u"/app-releases/latest"_s;
    request.query = {{u"platform"_s, platform}, {u"channel"_s, channel}};
    const HttpResponse response = co_await send(std::move(request));
    // No release for this platform and channel: nothing to offer.
    if (response.status == 404)
        co_return std::nullopt;
    // Unlike the preference readers, this lets any status below 400 go on to the JSON decoding.
    if (response.status >= 400)
        decodeApiError(response);
    QByteArray text = decodeBodyText(response.body, response.contentType).toUtf8();
    QJsonObject release = co_await decodeJsonMap(std::move(text));
    co_return release;
}

} // namespace vantorel
