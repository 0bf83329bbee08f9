#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "http/http_response.h"
#include "storage/record_write.h"

namespace vantorel::standin {

struct BackendContext;
struct GateOutcome;
struct HttpRequest;
class RouteTable;
class SessionTable;
class UserTable;

// Runs an administrator's write and, when it stored a row, one audit entry of the actor in the
// same transaction; a refusal records nothing. Answers the row, or the refusal as a coded error.
HttpResponse auditedRecordWrite(const BackendContext &context, const HttpRequest &request, const QString &actor,
                                const QString &action, const std::function<RecordWrite()> &write);

// The gate of a route family: requireAdmin or requireStaff.
using RoleGate = GateOutcome (*)(const HttpRequest &request, const SessionTable &sessions, const UserTable &users);
// A write given the request's JSON body (empty when it is none) and its path id (none when the
// path has no id or it is not decimal digits).
using RecordWriter = std::function<RecordWrite(const QJsonObject &body, std::optional<qint64> id)>;

// A write route: the gate, then the write and its audit entry as auditedRecordWrite runs them.
void addAuditedWriteRoute(RouteTable &routes, const BackendContext &context, const QByteArray &method,
                          const QString &path, RoleGate gate, const QString &action, RecordWriter write);

} // namespace vantorel::standin
