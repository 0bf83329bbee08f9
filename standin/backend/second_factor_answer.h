#pragma once

#include <QStringList>

#include "storage/session_table.h"

namespace vantorel::standin {

struct BackendContext;
struct SessionDevice;
struct HttpResponse;
struct UserRecord;

// A sign-in whose last step has passed: a fresh session and the account's profile, in the shape
// of a sign-in answer, with the recovery codes of a just-confirmed enrolment when there are any.
// The session keeps the device it was signed in from.
HttpResponse signedInAnswer(const BackendContext &context, const UserRecord &user,
                            const QStringList &recoveryCodes = {}, const SessionDevice &device = {});

// A browser sign-in whose identity was proven: the account's next step, as "/login" would answer
// it (authenticator challenge or enrolment, approval pending, or the session).
HttpResponse answerAfterIdentity(const BackendContext &context, const UserRecord &user,
                                 const SessionDevice &device = {});

} // namespace vantorel::standin
