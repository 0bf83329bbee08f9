#pragma once

#include <QCoroTask>
#include <QString>

namespace vantorel {

class SecureStore;

// The text with every trailing "/" removed.
QString withoutTrailingSlashes(QString text);

// At sign-out: deletes the background service's session record when one is stored, so no token
// outlives the session. Store failures are passed on.
QCoro::Task<> endDataSyncSession(SecureStore &secure);
// The same at sign-out, where a store failure changes nothing for the user.
QCoro::Task<> endDataSyncSessionQuietly(SecureStore &secure);

} // namespace vantorel
