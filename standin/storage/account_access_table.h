#pragma once

#include <QString>

namespace vantorel::standin {

class Database;

// Failed password sign-ins per address, the lock they lead to, and the one-time codes of the
// account reset. Addresses need not belong to an account, so the answers tell nobody which
// addresses exist. Reset codes are kept only as salted SHA-256.
class AccountAccessTable final
{
public:
    static constexpr int kMaxFailures = 5;
    static constexpr qint64 kResetCodeLifetimeSeconds = 15 * 60;
    static constexpr int kMaxResetAttempts = 5;

    explicit AccountAccessTable(const Database &database);

    // Creates the tables that are missing; run once after Database::open.
    bool createSchema();

    bool isLocked(const QString &email) const;
    // Counts one failed sign-in; returns how many are left before the lock (0: locked now).
    int recordFailure(const QString &email);
    // A successful sign-in or reset: the count and the lock go.
    bool clearFailures(const QString &email);

    // A fresh six-digit code that replaces any earlier one; empty when it could not be stored.
    QString issueResetCode(const QString &email);
    // True once for the current, unexpired code; a wrong code counts towards its attempts.
    bool consumeResetCode(const QString &email, const QString &code);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
