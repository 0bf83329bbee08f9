/*
 * Turns the dashboard's parameters into backend requests and awaits their JSON answers. Candles
 * and coin status take fetchMapOffThread, which sends, checks the status and decodes the body
 * itself; the others leave that to the client's fetchObject or fetchList. Queries are either text
 * joined to the path or an ApiQuery list. Strings are taken by value so that they live in the
 * coroutine across its suspension, but the ApiClient is a reference and must outlive the awaited
 * task.
 */
#include "dashboard/page/dashboard_requests.h"

#include <utility>

#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The daily report, pulse and announcement queries go out as text inside the path (the path is
// sent as it stands): the report's date must reach the server unencoded.
QString timeZoneSuffix(const QString &timeZone)
{
    // The suffix opens with "&", so it fits only behind a path that already carries "?" and a
    // first parameter, as its three callers build it.
    return timeZone.isEmpty() ? QString() : u"&timezone="_s + encodeUriComponent(timeZone);
}

void addWhenNotEmpty(ApiQuery &query, const QString &key, const QString &value)
{
    // A null QString counts as empty too, so an absent optional passed as value_or(QString())
    // leaves its key out of the query.
    if (!value.isEmpty())
        query.append({key, value});
}

// Candle and status answers can be large: parsed on a worker thread.
QCoro::Task<QJsonObject> fetchMapOffThread(const ApiClient &api, ApiRequest request)
{
    const HttpResponse response = co_await api.send(std::move(request));
    // send() is called without the AcceptedStatus that fetchObject takes, so the status has to be
    // checked here before the body is read as a map.
    if (response.status != 200)
        decodeApiError(response);
    // Decoding by content type and encoding again hands the parser UTF-8, whatever charset the
    // answer declared.
    QByteArray text = decodeBodyText(response.body, response.contentType).toUtf8();
    co_return co_await decodeJsonMap(std::move(text));
}
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> fetchDashboardData(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/dashboard-data"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonArray> fetchUserCoins(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/vantorel-coins"_s, .token = std::move(token)};
    co_return co_await api.fetchList(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchDailyReport(const ApiClient &api, QString dateText, QString timeZone,
                                          std::optional<QString> token)
{
    // The date is not encoded, so it must not contain "&" or "#", which would end the parameter
    // early.
    ApiRequest request{.path = u"/generic/daily-report?date="_s + dateText + timeZoneSuffix(timeZone),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchMarketPulse(const ApiClient &api, QString token, QString timeZone)
{
    ApiRequest request{.path = u"/dashboard/market-pulse?window_minutes=120"_s + timeZoneSuffix(timeZone),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchCoinStatus(const ApiClient &api, QString token, QString timeframe, QString timeZone)
{
    ApiQuery query;
    addWhenNotEmpty(query, u"timeframe"_s, timeframe);
    addWhenNotEmpty(query, u"timezone"_s, timeZone);
    ApiRequest request{.path = u"/dashboard/coin-status"_s, .query = std::move(query), .token = std::move(token)};
    co_return co_await fetchMapOffThread(api, std::move(request));
}

ApiRequest priceCandlesRequest(QString token, std::optional<QString> symbol, QString timeZone,
                               PriceCandlesOptions options)
{
    // With limit 120, symbol "BTCUSDT", no timeframe and zone "UTC", the list ends up as limit,
    // symbol, timezone.
    ApiQuery query{{u"limit"_s, QString::number(options.limit)}};
    addWhenNotEmpty(query, u"symbol"_s, symbol.value_or(QString()));
    addWhenNotEmpty(query, u"timeframe"_s, options.timeframe.value_or(QString()));
    // Tested for presence, not for value: a time of 0 is still sent.
    if (options.beforeTimeMs)
        query.append({u"before_time_ms"_s, QString::number(*options.beforeTimeMs)});
    addWhenNotEmpty(query, u"timezone"_s, timeZone);
    return ApiRequest{.path = u"/dashboard/price-candles"_s, .query = std::move(query), .token = std::move(token)};
}

QCoro::Task<QJsonObject> fetchPriceCandles(const ApiClient &api, QString token, std::optional<QString> symbol,
                                           QString timeZone, PriceCandlesOptions options)
{
    ApiRequest request = priceCandlesRequest(std::move(token), std::move(symbol), std::move(timeZone), options);
    co_return co_await fetchMapOffThread(api, std::move(request));
}

QCoro::Task<QJsonObject> fetchCommonAnnouncements(const ApiClient &api, QString token, QString timeZone,
                                                  int windowMinutes)
{
    // A window of 30 with zone "UTC" ends the path in "window_minutes=30&timezone=UTC".
    ApiRequest request{.path = u"/dashboard/common-announcements?window_minutes="_s + QString::number(windowMinutes)
                               + timeZoneSuffix(timeZone),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
