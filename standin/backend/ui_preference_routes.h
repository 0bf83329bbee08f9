#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;
struct BackendContext;

// GET and PUT "/users/me/ui-preferences/{key}", one stored JSON value per user and key. The
// dashboard bundle is merged entry by entry so that a device that sends only its changed keys
// loses nobody else's.
void registerUiPreferenceRoutes(RouteTable &routes, const BackendContext &context, const Database &database);

} // namespace vantorel::standin
