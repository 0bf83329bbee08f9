#pragma once

#include "backend/request_rate_limit.h"
#include "storage/account_access_table.h"

namespace vantorel::standin {

class Database;

// How the account routes answer, switched by the command line and the control listener.
struct AccountPolicy
{
    // New accounts wait for an administrator: they are stored inactive and answered as pending.
    bool registrationNeedsApproval = false;
    // Refusals of "/login" and "/register" come as 200 {"detail": text} instead of error bodies.
    bool refusalsAsDetail = false;
};

// What the sign-in, registration and reset routes keep besides the users and sessions.
struct AccountAccess
{
    static constexpr int kResetRequestsPerWindow = 5;
    static constexpr qint64 kResetRequestWindowSeconds = 15 * 60;

    explicit AccountAccess(const Database &database)
        : table(database)
    {
    }

    AccountAccessTable table;
    AccountPolicy policy;
    // "/request-account-reset" per peer address: each request prints (stands in for sending) a
    // code, so an open one would be a way to flood an inbox.
    RequestRateLimit resetRequests{kResetRequestsPerWindow, kResetRequestWindowSeconds};
};

} // namespace vantorel::standin
