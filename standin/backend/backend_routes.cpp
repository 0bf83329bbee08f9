#include "backend/backend_routes.h"

namespace vantorel::standin {

void registerBackendRoutes(RouteTable &routes, const BackendContext &context)
{
    registerHealthRoutes(routes, context);
    registerRegionRoutes(routes, context);
    registerSessionRoutes(routes, context);
    registerProfileRoutes(routes, context);
    registerTotpRoutes(routes, context);
    registerOidcRoutes(routes, context);
}

} // namespace vantorel::standin
