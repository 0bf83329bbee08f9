/*
 * Turns typed arguments into Trend Tracker calls and hands back the JSON object of the answer.
 * Each function builds its query or body, names the request and awaits the client, which is told
 * to accept only status 200. Text arguments are taken by value so that they live in the coroutine
 * while it is suspended. The client is taken by reference, so the caller must keep it alive until
 * the task has finished.
 */
#include "panels/trends/tracker/trend_tracker_requests.h"

#include <utility>

#include "panels/trends/tracker/dialogs/tracker_dialog_readings.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchTrendTracker(const ApiClient &api, QString token, QString sort, QString timeZone,
                                           int windowHours)
{
    // Numbers travel as decimal text, so a window of 6 hours is sent as window_hours with the
    // value 6.
    ApiQuery query{{u"window_hours"_s, QString::number(windowHours)}, {u"sort"_s, std::move(sort)}};
    // An empty zone drops the whole parameter, so the request never carries a timezone without a
    // value.
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/trend-tracker"_s, .query = std::move(query), .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchTrendTrackerTransitions(const ApiClient &api, QString token, QString symbol,
                                                      int windowHours, QString timeZone)
{
    ApiQuery query{{u"symbol"_s, std::move(symbol)}, {u"window_hours"_s, QString::number(windowHours)}};
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    ApiRequest request{.path = u"/dashboard/trend-tracker/transitions"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

// The window counts days and the horizon counts hours. Both are plain ints, so arguments in the
// wrong order would compile.
QCoro::Task<QJsonObject> fetchTrendTrackerPerformance(const ApiClient &api, QString token, int windowDays,
                                                      int horizonHours)
{
    ApiQuery query{{u"window_days"_s, QString::number(windowDays)},
                   {u"horizon_hours"_s, QString::number(horizonHours)}};
    ApiRequest request{.path = u"/dashboard/trend-tracker/performance"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchTrendTrackerAlertHistory(const ApiClient &api, QString token, int windowDays,
                                                       QString status, QString timeZone)
{
    ApiQuery query{{u"window_days"_s, QString::number(windowDays)}, {u"status"_s, std::move(status)}};
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, std::move(timeZone)});
    ApiRequest request{.path = u"/dashboard/trend-tracker/alert-history"_s, .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

// The body is passed as finished text because a QJsonObject keeps its keys sorted and would put
// cooldown_minutes first, losing the order that lifecycleAlertsBody() is relied on to give.
QCoro::Task<QJsonObject> saveTrendTrackerAlertSettings(const ApiClient &api, QString token, bool enabled,
                                                       QStringList lifecycles, int cooldownMinutes)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = u"/dashboard/trend-tracker/alert-settings"_s,
                       .token = std::move(token),
                       .jsonText = lifecycleAlertsBody(enabled, lifecycles, cooldownMinutes)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
