#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/bearer_session.h"
#include "http/route_table.h"

namespace vantorel::standin {

void registerSessionRoutes(RouteTable &routes, const BackendContext &context)
{
    SessionTable &sessions = context.sessions;
    routes.add("POST", QStringLiteral("/logout"), [&sessions](const HttpRequest &request) {
        return sessions.revoke(request.bearerToken()) ? HttpResponse::ok() : notAuthenticated();
    });
    // The client closed its window and keeps the session for its next start.
    routes.add("POST", QStringLiteral("/session/close"), [&sessions](const HttpRequest &request) {
        return sessions.markClosedByClient(request.bearerToken()) ? HttpResponse::ok() : notAuthenticated();
    });
}

} // namespace vantorel::standin
