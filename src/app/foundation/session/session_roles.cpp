/*
 * Grants access when either staff flag is set, asking the session at each call.
 */
#include "foundation/session/session_roles.h"

#include "foundation/session/session_store.h"

namespace vantorel {

bool canSeeInternalTools(const SessionStore &session)
{
    return session.isAdmin() || session.isSubadmin();
}

} // namespace vantorel
