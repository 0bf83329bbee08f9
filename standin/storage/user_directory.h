#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QVariant>

#include "storage/user_table.h"

namespace vantorel::standin {

class Database;

// The administration's filters; an empty one leaves its column alone.
struct UserListFilter
{
    QString search;        // part of the e-mail or the name, any letter case
    QString role;          // "admin", "subadmin" (and not admin) or "user" (neither)
    QString participation; // "vip" (level 1), "free" (level 2) or "standard" (level 0)
    QString status;        // "active", "inactive" (deactivated) or "pending" (waiting for approval)
};

// A user as the administration lists it: the account and what other tables say about it.
struct DirectoryEntry
{
    UserRecord user;
    bool telegramSubscribed = false; // some Telegram service is active
    QString deviceRiskLevel;         // "low" .. "critical"; empty for none
    std::optional<int> deviceRiskScore;
};

// The users with their Telegram and device-risk state, for the administration.
class UserDirectory final
{
public:
    explicit UserDirectory(const Database &database);

    // The device-risk and Telegram tables it reads; run once after Database::open.
    bool createSchema() const;

    // Newest account first. The filter values must be known ones (the routes check them).
    std::optional<std::vector<DirectoryEntry>> list(const UserListFilter &filter) const;
    std::optional<DirectoryEntry> findById(qint64 id) const;

    bool setDeviceRisk(const QString &email, const QString &level, std::optional<int> score) const;

private:
    std::optional<std::vector<DirectoryEntry>> select(const QString &where,
                                                      const QList<std::pair<QString, QVariant>> &values) const;

    const Database &m_database;
};

} // namespace vantorel::standin
