#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/bearer_session.h"
#include "http/route_table.h"
#include "storage/user_table.h"

namespace vantorel::standin {

void registerProfileRoutes(RouteTable &routes, const BackendContext &context)
{
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    routes.add("GET", QStringLiteral("/profile"), [&sessions, &users](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const std::optional<UserRecord> user = users.find(session->email);
        if (!user)
            return notAuthenticated();
        return HttpResponse::json(200, user->profileJson());
    });
}

} // namespace vantorel::standin
