#pragma once

#include <optional>

#include "storage/session_table.h"

namespace vantorel::standin {

struct HttpRequest;
struct HttpResponse;

// The active session of the request's bearer token, or none.
std::optional<SessionRecord> authenticate(const HttpRequest &request, const SessionTable &sessions);
// 401 {"detail": "Not authenticated"}.
HttpResponse notAuthenticated();

} // namespace vantorel::standin
