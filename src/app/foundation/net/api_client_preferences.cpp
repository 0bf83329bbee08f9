/*
 * Reads and writes one UI preference, each in two forms: as a parsed QJsonValue and as JSON text.
 * All four operations share one address builder and carry the caller's token. The readers judge
 * the status themselves because they go on to decode the body; the writers leave that to
 * sendExpectingSuccess and take nothing from the answer.
 */
#include "foundation/net/api_client.h"

#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString uiPreferencePath(const QString &key)
{
    // The key has to stay a single path segment, so it is encoded: "a/b" becomes "a%2Fb".
    return u"/users/me/ui-preferences/"_s + encodeUriComponent(key);
}
} // namespace

QCoro::Task<QJsonValue> ApiClient::fetchUiPreference(QString key, QString token) const
{
    ApiRequest request;
    request.path = uiPreferencePath(key);
    request.token = std::move(token);
    const HttpResponse response = co_await send(std::move(request));
    // Stricter than an error check: a 204 also ends in decodeApiError, which throws, so only a 200
    // gets past here.
    if (response.status != 200)
        decodeApiError(response);
    QByteArray text = decodeBodyText(response.body, response.contentType).toUtf8();
    const QJsonObject answer = co_await decodeJsonMap(std::move(text));
    co_return answer.value(u"value"_s);
}

QCoro::Task<> ApiClient::saveUiPreference(QString key, QJsonValue value, QString token) const
{
    ApiRequest request;
    request.method = "PUT";
    request.path = uiPreferencePath(key);
    request.token = std::move(token);
    request.body = QJsonObject{{u"value"_s, value}};
    co_await sendExpectingSuccess(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QString> ApiClient::fetchUiPreferenceText(QString key, QString token) const
{
    ApiRequest request;
    request.path = uiPreferencePath(key);
    request.token = std::move(token);
    const HttpResponse response = co_await send(std::move(request));
    if (response.status != 200)
        decodeApiError(response);
    co_return decodeBodyText(response.body, response.contentType);
}

QCoro::Task<> ApiClient::saveUiPreferenceText(QString key, QString valueJson, QString token) const
{
    ApiRequest request;
    request.method = "PUT";
    request.path = uiPreferencePath(key);
    request.token = std::move(token);
    // The text is spliced in unparsed, so valueJson must be one complete JSON value: [1,2] is sent
    // as {"value":[1,2]}.
    request.jsonText = QByteArray("{\"value\":" + valueJson.toUtf8() + '}');
    co_await sendExpectingSuccess(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
