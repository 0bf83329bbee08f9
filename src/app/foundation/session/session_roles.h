#pragma once

namespace vantorel {

class SessionStore;

// Staff: an administrator or a sub-administrator. The one rule behind every staff-only screen and
// the dashboard's internal tools.
bool canSeeInternalTools(const SessionStore &session);

} // namespace vantorel
