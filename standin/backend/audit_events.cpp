/*
 * Turns a request into the origin of an audit entry and appends entries to the log. A failed
 * append is both printed and returned, so callers may ignore the result or refuse the change
 * because of it.
 */
#include "backend/audit_events.h"

#include "console_output.h"
#include "http/http_request.h"
#include "storage/audit_log_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

AuditOrigin auditOriginOf(const HttpRequest &request)
{
    // A request without the header gives an empty user agent; the entry is still made.
    return {request.peerAddress, QString::fromUtf8(request.header("user-agent")).trimmed()};
}

bool recordAudit(const AuditLogTable &log, const AuditOrigin &origin, const QString &email, const QString &action,
                 const QJsonObject &details)
{
    const bool stored = log.append(AuditEntry{.userEmail = email,
                                              .action = action,
                                              .ipAddress = origin.ipAddress,
                                              .userAgent = origin.userAgent,
                                              .details = details});
    if (!stored)
        printErrorLine(u"audit: the entry "_s + action + u" of "_s + email + u" could not be stored"_s);
    return stored;
}

} // namespace vantorel::standin
