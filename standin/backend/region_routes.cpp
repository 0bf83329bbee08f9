/*
 * Connects the region table to its HTTP routes: an open list of the enabled regions and, for
 * administrators, a list of their own and three audited writes. The reads go through listAnswer,
 * while the writes hand a table operation to addAuditedWriteRoute together with the required role
 * and the name of the audit event.
 */
#include "backend/audited_record_write.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/role_gate.h"
#include "http/http_request.h"
#include "http/route_table.h"
#include "storage/app_region_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
HttpResponse listAnswer(const std::optional<QJsonArray> &rows)
{
    // None means the read failed and gives 500; an empty array is a valid answer with 200.
    if (!rows)
        return HttpResponse::error(500, u"storage_failure"_s, u"The regions could not be read"_s);
    return HttpResponse::json(200, *rows);
}
} // namespace

// The table is seeded once the listeners' ports are known (StandinServer::start).
void registerRegionRoutes(RouteTable &routes, const BackendContext &context)
{
    const AppRegionTable table(context.database);
    // Done at registration, so the schema is set up before a handler queries the table.
    table.ensureSchema();
    routes.add("GET", u"/app-regions"_s, [table](const HttpRequest &) { return listAnswer(table.enabledList()); });
    routes.add("GET", u"/admin/app-regions"_s, [table, context](const HttpRequest &request) {
        const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        return listAnswer(table.adminList());
    });
    // Both routes with {id} answer with this when no id arrives, and the table is then left alone.
    const auto notFound = [] {
        return RecordWrite::refused(404, u"api_region_not_found"_s, u"API region not found"_s);
    };
    addAuditedWriteRoute(routes, context, "POST", u"/admin/app-regions"_s, requireAdmin, u"app_region.created"_s,
                         [table](const QJsonObject &body, std::optional<qint64>) { return table.create(body); });
    addAuditedWriteRoute(routes, context, "PUT", u"/admin/app-regions/{id}"_s, requireAdmin, u"app_region.updated"_s,
                         [table, notFound](const QJsonObject &body, std::optional<qint64> id) {
                             return id ? table.update(*id, body) : notFound();
                         });
    addAuditedWriteRoute(routes, context, "PUT", u"/admin/app-regions/{id}/status"_s, requireAdmin,
                         u"app_region.status_changed"_s,
                         [table, notFound](const QJsonObject &body, std::optional<qint64> id) {
                             // An absent is_enabled arrives as an undefined value, so judging it
                             // is left to setEnabled.
                             return id ? table.setEnabled(*id, body.value(u"is_enabled"_s)) : notFound();
                         });
}

} // namespace vantorel::standin
