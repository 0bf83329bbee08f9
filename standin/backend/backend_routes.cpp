/*
 * Adds the backend's route families to one table and hands each the same context, so they work on
 * the same accounts and sessions. The caller must keep what the context refers to alive while the
 * routes are served.
 */
#include "backend/backend_routes.h"

#include "backend/admin_report_routes.h"
#include "backend/admin_user_routes.h"
#include "backend/announcement_routes.h"
#include "backend/coin_routes.h"
#include "backend/dashboard_routes.h"
#include "backend/tables_routes.h"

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
    registerDashboardRoutes(routes, context);
    registerCoinRoutes(routes, context);
    registerTablesRoutes(routes, context);
    registerAdminUserRoutes(routes, context);
    registerAdminReportRoutes(routes, context);
    // Unlike a pure registration, this also ensures the announcements table, so it already uses
    // the database here.
    registerAnnouncementRoutes(routes, context);
}

} // namespace vantorel::standin
