/*
 * Serves the signed-in user's price alerts: listing, creating, switching, deleting, rearming and
 * triggering them. Each request passes through a wrapper that finds the session, and routes with
 * an id also load the alert and bring its armed state up to date before the handler runs. An alert
 * fires only while enabled and armed; firing disarms it, and its frequency decides how it comes
 * back. The handlers share one immutable state object, while the rules it points to supply the
 * clock and the limit per coin.
 */
#include "backend/price_alert_routes.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/price_alert_input.h"
#include "http/route_table.h"
#include "storage/price_alert_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kAlerts = u"/users/me/price-alerts"_s;

// Shared by all handlers. The session and user tables are held by reference and must outlive the
// routes.
struct AlertRoutes
{
    const SessionTable &sessions;
    const UserTable &users;
    PriceAlertTable alerts;
    std::shared_ptr<PriceAlertRules> rules;

    // A DAILY alert past its rearm instant is armed again before anyone sees it.
    PriceAlertRecord settled(PriceAlertRecord record) const
    {
        // Only firing a DAILY alert sets this instant, so other alerts pass through unchanged. The
        // change is written back, so the stored row agrees with what the client is shown.
        if (record.armsAgainAtMs && rules->nowMs() >= *record.armsAgainAtMs) {
            record.armed = true;
            record.armsAgainAtMs.reset();
            alerts.update(record);
        }
        return record;
    }

    qint64 nextLocalMidnightMs(const QString &email) const
    {
        const std::optional<UserRecord> user = users.find(email);
        const QTimeZone zone = zoneOrUtc(user ? user->timezone : QString());
        // The date is taken in the user's zone: at 23:30 UTC a user two hours ahead is already on
        // the next day, and the alert waits for the end of that day. A missing user is treated
        // like one with an empty time zone.
        const QDate today = QDateTime::fromMSecsSinceEpoch(rules->nowMs(), zone).date();
        return QDateTime::fromString(localDay(today, zone).toUtc, Qt::ISODate).toMSecsSinceEpoch();
    }
};

HttpResponse notFound()
{
    return HttpResponse::detail(404, u"Price alert not found"_s);
}

HttpResponse storageFailure()
{
    return HttpResponse::detail(500, u"The price alerts could not be stored"_s);
}

// Text that is no whole number, or is too large for 64 bits, gives no id; the caller then answers
// 404 as for an unknown alert.
std::optional<qint64> idOf(const HttpRequest &request)
{
    bool ok = false;
    const qint64 id = request.pathParams.value(u"id"_s).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Runs the handler for the bearer's account, with the alert of the path when the route has one.
template <typename Handler>
RouteHandler forAccount(const std::shared_ptr<const AlertRoutes> &state, Handler handler)
{
    // The lambda owns a share of the state, which keeps it alive for as long as the route exists.
    return [state, handler](const HttpRequest &request) -> HttpReply {
        const std::optional<SessionRecord> session = authenticate(request, state->sessions);
        if (!session)
            return notAuthenticated();
        return handler(*state, request, session->email);
    };
}

template <typename Handler>
RouteHandler forAlert(const std::shared_ptr<const AlertRoutes> &state, Handler handler)
{
    return forAccount(state, [handler](const AlertRoutes &routes, const HttpRequest &request, const QString &email) {
        const std::optional<qint64> id = idOf(request);
        // The lookup uses the account as well as the id, so another user's alert is answered like
        // one that does not exist.
        const std::optional<PriceAlertRecord> alert = id ? routes.alerts.find(email, *id) : std::nullopt;
        if (!alert)
            return notFound();
        // Settling first matters for triggering: a DAILY alert whose wait is over must count as
        // armed when the handler looks at it.
        return handler(routes, request, routes.settled(*alert));
    });
}

HttpResponse listAlerts(const AlertRoutes &routes, const HttpRequest &, const QString &email)
{
    const std::optional<std::vector<PriceAlertRecord>> list = routes.alerts.list(email);
    if (!list)
        return HttpResponse::detail(500, u"The price alerts could not be read"_s);
    QJsonArray alerts;
    for (const PriceAlertRecord &record : *list)
        alerts.append(routes.settled(record).toJson());
    return HttpResponse::json(200, QJsonObject{{u"alerts"_s, alerts},
                                               {u"limit_per_symbol"_s, routes.rules->limitPerSymbol}});
}

HttpResponse createAlert(const AlertRoutes &routes, const HttpRequest &request, const QString &email)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        return HttpResponse::detail(422, u"The body must be a JSON object"_s);
    const NewPriceAlert wanted = readNewPriceAlert(body);
    // Checked before the target, so a body with several mistakes reports the symbol, direction or
    // frequency first.
    if (!wanted.problem.isEmpty())
        return HttpResponse::detail(422, wanted.problem);
    if (!wanted.target) {
        return HttpResponse::error(422, u"price_alert_invalid_target"_s,
                                   u"The target price must be a number above zero"_s);
    }
    const std::optional<std::vector<PriceAlertRecord>> existing = routes.alerts.listForSymbol(email, wanted.symbol);
    if (!existing)
        return HttpResponse::detail(500, u"The price alerts could not be read"_s);
    const int limit = routes.rules->limitPerSymbol;
    // Every alert in the list counts, enabled or not. As this comes before the duplicate check, a
    // duplicate sent at the limit gets the limit error.
    if (qsizetype(existing->size()) >= limit) {
        return HttpResponse::error(400, u"price_alert_limit_reached"_s,
                                   u"Up to "_s + QString::number(limit) + u" alerts per coin"_s,
                                   {{u"limit"_s, limit}, {u"symbol"_s, wanted.symbol}});
    }
    for (const PriceAlertRecord &other : *existing) {
        // Targets are compared as numbers, so "65000" and 65000 are the same price. A disabled
        // alert or one in the other direction does not stand in the way.
        if (other.enabled && other.direction == wanted.direction && other.targetNumber() == wanted.target) {
            return HttpResponse::error(409, u"price_alert_duplicate"_s,
                                       u"An enabled alert for this price already exists"_s,
                                       {{u"alert_id"_s, other.id}});
        }
    }
    PriceAlertRecord record{.email = email,
                            .symbol = wanted.symbol,
                            .direction = wanted.direction,
                            .target = QJsonValue(*wanted.target),
                            .frequency = wanted.frequency};
    const std::optional<qint64> id = routes.alerts.insert(record);
    if (!id)
        return storageFailure();
    // The id exists only after the insert, and the client needs it in the answer to address the
    // alert later.
    record.id = *id;
    return HttpResponse::json(200, record.toJson());
}

HttpResponse deleteSymbol(const AlertRoutes &routes, const HttpRequest &request, const QString &email)
{
    // Normalised as on creation, so "btc/usdt" reaches alerts kept under "BTC". Full decoding
    // turns "%2F" into the slash that is then removed.
    const QString symbol = baseSymbol(request.query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded));
    if (symbol.isEmpty())
        return HttpResponse::detail(422, u"The query needs a symbol"_s);
    if (!routes.alerts.removeSymbol(email, symbol))
        return storageFailure();
    return HttpResponse::json(200, QJsonObject());
}

HttpResponse setEnabled(const AlertRoutes &routes, const HttpRequest &request, PriceAlertRecord alert)
{
    QJsonObject body;
    // Only a JSON boolean is accepted; 1 or "true" is refused rather than read as false.
    if (!request.jsonObject(body) || !body.value(u"enabled"_s).isBool())
        return HttpResponse::detail(422, u"The body must be {\"enabled\": true or false}"_s);
    const bool enabled = body.value(u"enabled"_s).toBool();
    // Switching an alert back on starts it afresh, whatever it last did.
    if (enabled && !alert.enabled) {
        alert.armed = true;
        alert.armsAgainAtMs.reset();
    }
    // Enabling an alert that is already on leaves its armed state alone, so repeating the request
    // cannot make a fired alert fire again.
    alert.enabled = enabled;
    if (!routes.alerts.update(alert))
        return storageFailure();
    return HttpResponse::json(200, alert.toJson());
}

HttpResponse deleteOne(const AlertRoutes &routes, const HttpRequest &, const PriceAlertRecord &alert)
{
    // The alert was found a moment ago, so a failed removal is answered as if it had gone in the
    // meantime.
    if (!routes.alerts.remove(alert.email, alert.id))
        return notFound();
    return HttpResponse::json(200, QJsonObject());
}

// Only an alert that fires every time waits for the device to see the price move back.
HttpResponse rearm(const AlertRoutes &routes, const HttpRequest &, PriceAlertRecord alert)
{
    // In any other state the alert is returned unchanged with 200, so the device may repeat the
    // call without harm.
    if (alert.frequency == u"EVERY_TIME"_s && alert.enabled && !alert.armed) {
        alert.armed = true;
        if (!routes.alerts.update(alert))
            return storageFailure();
    }
    return HttpResponse::json(200, alert.toJson());
}

HttpResponse trigger(const AlertRoutes &routes, const HttpRequest &request, PriceAlertRecord alert)
{
    QJsonObject body;
    // The body is parsed before its price is read, and an unreadable body counts as a missing
    // price. A plain JSON number is accepted as well as text.
    const std::optional<double> price = request.jsonObject(body) ? positiveNumber(body.value(u"price"_s)) : std::nullopt;
    if (!price)
        return HttpResponse::detail(422, u"The body must be {\"price\": a positive number as text}"_s);
    // Decided before the record changes, because the answer needs the state from before. When the
    // alert does not fire, nothing is written and notify is false, so a repeated report of the
    // same crossing brings no second notification.
    const bool fires = alert.enabled && alert.armed;
    if (fires) {
        alert.triggerCount += 1;
        alert.lastTriggeredAtMs = routes.rules->nowMs();
        alert.lastTriggeredPrice = *price;
        // What follows depends on the frequency. DAILY is armed again by the first read after
        // local midnight, EVERY_TIME waits for a rearm call, and ONCE is switched off until the
        // user enables it.
        alert.armed = false;
        if (alert.frequency == u"DAILY"_s)
            alert.armsAgainAtMs = routes.nextLocalMidnightMs(alert.email);
        else if (alert.frequency != u"EVERY_TIME"_s)
            alert.enabled = false;
        if (!routes.alerts.update(alert))
            return storageFailure();
    }
    return HttpResponse::json(200, QJsonObject{{u"alert"_s, alert.toJson()}, {u"notify"_s, fires}});
}
} // namespace

qint64 PriceAlertRules::nowMs() const
{
    // The alert routes read the time through here, so changing the offset moves them all together.
    // An offset of 86400000 puts them a day ahead, and a DAILY alert fired before the change is
    // then due again.
    return QDateTime::currentMSecsSinceEpoch() + clockOffsetMs;
}

void registerPriceAlertRoutes(RouteTable &routes, const BackendContext &context,
                              std::shared_ptr<PriceAlertRules> rules)
{
    // Handlers read the rules through the shared pointer on each request, so a limit or offset
    // changed later by another holder applies without registering again.
    const auto state = std::make_shared<const AlertRoutes>(
        AlertRoutes{context.sessions, context.users, PriceAlertTable(context.database), std::move(rules)});
    routes.add("GET", kAlerts, forAccount(state, listAlerts));
    routes.add("POST", kAlerts, forAccount(state, createAlert));
    routes.add("DELETE", kAlerts, forAccount(state, deleteSymbol));
    routes.add("PATCH", kAlerts + u"/{id}"_s, forAlert(state, setEnabled));
    routes.add("DELETE", kAlerts + u"/{id}"_s, forAlert(state, deleteOne));
    routes.add("POST", kAlerts + u"/{id}/rearm"_s, forAlert(state, rearm));
    routes.add("POST", kAlerts + u"/{id}/trigger"_s, forAlert(state, trigger));
}

} // namespace vantorel::standin
