/*
 * Builds the HTTP requests for the price-alert endpoints and passes them through one shared
 * sender. Each operation fills an ApiRequest with path and token and, where needed, a method,
 * query or body, then awaits sendPriceAlertRequest, which gives back a JSON object or lets the
 * failure travel up. Operations that return nothing still wait for their answer to be parsed
 * before they finish.
 */
#include "alerts/price_alert_requests.h"

#include <utility>

#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/session/session_values.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAlertsPath = u"/users/me/price-alerts"_s;

// Builds the path of one alert with an optional action behind it: id 42 and tail "/rearm" give
// "/users/me/price-alerts/42/rearm". The tail brings its own slash.
QString alertPath(qint64 id, const QString &tail = {})
{
    return kAlertsPath + u'/' + QString::number(id) + tail;
}

// QJsonObject would sort its members by key; this text form keeps them in the order they are
// listed.
QByteArray orderedBody(const OrderedJsonMembers &members)
{
    return orderedJsonObjectText(members).toUtf8();
}
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> sendPriceAlertRequest(const ApiClient &api, ApiRequest request)
{
    const HttpResponse response = co_await api.send(std::move(request));
    // There is no return here: the check relies on decodeApiError throwing, or an error body would
    // be decoded as an answer.
    if (response.status != 200)
        decodeApiError(response);
    QByteArray text = decodeBodyText(response.body, response.contentType).toUtf8();
    co_return co_await decodeJsonMap(std::move(text));
}

QCoro::Task<QJsonObject> fetchPriceAlerts(const ApiClient &api, QString token)
{
    ApiRequest request{.path = kAlertsPath, .token = std::move(token)};
    co_return co_await sendPriceAlertRequest(api, std::move(request));
}

QCoro::Task<> createPriceAlert(const ApiClient &api, QString token, QString symbol, QString direction,
                               QString targetPrice, QString frequency)
{
    // A typed " 1,234.50 " is sent as "1234.50".
    const QString target = targetPrice.trimmed().remove(u',');
    ApiRequest request{.method = QByteArrayLiteral("POST"),
                       .path = kAlertsPath,
                       .token = std::move(token),
                       .jsonText = orderedBody({{u"symbol"_s, symbol},
                                                {u"direction"_s, direction},
                                                {u"target_price"_s, target},
                                                {u"frequency"_s, frequency}})};
    // The content is not used, but the wait is needed: a failed request, or a 200 whose body is no
    // JSON object, throws here.
    const QJsonObject answer = co_await sendPriceAlertRequest(api, std::move(request));
    Q_UNUSED(answer)
}

QCoro::Task<> deleteSymbolPriceAlerts(const ApiClient &api, QString token, QString symbol)
{
    ApiRequest request{.method = QByteArrayLiteral("DELETE"),
                       .path = kAlertsPath,
                       .query = {{u"symbol"_s, std::move(symbol)}},
                       .token = std::move(token)};
    const QJsonObject answer = co_await sendPriceAlertRequest(api, std::move(request));
    Q_UNUSED(answer)
}

QCoro::Task<QJsonObject> setPriceAlertEnabled(const ApiClient &api, QString token, qint64 id, bool enabled)
{
    ApiRequest request{.method = QByteArrayLiteral("PATCH"),
                       .path = alertPath(id),
                       .token = std::move(token),
                       .body = QJsonObject{{u"enabled"_s, enabled}}};
    co_return co_await sendPriceAlertRequest(api, std::move(request));
}

QCoro::Task<> deletePriceAlert(const ApiClient &api, QString token, qint64 id)
{
    ApiRequest request{.method = QByteArrayLiteral("DELETE"), .path = alertPath(id), .token = std::move(token)};
    const QJsonObject answer = co_await sendPriceAlertRequest(api, std::move(request));
    Q_UNUSED(answer)
}

QCoro::Task<QJsonObject> rearmPriceAlert(const ApiClient &api, QString token, qint64 id)
{
    ApiRequest request{.method = QByteArrayLiteral("POST"), .path = alertPath(id, u"/rearm"_s),
                       .token = std::move(token)};
    co_return co_await sendPriceAlertRequest(api, std::move(request));
}

QCoro::Task<QJsonObject> triggerPriceAlert(const ApiClient &api, QString token, qint64 id, QString priceText)
{
    // The price travels as a JSON string, not a number, so its digits are sent exactly as the
    // caller wrote them.
    ApiRequest request{.method = QByteArrayLiteral("POST"),
                       .path = alertPath(id, u"/trigger"_s),
                       .token = std::move(token),
                       .body = QJsonObject{{u"price"_s, std::move(priceText)}}};
    co_return co_await sendPriceAlertRequest(api, std::move(request));
}

} // namespace vantorel
