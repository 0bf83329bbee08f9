/*
 * Decides by role whether a request may go on: gate() finds the signed-in account, then applies
 * the test passed in by requireAdmin() or requireStaff().
 */
#include "backend/role_gate.h"

#include "backend/bearer_session.h"
#include "backend/staff_access.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
template <typename Allowed>
GateOutcome gate(const HttpRequest &request, const SessionTable &sessions, const UserTable &users, Allowed allowed)
{
    std::optional<UserRecord> user = signedInUser(request, sessions, users);
    if (!user)
        return {std::nullopt, notAuthenticated()};
    // Reached only with an account, so a missing sign-in and a missing role get different answers.
    if (!allowed(*user))
        return {std::nullopt, administratorAccessRequired()};
    // The refusal stays default-built; callers read it only when the outcome is false, which
    // depends on user alone.
    return {std::move(user), {}};
}
} // namespace

GateOutcome requireAdmin(const HttpRequest &request, const SessionTable &sessions, const UserTable &users)
{
    return gate(request, sessions, users, [](const UserRecord &user) { return user.isAdmin; });
}

GateOutcome requireStaff(const HttpRequest &request, const SessionTable &sessions, const UserTable &users)
{
    return gate(request, sessions, users, isStaff);
}

HttpResponse administratorAccessRequired()
{
    return HttpResponse::error(403, u"administrator_access_required"_s, u"Administrator access required"_s);
}

} // namespace vantorel::standin
