/*
 * Gives the control listener its handles on the exchange's rate limits and on the form of its
 * timestamps. Each POST handler that takes a body parses it, refuses unknown members, checks the
 * values and only then changes ExchangeLimits or ExchangeSettings, so a refused request leaves
 * both as they were. The read helpers return false with a reason in error, which lets a handler
 * chain them with || and answer with the first failure. Times are taken from the clock of
 * ExchangeLimits, since the same clock later decides when a forced limit ends.
 */
#include "exchange/exchange_routes.h"

#include <QJsonObject>

#include "exchange/exchange_limits.h"
#include "exchange/exchange_settings.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// One day, the longest time that seconds and retry_after can ask for.
constexpr int kMaxSeconds = 86400;
// The client that weight requests mean when they name none.
const QString kLoopback = u"127.0.0.1"_s;

HttpResponse badRequest(const QString &reason)
{
    return HttpResponse::detail(400, reason);
}

// Refuses a body with a misspelled member, which would otherwise be ignored and leave the caller
// with a default.
bool onlyKnown(const QJsonObject &body, const QStringList &known, QString &error)
{
    for (const QString &key : body.keys()) {
        if (!known.contains(key)) {
            error = u"unknown member "_s + key;
            return false;
        }
    }
    return true;
}

// An optional whole number within [low, high]; false with the reason when it is something else.
bool readWhole(const QJsonObject &body, const QString &key, int low, int high, std::optional<int> &out, QString &error)
{
    // An absent member is success and leaves out untouched, so the caller sees an empty optional
    // and decides whether the member was required.
    const QJsonValue value = body.value(key);
    if (value.isUndefined())
        return true;
    const double number = value.toDouble(-1e18);
    // The trip through qint64 drops a fraction, so 2.5 comes back as 2 and is refused, while 3.0
    // passes as 3.
    if (!value.isDouble() || number != double(qint64(number)) || number < low || number > high) {
        error = key + u" must be a whole number from "_s + QString::number(low) + u" to "_s + QString::number(high);
        return false;
    }
    out = int(number);
    return true;
}

bool readServer(const QJsonObject &body, const QStringList &allowed, const QString &fallback, QString &out,
                QString &error)
{
    // A missing member takes the fallback, which goes through the same check, so each caller's
    // fallback has to be in its own allowed list.
    out = body.value(u"server"_s).toString(fallback);
    if (!allowed.contains(out)) {
        error = u"server must be one of "_s + allowed.join(u", "_s);
        return false;
    }
    return true;
}

HttpResponse setWeight(ExchangeLimits &limits, const HttpRequest &request)
{
    QJsonObject body;
    QString error;
    std::optional<int> weight;
    QString server;
    if (!request.jsonObject(body))
        return badRequest(u"the body must be a JSON object"_s);
    // "data" is allowed here because its requests are counted in a window of their own; the forced
    // limits below take no such server, as the data routes answer to "futures" there.
    if (!onlyKnown(body, {u"weight"_s, u"server"_s, u"client"_s}, error)
        || !readWhole(body, u"weight"_s, 0, 1000000, weight, error)
        || !readServer(body, {u"futures"_s, u"spot"_s, u"data"_s}, u"futures"_s, server, error))
        return badRequest(error);
    if (!weight)
        return badRequest(u"weight is required"_s);
    const QString client = body.value(u"client"_s).toString(kLoopback);
    limits.setUsedWeight(server, client, *weight);
    // The weight is read back from the limits, so the answer shows what the next request will be
    // added to.
    return HttpResponse::json(200,
                              QJsonObject{{u"server"_s, server},
                                          {u"client"_s, client},
                                          {u"used_weight"_s, limits.usedWeight(server, client)}});
}

HttpResponse readWeight(ExchangeLimits &limits, const HttpRequest &request)
{
    const QString server
        = request.query.hasQueryItem(u"server"_s) ? request.query.queryItemValue(u"server"_s) : u"futures"_s;
    const QString client
        = request.query.hasQueryItem(u"client"_s) ? request.query.queryItemValue(u"client"_s) : kLoopback;
    return HttpResponse::json(200,
                              QJsonObject{{u"server"_s, server},
                                          {u"client"_s, client},
                                          {u"used_weight"_s, limits.usedWeight(server, client)}});
}

HttpResponse forceLimit(ExchangeLimits &limits, const HttpRequest &request, qint64 nowMs)
{
    QJsonObject body;
    QString error;
    std::optional<int> status;
    std::optional<int> count;
    std::optional<int> seconds;
    ForcedLimit limit;
    if (!request.jsonObject(body))
        return badRequest(u"the body must be a JSON object"_s);
    // The range lets 419 to 428 through as well; the check on limit.status below narrows it to the
    // two codes.
    if (!onlyKnown(body, {u"status"_s, u"count"_s, u"seconds"_s, u"retry_after"_s, u"server"_s, u"path"_s}, error)
        || !readWhole(body, u"status"_s, 418, 429, status, error)
        || !readWhole(body, u"count"_s, -1, 1000000, count, error)
        || !readWhole(body, u"seconds"_s, 1, kMaxSeconds, seconds, error)
        || !readWhole(body, u"retry_after"_s, 0, kMaxSeconds, limit.retryAfter, error)
        || !readServer(body, {u"any"_s, u"futures"_s, u"spot"_s}, u"any"_s, limit.server, error))
        return badRequest(error);
    limit.status = status.value_or(429);
    if (limit.status != 418 && limit.status != 429)
        return badRequest(u"status must be 418 or 429"_s);
    // An empty optional does not equal 0, so a missing count passes and becomes 1 below. The range
    // check has already refused anything under -1.
    if (count == 0)
        return badRequest(u"count must be a positive number or -1"_s);
    // The two are different ways to end a limit, and an end time would make forcedAnswer() ignore
    // the count.
    if (count && seconds)
        return badRequest(u"give count or seconds, not both"_s);
    limit.remaining = count.value_or(1);
    // The end is a point on the limits' own clock: at 5000 ms, 3 seconds give 8000. When it is
    // set, the remaining count stays at 1 and is not used up.
    if (seconds)
        limit.untilMs = nowMs + qint64(*seconds) * 1000;
    // The path is later compared as a whole, so "/a" does not cover "/a/b"; "*" covers every path.
    limit.path = body.value(u"path"_s).toString(u"*"_s);
    if (limit.path != u"*"_s && !limit.path.startsWith(u'/'))
        return badRequest(u"path must start with / or be *"_s);
    limits.force(limit);
    return HttpResponse::ok();
}

HttpResponse ban(ExchangeLimits &limits, const HttpRequest &request, qint64 nowMs)
{
    QJsonObject body;
    QString error;
    std::optional<int> seconds;
    // The path keeps its default "*", so a ban covers all paths of the chosen server, and it holds
    // for every client because forced limits are not kept per client.
    ForcedLimit limit{.status = 418, .retryAfterUntilEnd = true};
    if (!request.jsonObject(body))
        return badRequest(u"the body must be a JSON object"_s);
    if (!onlyKnown(body, {u"seconds"_s, u"server"_s, u"retry_after"_s}, error)
        || !readWhole(body, u"seconds"_s, 1, kMaxSeconds, seconds, error)
        || !readServer(body, {u"any"_s, u"futures"_s, u"spot"_s}, u"any"_s, limit.server, error))
        return badRequest(error);
    // The end time is what makes the ban last; without it the limit would be used up by a single
    // request.
    if (!seconds)
        return badRequest(u"seconds is required"_s);
    const QJsonValue retryAfter = body.value(u"retry_after"_s);
    if (!retryAfter.isUndefined() && !retryAfter.isBool())
        return badRequest(u"retry_after must be true or false"_s);
    // Without the header only the body's "banned until" tells how long.
    limit.retryAfterUntilEnd = retryAfter.toBool(true);
    limit.untilMs = nowMs + qint64(*seconds) * 1000;
    limits.force(limit);
    return HttpResponse::ok();
}
HttpResponse timestampForm(ExchangeSettings &settings, const HttpRequest &request)
{
    QJsonObject body;
    QString error;
    if (!request.jsonObject(body))
        return badRequest(u"the body must be a JSON object"_s);
    if (!onlyKnown(body, {u"text"_s}, error))
        return badRequest(error);
    // A missing member is undefined and so not a bool, which makes "text" required without a check
    // of its own.
    if (!body.value(u"text"_s).isBool())
        return badRequest(u"text must be true or false"_s);
    settings.timestampsAsText = body.value(u"text"_s).toBool();
    return HttpResponse::json(200, QJsonObject{{u"text"_s, settings.timestampsAsText}});
}
} // namespace

// The handlers keep references, so limits and settings must outlive the routes. The clock is read
// inside the handlers, at each request, and not once at registration.
void registerExchangeControlRoutes(RouteTable &routes, ExchangeLimits &limits, ExchangeSettings &settings)
{
    routes.add("POST", u"/control/exchange/ratio-timestamps"_s,
               [&settings](const HttpRequest &request) { return timestampForm(settings, request); });
    routes.add("GET", u"/control/exchange/ratio-timestamps"_s, [&settings](const HttpRequest &) {
        return HttpResponse::json(200, QJsonObject{{u"text"_s, settings.timestampsAsText}});
    });
    routes.add("POST", u"/control/exchange/weight"_s,
               [&limits](const HttpRequest &request) { return setWeight(limits, request); });
    routes.add("GET", u"/control/exchange/weight"_s,
               [&limits](const HttpRequest &request) { return readWeight(limits, request); });
    routes.add("POST", u"/control/exchange/limit"_s,
               [&limits](const HttpRequest &request) { return forceLimit(limits, request, limits.nowMs()); });
    routes.add("POST", u"/control/exchange/ban"_s,
               [&limits](const HttpRequest &request) { return ban(limits, request, limits.nowMs()); });
    // Clears the counted weights and the forced limits together with the settings, so one call
    // covers what the other POST routes here change.
    routes.add("POST", u"/control/exchange/reset"_s, [&limits, &settings](const HttpRequest &) {
        limits.reset();
        settings.reset();
        return HttpResponse::ok();
    });
}

} // namespace vantorel::standin
