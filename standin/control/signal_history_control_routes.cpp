/*
 * Sets overrides for the signal history answers and lists the requests they received, through a
 * controls object that both handlers share. A POST is checked in full before anything changes,
 * then an optional reset is carried out, then the members are merged into the existing overrides.
 * The GET copies the request list in its stored order.
 */
#include "control/signal_history_control_routes.h"

#include <QJsonArray>

#include "backend/signal_history_routes.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QString refusalOf(const QString &key, const QJsonValue &value)
{
    // "last_updated" may hold any JSON value, so it skips the type rules together with null.
    if (value.isNull() || key == u"last_updated"_s)
        return {};
    if (key == u"reset"_s || key == u"has_more_history"_s || key == u"empty_page"_s || key == u"numbers_as_text"_s
        || key == u"crowded_minute"_s)
        return value.isBool() ? QString() : key + u" must be true or false"_s;
    if (key == u"timeframe"_s)
        return value.isString() ? QString() : key + u" must be a text"_s;
    // toInteger gives 0 for a number that is not whole, so 3.5 is compared with 0 and refused,
    // while 3 equals 3 and passes. Zero and negative numbers already fail the lower bound.
    if (key == u"rows"_s)
        return value.isDouble() && value.toDouble() >= 1 && value.toDouble() == double(value.toInteger())
                   ? QString()
                   : key + u" must be a whole number above 0"_s;
    return u"unknown member "_s + key;
}
} // namespace

void registerSignalHistoryControlRoutes(RouteTable &routes, std::shared_ptr<SignalHistoryControls> controls)
{
    routes.add("POST", u"/control/signal-history"_s, [controls](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (const QString refusal = refusalOf(it.key(), it.value()); !refusal.isEmpty())
                return HttpResponse::detail(400, refusal);
        }
        // The reset runs before the loop below, so members sent along with it survive.
        if (body.value(u"reset"_s).toBool(false)) {
            controls->overrides = {};
            controls->requests.clear();
        }
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() == u"reset"_s)
                continue;
            // Null deletes the override and other values replace it; members not named in the body
            // stay as they were.
            if (it.value().isNull())
                controls->overrides.remove(it.key());
            else
                controls->overrides.insert(it.key(), it.value());
        }
        return HttpResponse::json(200, QJsonObject{{u"overrides"_s, controls->overrides}});
    });
    routes.add("GET", u"/control/signal-history/requests"_s, [controls](const HttpRequest &) {
        QJsonArray requests;
        for (const QJsonObject &entry : controls->requests)
            requests.append(entry);
        return HttpResponse::json(200, QJsonObject{{u"requests"_s, requests}});
    });
}

} // namespace vantorel::standin
