/*
 * Mints a token for the account, then signs the session in with that token and email.
 */
#include "session_sign_in.h"

#include "await.h"

namespace vantorel::test {

QString signInAs(StandinProcess &standin, SessionStore &session, const QString &email, SessionSignIn signIn)
{
    signIn.token = standin.mintToken(email);
    signIn.email = email;
    runTask(session.signInSession(signIn));
    return signIn.token;
}

} // namespace vantorel::test
