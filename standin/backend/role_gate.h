#pragma once

#include <optional>

#include "http/http_response.h"
#include "storage/user_table.h"

namespace vantorel::standin {

struct HttpRequest;
class SessionTable;

// What a role gate decided: the account when it may go on, else the answer to refuse with.
struct GateOutcome
{
    std::optional<UserRecord> user;
    HttpResponse refusal;

    explicit operator bool() const { return user.has_value(); }
};

// The roles come from the users table at every request, so a removed role counts at once.
// No or a dead token: 401; a signed-in account without the role: 403
// {"error": {"code": "administrator_access_required"}}.
GateOutcome requireAdmin(const HttpRequest &request, const SessionTable &sessions, const UserTable &users);
// Administrators and sub-administrators.
GateOutcome requireStaff(const HttpRequest &request, const SessionTable &sessions, const UserTable &users);

HttpResponse administratorAccessRequired();

} // namespace vantorel::standin
