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
    registerLoginRoutes(routes, context);
    registerRegistrationRoutes(routes, context);
    registerResetRoutes(routes, context);
}

} // namespace vantorel::standin
