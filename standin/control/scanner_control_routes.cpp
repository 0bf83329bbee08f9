/*
 * Sets overrides for the scanner answers and shows which requests were received, using one state
 * object shared with the code that serves those answers. The POST route walks the body twice,
 * first to check each member and then to apply it, so a refusal leaves the state untouched. The
 * GET route only reads the lists that the state has gathered.
 */
#include "control/scanner_control_routes.h"

#include <QJsonArray>

#include "backend/scanner_intelligence_routes.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
bool isTextList(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    // An empty list passes, since no item in it breaks the rule.
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return false;
    }
    return true;
}

// The reason a member's value is refused, empty when it is taken.
QString refusalOf(const QString &key, const QJsonValue &value)
{
    // Null asks for a setting to be removed, so the type rules below do not apply to it.
    if (value.isNull())
        return {};
    if (key == u"reset"_s || key == u"building"_s)
        return value.isBool() ? QString() : key + u" must be true or false"_s;
    // Texts are let through beside numbers so that a test can serve a value of the wrong type.
    if (key == u"data_age_seconds"_s || key == u"rollup_progress_pct"_s)
        return value.isDouble() || value.isString() ? QString() : key + u" must be a number or a text"_s;
    if (key == u"symbol"_s || key == u"timeframe"_s)
        return value.isString() ? QString() : key + u" must be a text"_s;
    if (key == u"available_timeframes"_s || key == u"available_symbols"_s)
        return isTextList(value) ? QString() : key + u" must be a list of texts"_s;
    // Any value is taken here, so no type is checked.
    if (key == u"summary_top_limit"_s)
        return {};
    if (key == u"members"_s || key == u"breakout_members"_s || key == u"signals_members"_s
        || key == u"analysis_members"_s)
        return value.isObject() ? QString() : key + u" must be an object"_s;
    return u"unknown member "_s + key;
}
} // namespace

void registerScannerControlRoutes(RouteTable &routes, std::shared_ptr<ScannerIntelligenceState> state)
{
    routes.add("POST", u"/control/scanner"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (const QString refusal = refusalOf(it.key(), it.value()); !refusal.isEmpty())
                return HttpResponse::detail(400, refusal);
        }
        // Clearing comes after the checks and before the new values, so {"reset": true, "symbol":
        // "ETH"} ends with "symbol" as the only override. A reset of false or null clears nothing.
        if (body.value(u"reset"_s).toBool(false)) {
            state->overrides = {};
            state->requests.clear();
            state->alertRuleBodies.clear();
        }
        for (auto it = body.begin(); it != body.end(); ++it) {
            // "reset" is a command for this request and must not be stored as an override.
            if (it.key() == u"reset"_s)
                continue;
            // Removal takes the key out altogether; storing the null would leave it among the
            // overrides. Members that were not sent keep their earlier setting.
            if (it.value().isNull())
                state->overrides.remove(it.key());
            else
                state->overrides.insert(it.key(), it.value());
        }
        return HttpResponse::json(200, QJsonObject{{u"overrides"_s, state->overrides}});
    });
    routes.add("GET", u"/control/scanner/requests"_s, [state](const HttpRequest &) {
        QJsonArray list;
        for (const QJsonObject &entry : state->requests)
            list.append(entry);
        QJsonArray bodies;
        for (const QString &body : state->alertRuleBodies)
            bodies.append(body);
        return HttpResponse::json(200, QJsonObject{{u"requests"_s, list}, {u"alert_rule_bodies"_s, bodies}});
    });
}

} // namespace vantorel::standin
