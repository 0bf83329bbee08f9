/*
 * Switches the stale flag of a DashboardBriefState shared with its other holders through a
 * shared_ptr.
 */
#include "control/dashboard_brief_control_routes.h"

#include <QJsonObject>

#include "backend/dashboard_brief_routes.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerDashboardBriefControlRoutes(RouteTable &routes, std::shared_ptr<DashboardBriefState> state)
{
    routes.add("POST", u"/control/dashboard-brief"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        // The flag is required and must be a real boolean: 0, 1 or "true" get a 400 and leave the
        // state unchanged.
        if (!request.jsonObject(body) || !body.value(u"stale"_s).isBool())
            return HttpResponse::detail(400, u"the body must be {stale: bool}"_s);
        state->stale = body.value(u"stale"_s).toBool();
        return HttpResponse::json(200, QJsonObject{{u"stale"_s, state->stale}});
    });
}

} // namespace vantorel::standin
