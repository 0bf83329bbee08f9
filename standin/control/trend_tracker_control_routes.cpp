/*
 * Lets a test steer the tracker state while the program runs and read back what the tracker was
 * asked. The POST handler works in three passes over one body: it checks the members that can be
 * refused, applies a reset, then stores the members one by one. A refused body therefore changes
 * nothing. Both handlers capture the shared pointer by value, so the state lives at least as long
 * as the routes do.
 */
#include "control/trend_tracker_control_routes.h"

#include <QJsonArray>

#include "backend/trend_tracker_routes.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerTrendTrackerControlRoutes(RouteTable &routes, std::shared_ptr<TrendTrackerStandinState> state)
{
    routes.add("POST", u"/control/trend-tracker"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        if (body.contains(u"reset"_s) && !body.value(u"reset"_s).isBool())
            return HttpResponse::detail(400, u"reset must be true or false"_s);
        if (body.contains(u"alert_settings_for"_s) && !body.value(u"alert_settings_for"_s).isObject())
            return HttpResponse::detail(400, u"alert_settings_for must be an object"_s);
        if (body.contains(u"alert_history_for"_s) && !body.value(u"alert_history_for"_s).isObject())
            return HttpResponse::detail(400, u"alert_history_for must be an object"_s);
        // A value that is not a string reads as an empty string here, so a number or null is
        // refused by the next check along with unknown words. The contains() test there keeps a
        // body without the member from being refused.
        const QString nextSave = body.value(u"next_save_answer"_s).toString();
        if (body.contains(u"next_save_answer"_s) && nextSave != u"empty" && nextSave != u"no_content")
            return HttpResponse::detail(400, u"next_save_answer must be empty or no_content"_s);
        // The reset runs before the loop, wherever it stands in the body, so one request can clear
        // everything and set new values on top.
        if (body.value(u"reset"_s).toBool(false)) {
            state->overrides = {};
            state->requests.clear();
            state->alertSettings.clear();
            state->alertHistory.clear();
            state->nextSaveAnswer.clear();
            state->truncatedAsText = false;
            state->deliveredLowerCase = false;
        }
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() == u"reset"_s)
                continue;
            if (it.key() == u"alert_settings_for"_s) {
                const QJsonObject perUser = it.value().toObject();
                // Entries are set user by user: users the body does not name keep theirs, and a
                // value that is not an object is stored as an empty one.
                for (auto user = perUser.begin(); user != perUser.end(); ++user)
                    state->alertSettings.insert(user.key(), user.value().toObject());
            } else if (it.key() == u"alert_history_for"_s) {
                const QJsonObject perUser = it.value().toObject();
                for (auto user = perUser.begin(); user != perUser.end(); ++user)
                    state->alertHistory.insert(user.key(), user.value().toArray());
            } else if (it.key() == u"next_save_answer"_s) {
                state->nextSaveAnswer = nextSave;
            } else if (it.key() == u"truncated_as_text"_s) {
                // Anything but a JSON bool counts as false here, without a refusal.
                state->truncatedAsText = it.value().toBool();
            } else if (it.key() == u"delivered_lower_case"_s) {
                state->deliveredLowerCase = it.value().toBool();
            } else if (it.value().isNull()) {
                state->overrides.remove(it.key());
            } else {
                state->overrides.insert(it.key(), it.value());
            }
        }
        // The answer shows the overrides alone; settings, histories and flags set by the same body
        // are not echoed.
        return HttpResponse::json(200, QJsonObject{{u"overrides"_s, state->overrides}});
    });
    routes.add("GET", u"/control/trend-tracker/requests"_s, [state](const HttpRequest &) {
        QJsonArray list;
        for (const QJsonObject &entry : state->requests)
            list.append(entry);
        return HttpResponse::json(200, QJsonObject{{u"requests"_s, list}});
    });
}

} // namespace vantorel::standin
