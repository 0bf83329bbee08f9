/*
 * Gives tests control of the alert feed's state: its items, tenant switches and display settings.
 * The handlers share one state object through a shared pointer, which each holds a copy of, and
 * changes add up across calls until a reset.
 */
#include "control/alert_feed_control_routes.h"

#include <QDateTime>
#include <QJsonArray>

#include "backend/alert_feed_routes.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerAlertFeedControlRoutes(RouteTable &routes, std::shared_ptr<AlertFeedState> state)
{
    routes.add("POST", u"/control/alert-feed/reset"_s, [state](const HttpRequest &) {
        state->reset();
        return HttpResponse::ok();
    });
    routes.add("POST", u"/control/alert-feed/items"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        if (body.value(u"market_items"_s).isBool())
            state->marketItems = body.value(u"market_items"_s).toBool();
        // Fractions work: 0.5 gives 30,000 ms before now. The time is taken once, so all items of
        // a request carry the same stamp.
        const qint64 at = QDateTime::currentMSecsSinceEpoch() - qint64(body.value(u"minutes_ago"_s).toDouble(0) * 60'000);
        int added = 0;
        for (const QJsonValue &value : body.value(u"items"_s).toArray()) {
            QJsonObject item = value.toObject();
            // Replaces an "at_ms" the test sent itself; a list element that isn't an object ends
            // up with this member alone.
            item.insert(u"at_ms"_s, at);
            state->extraItems.append(item);
            ++added;
        }
        return HttpResponse::json(200, QJsonObject{{u"added"_s, added}, {u"market_items"_s, state->marketItems}});
    });
    routes.add("POST", u"/control/alert-feed/tenant"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        if (body.value(u"drop"_s).isString())
            state->tenant.remove(body.value(u"drop"_s).toString());
        // Applied after the drop, so a key named in both ends up present with the value from
        // "set".
        const QJsonObject set = body.value(u"set"_s).toObject();
        for (auto it = set.begin(); it != set.end(); ++it)
            state->tenant.insert(it.key(), it.value());
        return HttpResponse::json(200, state->tenant);
    });
    routes.add("POST", u"/control/alert-feed/display"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        // Settings the body doesn't name keep their values.
        for (auto it = body.begin(); it != body.end(); ++it)
            state->displaySettings.insert(it.key(), it.value());
        return HttpResponse::json(200, state->displaySettings);
    });
}

} // namespace vantorel::standin
