/*
 * Ties a record's change to its audit entry, so that neither is kept without the other. A route
 * added here runs its gate first, then reads body and id, and hands the write to
 * auditedRecordWrite, which turns the outcome into the answer.
 */
#include "backend/audited_record_write.h"

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/role_gate.h"
#include "http/http_request.h"
#include "http/route_table.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The id of a path: decimal digits only, so "+1", "1.0" and "0x1" name no record.
std::optional<qint64> decimalPathId(const HttpRequest &request)
{
    const QString text = request.pathParams.value(u"id"_s);
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}
} // namespace

HttpResponse auditedRecordWrite(const BackendContext &context, const HttpRequest &request, const QString &actor,
                                const QString &action, const std::function<RecordWrite()> &write)
{
    const AuditOrigin origin = auditOriginOf(request);
    RecordWrite outcome;
    bool audited = false;
    // The lambda returns true only when both the row and its entry were stored; false ends the
    // transaction as failed.
    const bool kept = context.database.transaction([&] {
        outcome = write();
        if (!outcome.row)
            return false;
        audited = recordAudit(context.audit, origin, actor, action,
                              {{u"id"_s, outcome.row->value(u"id"_s)}});
        return audited;
    });
    // Must come before the storage check: a refusal also leaves kept false and would otherwise be
    // answered as 500.
    if (!outcome.row)
        return HttpResponse::error(outcome.status, outcome.code, outcome.message, outcome.params);
    if (!kept || !audited)
        return HttpResponse::error(500, u"storage_failure"_s, u"The change could not be stored"_s);
    return HttpResponse::json(200, *outcome.row);
}

void addAuditedWriteRoute(RouteTable &routes, const BackendContext &context, const QByteArray &method,
                          const QString &path, RoleGate gate, const QString &action, RecordWriter write)
{
    // Captured by value, because the handler runs long after this call has returned.
    routes.add(method, path, [context, gate, action, write](const HttpRequest &request) {
        const GateOutcome outcome = gate(request, context.sessions, context.users);
        if (!outcome)
            return outcome.refusal;
        QJsonObject body;
        // The result is ignored on purpose of the contract: without a JSON object the writer gets
        // an empty body and decides itself.
        request.jsonObject(body);
        const std::optional<qint64> id = decimalPathId(request);
        return auditedRecordWrite(context, request, outcome.user->email, action, [&] { return write(body, id); });
    });
}

} // namespace vantorel::standin
