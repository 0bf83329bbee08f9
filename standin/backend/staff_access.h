#pragma once

#include <optional>

#include "storage/user_table.h"

namespace vantorel::standin {

struct HttpRequest;
struct HttpResponse;
class SessionTable;

// The account of the request's active bearer session, or none (answer notAuthenticated()).
std::optional<UserRecord> signedInUser(const HttpRequest &request, const SessionTable &sessions,
                                       const UserTable &users);
// Administrators and sub-administrators see the staff data.
bool isStaff(const UserRecord &user);
// 403 {"detail": ...} for a signed-in account that is not staff.
HttpResponse staffOnly();

} // namespace vantorel::standin
