#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/region_catalogue.h"
#include "http/route_table.h"

namespace vantorel::standin {

void registerRegionRoutes(RouteTable &routes, const BackendContext &context)
{
    const RegionCatalogue &regions = context.regions;
    routes.add("GET", QStringLiteral("/app-regions"),
               [&regions](const HttpRequest &) { return HttpResponse::json(200, regions.toJson()); });
}

} // namespace vantorel::standin
