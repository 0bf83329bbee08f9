/*
 * Resolves a request to its user account through the bearer session and the user table, and
 * supplies the staff test and the refusal that go with it.
 */
#include "backend/staff_access.h"

#include "backend/bearer_session.h"
#include "http/http_request.h"
#include "http/http_response.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

std::optional<UserRecord> signedInUser(const HttpRequest &request, const SessionTable &sessions,
                                       const UserTable &users)
{
    const std::optional<SessionRecord> session = authenticate(request, sessions);
    if (!session)
        return std::nullopt;
    // Also empty when the session is valid but no account is found for its email.
    return users.find(session->email);
}

bool isStaff(const UserRecord &user)
{
    return user.isAdmin || user.isSubadmin;
}

HttpResponse staffOnly()
{
    return HttpResponse::detail(403, u"Administrator or sub-administrator access required"_s);
}

} // namespace vantorel::standin
