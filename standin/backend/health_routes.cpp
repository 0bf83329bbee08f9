/*
 * Registers GET /health, whose handler answers ok without reading the request or the context.
 */
#include "backend/backend_routes.h"
#include "http/route_table.h"

namespace vantorel::standin {

void registerHealthRoutes(RouteTable &routes, const BackendContext &)
{
    routes.add("GET", QStringLiteral("/health"), [](const HttpRequest &) { return HttpResponse::ok(); });
}

} // namespace vantorel::standin
