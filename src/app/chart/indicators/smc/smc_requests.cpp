/*
 * Builds and sends the calls of the SMC backend family under one base path. Each fetch function
 * makes an ApiRequest, mostly through get, and awaits it in send, the single place where the
 * client is called and the accepted status is set. The builders for overlay, setups and settings
 * stand apart from sending, so a request can be inspected without a network. Nothing is cached or
 * retried here, and the JSON object is returned as received.
 */
#include "chart/indicators/smc/smc_requests.h"

#include <utility>

#include "foundation/net/api_client.h"
#include "foundation/session/session_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kBase = u"/dashboard/smc"_s;

// The method is left at ApiRequest's default; only the settings PUT sets its own.
ApiRequest get(const QString &path, const QString &token, ApiQuery query = {})
{
    return ApiRequest{.path = kBase + path, .query = std::move(query), .token = token};
}

void addTimezone(ApiQuery &query, const QString &timezone)
{
    if (!timezone.isEmpty())
        query.append({u"timezone"_s, timezone});
}

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> send(const ApiClient &api, ApiRequest request)
{
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}
} // namespace

ApiRequest smcOverlayRequest(const QString &token, qint64 startMs, qint64 endMs, const QString &symbol,
                             const QString &timeframe)
{
    // The 64-bit times are written as decimal text, so milliseconds keep every digit in the query.
    return get(u"/overlay"_s, token,
               {{u"symbol"_s, symbol}, {u"timeframe"_s, timeframe}, {u"start_ms"_s, QString::number(startMs)},
                {u"end_ms"_s, QString::number(endMs)}});
}

ApiRequest smcSetupsRequest(const QString &token, const QString &timezone, int windowDays)
{
    ApiQuery query{{u"window_days"_s, QString::number(windowDays)}};
    addTimezone(query, timezone);
    return get(u"/setups"_s, token, std::move(query));
}

ApiRequest smcSettingsPutRequest(const QString &token, const QJsonObject &settings)
{
    // This list decides what is sent: a key of the settings that is not in it is dropped. Settings
    // holding only "enabled" and an unlisted key produce "enabled" with its value and the other
    // ten keys as null.
    static const QStringList keys{u"enabled"_s,       u"timeframe"_s,    u"ema_timeframe"_s, u"swing_bars"_s,
                                  u"sweep_lookback"_s, u"require_sweep"_s, u"require_zone"_s, u"ema_filter"_s,
                                  u"min_stop_pct"_s,  u"target_r"_s,     u"events"_s};
    // QJsonObject sorts its keys, so it could not keep the order of the list; the members are
    // collected separately and the body is passed on as finished text.
    OrderedJsonMembers members;
    for (const QString &key : keys)
        members.append({key, settings.contains(key) ? settings.value(key) : QJsonValue(QJsonValue::Null)});
    return ApiRequest{.method = QByteArrayLiteral("PUT"),
                      .path = kBase + u"/settings"_s,
                      .token = token,
                      .jsonText = orderedJsonObjectText(members).toUtf8()};
}

// As in the other coroutines here, the strings are taken by value, so they live in the coroutine's
// frame after the caller's own are gone. The client is held by reference and must outlive the
// task.
QCoro::Task<QJsonObject> fetchSmcAccess(const ApiClient &api, QString token)
{
    ApiRequest request = get(u"/access"_s, token);
    co_return co_await send(api, std::move(request));
}

QCoro::Task<QJsonObject> fetchSmcOverlay(const ApiClient &api, QString token, qint64 startMs, qint64 endMs,
                                         QString symbol, QString timeframe)
{
    ApiRequest request = smcOverlayRequest(token, startMs, endMs, symbol, timeframe);
    co_return co_await send(api, std::move(request));
}

QCoro::Task<QJsonObject> fetchSmcSetups(const ApiClient &api, QString token, QString timezone, int windowDays)
{
    ApiRequest request = smcSetupsRequest(token, timezone, windowDays);
    co_return co_await send(api, std::move(request));
}

QCoro::Task<QJsonObject> fetchSmcSettings(const ApiClient &api, QString token, QString timezone)
{
    ApiQuery query;
    addTimezone(query, timezone);
    ApiRequest request = get(u"/settings"_s, token, std::move(query));
    co_return co_await send(api, std::move(request));
}

QCoro::Task<QJsonObject> fetchSmcAlertHistory(const ApiClient &api, QString token, QString timezone)
{
    // The history covers a fixed 7 days; unlike the setups request, the caller cannot choose the
    // window.
    ApiQuery query{{u"window_days"_s, u"7"_s}};
    addTimezone(query, timezone);
    ApiRequest request = get(u"/alert-history"_s, token, std::move(query));
    co_return co_await send(api, std::move(request));
}

// No time zone goes with the PUT, unlike the settings fetch. The result is the object the server
// answers with, not the settings passed in.
QCoro::Task<QJsonObject> putSmcSettings(const ApiClient &api, QString token, QJsonObject settings)
{
    ApiRequest request = smcSettingsPutRequest(token, settings);
    co_return co_await send(api, std::move(request));
}

} // namespace vantorel
