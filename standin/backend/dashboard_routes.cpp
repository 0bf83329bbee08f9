/*
 * Answers one read with the signed-in account's roles, looked up through the session and user
 * tables, which must outlive the routes.
 */
#include "backend/dashboard_routes.h"

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/staff_access.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerDashboardRoutes(RouteTable &routes, const BackendContext &context)
{
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    routes.add("GET", u"/dashboard-data"_s, [&sessions, &users](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        // The VIP entry carries the level itself as a number, not a flag, so a client can tell the
        // levels apart.
        return HttpResponse::json(200, QJsonObject{{u"is_admin"_s, user->isAdmin},
                                                   {u"is_subadmin"_s, user->isSubadmin},
                                                   {u"is_vip"_s, user->vipLevel}});
    });
}

} // namespace vantorel::standin
