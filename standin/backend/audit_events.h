#pragma once

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class AuditLogTable;
struct HttpRequest;

// Where a request came from, as audit entries record it; taken before any asynchronous step.
struct AuditOrigin
{
    QString ipAddress;
    QString userAgent;
};

AuditOrigin auditOriginOf(const HttpRequest &request);

// Appends one entry of the account. A failed write is printed and the request goes on, unless
// the caller keeps the result (admin writes store it in the same transaction as the change).
bool recordAudit(const AuditLogTable &log, const AuditOrigin &origin, const QString &email, const QString &action,
                 const QJsonObject &details = {});

} // namespace vantorel::standin
