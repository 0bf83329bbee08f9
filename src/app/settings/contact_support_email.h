#pragma once

#include <QString>

namespace vantorel {

class SessionStore;

// The build's own support address (VANTOREL_SUPPORT_EMAIL).
QString builtInSupportEmail();
// The session's support address when it names one, else the build's.
QString supportEmailOf(const SessionStore &session);

} // namespace vantorel
