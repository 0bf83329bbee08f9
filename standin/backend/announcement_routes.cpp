/*
 * Lets staff list, create and switch announcements. Reading is a plain route that checks the role
 * itself, while both writes go through addAuditedWriteRoute, which runs the gate, the write and
 * the audit entry. The handlers hold their own copies of the table object.
 */
#include "backend/announcement_routes.h"

#include "backend/audited_record_write.h"
#include "backend/backend_context.h"
#include "backend/role_gate.h"
#include "console_output.h"
#include "http/http_request.h"
#include "http/route_table.h"
#include "storage/announcement_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerAnnouncementRoutes(RouteTable &routes, const BackendContext &context)
{
    const AnnouncementTable table(context.database);
    // A failure is only printed; the routes are still added.
    if (!table.ensureSchema())
        printErrorLine(u"announcements: the table could not be created"_s);
    routes.add("GET", u"/admin/announcements"_s, [table, context](const HttpRequest &request) {
        const GateOutcome gate = requireStaff(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        // No value means the read failed, which is kept apart from an empty list, answered with
        // 200.
        const std::optional<QJsonArray> rows = table.all();
        if (!rows)
            return HttpResponse::error(500, u"storage_failure"_s, u"The announcements could not be read"_s);
        return HttpResponse::json(200, *rows);
    });
    // This path has no id, so the writer ignores that argument.
    addAuditedWriteRoute(routes, context, "POST", u"/admin/announcements"_s, requireStaff, u"announcement.created"_s,
                         [table](const QJsonObject &body, std::optional<qint64>) {
                             return table.create(body.value(u"message"_s));
                         });
    addAuditedWriteRoute(routes, context, "PUT", u"/admin/announcements/{id}/enabled"_s, requireStaff,
                         u"announcement.status_changed"_s, [table](const QJsonObject &body, std::optional<qint64> id) {
                             // An id that is not plain decimal digits arrives as none and is
                             // answered as an unknown announcement.
                             return id ? table.setEnabled(*id, body.value(u"is_enabled"_s))
                                       : RecordWrite::refused(404, u"announcement_not_found"_s,
                                                              u"Announcement not found"_s);
                         });
}

} // namespace vantorel::standin
