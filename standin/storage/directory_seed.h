#pragma once

#include <QDateTime>
#include <QString>

namespace vantorel::standin {

class Database;

// The administration's demo accounts: 40 accounts without a password (none can sign in), the
// same at every start, that between them show every state a user card can show (roles, PREMIUM
// and Free with and without an end, waiting for approval, deactivated, authenticator, Telegram,
// each device-risk level through their installations' events), each with a few audit entries
// counted back from its creation. An account already stored is left as it is, with its history.
bool seedDirectoryAccounts(const Database &database, const QDateTime &now);

int demoAccountCount();
// The address of demo account i (0 .. count - 1).
QString demoAccountEmail(int i);

} // namespace vantorel::standin
