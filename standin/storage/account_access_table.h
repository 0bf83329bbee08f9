#pragma once

#include <optional>

#include <QByteArray>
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
    // The wrong attempts of a code that is still live carry over to the new one.
    QString issueResetCode(const QString &email);
    // True when the code is the current, unexpired one with attempts left; a wrong code counts
    // towards the attempts. Nothing is spent.
    bool checkResetCode(const QString &email, const QString &code);
    // Removes the code when it is still the current one; true once. Meant to run in the same
    // transaction as the password change it allows.
    bool spendResetCode(const QString &email, const QString &code);

private:
    int countFailure(const QString &email);
    // The stored hash of the code when it is current and matches; a miss is counted if asked.
    std::optional<QByteArray> matchingResetCode(const QString &email, const QString &code, bool countMiss);

    const Database &m_database;
};

} // namespace vantorel::standin
