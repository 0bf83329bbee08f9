#pragma once

namespace vantorel::standin {

class RouteTable;

// The product web site's pages that the client links to.
void registerWebRoutes(RouteTable &routes);

} // namespace vantorel::standin
