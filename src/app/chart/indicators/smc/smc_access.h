#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantorel {

class ApiClient;
class SessionStore;

// Administrators and sub-administrators see SMC without asking the backend.
bool isStaffSession(const SessionStore &session);

// The process-wide memo of the last SMC access check: its token and its pending or finished
// answer. Every caller with that token shares the one request; a failed check is dropped so that
// the next call asks again.
class SmcAccessCache final
{
public:
    static QCoro::Task<bool> checkSmcAccess(const ApiClient &api, QString token);
    // Forgets the memo: only tests use it.
    static void resetForTests();
};

} // namespace vantorel
