#pragma once

#include <QString>

#include "foundation/session/session_store.h"
#include "standin_process.h"

namespace vantorel::test {

// Signs `session` in as the account with a token the stand-in mints; the rest of `signIn`
// (admin, name, time zone...) as given. Returns the token.
QString signInAs(StandinProcess &standin, SessionStore &session, const QString &email, SessionSignIn signIn = {});

} // namespace vantorel::test
