#pragma once

#include <optional>

#include <QJsonObject>
#include <QSqlQuery>
#include <QString>

#include "storage/password_hash.h"

namespace vantorel::standin {

class Database;

struct UserRecord
{
    QString email;
    QString name;
    QString timezone = QStringLiteral("UTC");
    bool isAdmin = false;
    bool isSubadmin = false;
    int vipLevel = 0;
    bool isActive = true;
    bool totpEnabled = false;
    bool hasPassword = false;
    // An inactive account that has never been approved; activating it approves it.
    bool approvalPending = false;
    // End of a PREMIUM or Free participation, epoch seconds.
    std::optional<qint64> expiredOn;
    qint64 id = 0;        // the row number, the id the administration and the registration name
    qint64 createdAt = 0; // epoch seconds

    // The profile object of "/profile".
    QJsonObject profileJson() const;
};

class UserTable final
{
public:
    explicit UserTable(const Database &database);

    // Adds the columns that older data files lack.
    bool createSchema();

    // Inserts the user, or keeps an existing one's profile and replaces only the password.
    bool seed(const UserRecord &user, const PasswordHash &password);
    std::optional<UserRecord> find(const QString &email) const;
    std::optional<UserRecord> findById(qint64 id) const;
    std::optional<PasswordHash> passwordOf(const QString &email) const;
    // A new account (registration); false when the address is taken or the write failed.
    bool create(const UserRecord &user, const PasswordHash &password);
    // The account's row number, which the registration answer names as its id.
    std::optional<qint64> idOf(const QString &email) const;
    bool setPassword(const QString &email, const PasswordHash &password);
    // The user's own profile edit; false when there is no such account or the write failed.
    bool updateProfile(const QString &email, const QString &name, const QString &timezone);
    // Role and active flags and the VIP level set by an administrator (or a test); a value left
    // as none stays.
    bool setRoles(const QString &email, std::optional<bool> isAdmin, std::optional<bool> isSubadmin,
                  std::optional<bool> isActive, std::optional<int> vipLevel = std::nullopt);

    // Activating clears a pending approval; deactivating keeps the account's other state.
    bool setActive(const QString &email, bool active);
    // The participation level with its end, none for no end.
    bool setParticipation(const QString &email, int level, std::optional<qint64> expiredOn);

    // Inserts a missing account with every flag of the record and no password: it cannot sign in.
    bool seedWithoutPassword(const UserRecord &user);
    // An account that signs in through a provider only: no password is stored.
    bool createWithoutPassword(const UserRecord &user);
    // Deletes the account's row; false when there was none or the write failed.
    bool remove(const QString &email);

    static QString normalizeEmail(const QString &email);
    // The columns find() reads, in the order readRow() takes them; for queries over the users
    // table as "u".
    static QString selectColumns();
    static UserRecord readRow(const QSqlQuery &query, int first = 0);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
