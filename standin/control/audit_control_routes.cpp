/*
 * Adds a route through which a test writes one audit entry with values of its own choosing,
 * including the time. The JSON body is checked member by member, a wrong one ending in a 400
 * before the table is touched, and the accepted values go to AuditLogTable in one append. The
 * table is held by reference, so it has to outlive the routes.
 */
#include "control/audit_control_routes.h"

#include <QDateTime>
#include <QTimeZone>

#include "http/route_table.h"
#include "storage/audit_log_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Seconds since the epoch, with two special results: 0 for an absent or null time, and nullopt for
// a value that can't be read, which the handler turns into a 400.
std::optional<qint64> createdAtOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return qint64(0);
    // Zero and negative numbers are refused, and a fraction is cut off: 1700000000.9 becomes
    // 1700000000.
    if (value.isDouble())
        return value.toDouble() > 0 ? std::optional(qint64(value.toDouble())) : std::nullopt;
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // Qt gives ISO text without a zone the local time spec. Changing the spec keeps the clock
    // reading, so "2024-01-01T00:00:00" is 1704067200 whatever zone the machine is in. Text with Z
    // or an offset skips this.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toSecsSinceEpoch();
}
} // namespace

void registerAuditControlRoutes(RouteTable &routes, const AuditLogTable &audit)
{
    routes.add("POST", u"/control/audit"_s, [&audit](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"user_email"_s).isString()
            || !body.value(u"action"_s).isString())
            return HttpResponse::detail(400, u"the body must be {user_email: text, action: text, ...}"_s);
        const QJsonValue details = body.value(u"details"_s);
        if (!details.isUndefined() && !details.isNull() && !details.isObject())
            return HttpResponse::detail(400, u"details must be an object"_s);
        const std::optional<qint64> createdAt = createdAtOf(body.value(u"created_at"_s));
        if (!createdAt)
            return HttpResponse::detail(400, u"created_at must be an ISO 8601 time or epoch seconds"_s);
        // The optional texts become empty when absent or not text, and an absent or null details
        // becomes an empty object.
        const AuditEntry entry{.userEmail = body.value(u"user_email"_s).toString(),
                               .action = body.value(u"action"_s).toString(),
                               .createdAt = *createdAt,
                               .ipAddress = body.value(u"ip_address"_s).toString(),
                               .userAgent = body.value(u"user_agent"_s).toString(),
                               .details = details.toObject()};
        if (!audit.append(entry))
            return HttpResponse::detail(500, u"The entry could not be stored"_s);
        return HttpResponse::ok();
    });
}

} // namespace vantorel::standin
