/*
 * Lets a signed-in account list, create and delete its scanner alert rules. Each route is wrapped
 * by forAccount(), which authenticates the request and hands the handler the email of the session,
 * so the account is never taken from the body or the path. A new rule passes refusalOf() before it
 * becomes a record and is stored. The handlers share one RuleRoutes, which also holds the state
 * where the bodies of create requests are recorded.
 */
#include "backend/scanner_alert_rule_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/scanner_intelligence_routes.h"
#include "backend/scanner_readings.h"
#include "http/route_table.h"
#include "storage/scanner_alert_rule_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kRules = u"/dashboard/scanner-intelligence/alert-rules"_s;

struct RuleRoutes
{
    // Held by reference, so the session table must outlive the routes.
    const SessionTable &sessions;
    ScannerAlertRuleTable rules;
    // The handlers see RuleRoutes as const, but the pointer leads to a state that is not const, so
    // createRule() can still record into it.
    std::shared_ptr<ScannerIntelligenceState> state;
};

// The returned handler keeps its own shared_ptr, so RuleRoutes lives as long as any route that
// uses it. Without a session the inner handler does not run at all.
template <typename Handler>
RouteHandler forAccount(const std::shared_ptr<const RuleRoutes> &routes, Handler handler)
{
    return [routes, handler](const HttpRequest &request) -> HttpReply {
        const std::optional<SessionRecord> session = authenticate(request, routes->sessions);
        if (!session)
            return notAuthenticated();
        return handler(*routes, request, session->email);
    };
}

// A missing member is undefined, which is neither null nor a string. The timeframe must therefore
// be present in the body, if only as null.
bool isTextOrNull(const QJsonValue &value)
{
    return value.isNull() || value.isString();
}

std::optional<QString> textOrNone(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The reason the rule is refused, empty when it is taken.
QString refusalOf(const QJsonObject &body)
{
    static const QStringList conditions{u"early_warning"_s, u"breakout"_s, u"confirmed_breakout"_s,
                                        u"failed_breakout"_s, u"confidence"_s};
    const QJsonValue symbol = body.value(u"symbol"_s);
    if (!symbol.isString()
        || !ScannerReadings::symbols(QDateTime::currentMSecsSinceEpoch()).contains(symbol.toString()))
        return u"Unknown symbol"_s;
    if (!isTextOrNull(body.value(u"timeframe"_s)))
        return u"The timeframe must be a text or null"_s;
    if (!conditions.contains(body.value(u"condition_type"_s).toString()))
        return u"Unknown condition type"_s;
    // null stands for no direction and has to be written out: a missing member is not null, reads
    // as an empty text and is refused.
    const QJsonValue direction = body.value(u"direction"_s);
    if (!direction.isNull() && direction.toString() != u"LONG"_s && direction.toString() != u"SHORT"_s)
        return u"The direction must be null, LONG or SHORT"_s;
    const QJsonValue confidence = body.value(u"min_confidence"_s);
    if (!confidence.isDouble() || confidence.toDouble() < 0 || confidence.toDouble() > 100)
        return u"The minimum confidence must be from 0 to 100"_s;
    // Both ends are allowed, so 5 and 240 pass while 4.9 and 240.5 do not.
    const QJsonValue cooldown = body.value(u"cooldown_minutes"_s);
    if (!cooldown.isDouble() || cooldown.toDouble() < 5 || cooldown.toDouble() > 240)
        return u"The cooldown must be from 5 to 240 minutes"_s;
    return {};
}

HttpResponse listRules(const RuleRoutes &routes, const HttpRequest &, const QString &email)
{
    const std::optional<std::vector<ScannerAlertRuleRecord>> list = routes.rules.list(email);
    if (!list)
        return HttpResponse::detail(500, u"The alert rules could not be read"_s);
    QJsonArray data;
    for (const ScannerAlertRuleRecord &record : *list)
        data.append(record.toJson());
    return HttpResponse::json(200, QJsonObject{{u"data"_s, data}});
}

HttpResponse createRule(const RuleRoutes &routes, const HttpRequest &request, const QString &email)
{
    // Recorded before the body is parsed, so bodies that are refused below are kept as well.
    routes.state->recordAlertRuleBody(QString::fromUtf8(request.body));
    QJsonObject body;
    if (!request.jsonObject(body))
        return HttpResponse::detail(422, u"The body must be a JSON object"_s);
    if (const QString refusal = refusalOf(body); !refusal.isEmpty())
        return HttpResponse::detail(422, refusal);
    // refusalOf() has already checked these members, apart from enabled, which counts as true when
    // it is missing or not a bool. A cooldown of 7.5 is stored as 8; rounding cannot leave the
    // range, because its ends are whole numbers.
    ScannerAlertRuleRecord record{.email = email,
                                  .symbol = body.value(u"symbol"_s).toString(),
                                  .timeframe = textOrNone(body.value(u"timeframe"_s)),
                                  .conditionType = body.value(u"condition_type"_s).toString(),
                                  .direction = textOrNone(body.value(u"direction"_s)),
                                  .minConfidence = body.value(u"min_confidence"_s).toDouble(),
                                  .cooldownMinutes = qRound64(body.value(u"cooldown_minutes"_s).toDouble()),
                                  .enabled = body.value(u"enabled"_s).toBool(true)};
    const std::optional<qint64> id = routes.rules.insert(record);
    if (!id)
        return HttpResponse::detail(500, u"The alert rule could not be stored"_s);
    // The id exists only after the insert and is set here so that the answer carries it.
    record.id = *id;
    return HttpResponse::json(200, record.toJson());
}

HttpResponse deleteRule(const RuleRoutes &routes, const HttpRequest &request, const QString &email)
{
    bool ok = false;
    const qint64 id = request.pathParams.value(u"id"_s).toLongLong(&ok);
    // An id that is not a number gets the same 404 as a removal that did not succeed. The email
    // goes along with the id, so remove() knows whose rule is meant.
    if (!ok || !routes.rules.remove(email, id))
        return HttpResponse::detail(404, u"Alert rule not found"_s);
    return HttpResponse::json(200, QJsonObject());
}
} // namespace

void ScannerIntelligenceState::recordAlertRuleBody(const QString &body)
{
    // The newest body goes to the back and the oldest are dropped from the front, so no more than
    // kMaxRequests remain after a call.
    alertRuleBodies.push_back(body);
    while (alertRuleBodies.size() > kMaxRequests)
        alertRuleBodies.pop_front();
}

void registerScannerAlertRuleRoutes(RouteTable &routes, const BackendContext &context,
                                    std::shared_ptr<ScannerIntelligenceState> state)
{
    const auto shared =
        std::make_shared<const RuleRoutes>(RuleRoutes{context.sessions, ScannerAlertRuleTable(context.database),
                                                      std::move(state)});
    shared->rules.ensureSchema();
    routes.add("GET", kRules, forAccount(shared, listRules));
    routes.add("POST", kRules, forAccount(shared, createRule));
    routes.add("DELETE", kRules + u"/{id}"_s, forAccount(shared, deleteRule));
}

} // namespace vantorel::standin
