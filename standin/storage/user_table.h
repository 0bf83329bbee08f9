#pragma once

#include <optional>

#include <QJsonObject>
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

    // The profile object of "/profile".
    QJsonObject profileJson() const;
};

class UserTable final
{
public:
    explicit UserTable(const Database &database);

    // Inserts the user, or keeps an existing one's profile and replaces only the password.
    bool seed(const UserRecord &user, const PasswordHash &password);
    std::optional<UserRecord> find(const QString &email) const;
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

    // An account that signs in through a provider only: no password is stored.
    bool createWithoutPassword(const UserRecord &user);
    // Deletes the account's row; false when there was none or the write failed.
    bool remove(const QString &email);

    static QString normalizeEmail(const QString &email);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
