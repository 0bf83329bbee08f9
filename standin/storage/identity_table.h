#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace vantorel::standin {

class Database;

// An outside identity linked to an account: the provider and the e-mail address the provider
// knows the user by, which need not be the account's own.
struct IdentityRecord
{
    qint64 id = 0;
    QString account;
    QString provider;
    QString email;
};

// Linked identities. One identity (provider and e-mail) belongs to one account at most.
class IdentityTable final
{
public:
    explicit IdentityTable(const Database &database);
    bool createSchema();

    // The account's identities in the order they were linked; none on a failure.
    std::optional<std::vector<IdentityRecord>> list(const QString &account) const;
    std::optional<IdentityRecord> findIdentity(const QString &provider, const QString &email) const;
    std::optional<IdentityRecord> find(qint64 id) const;
    // The new identity's id, or none when it is linked already or the write failed.
    std::optional<qint64> add(const QString &account, const QString &provider, const QString &email);
    bool remove(qint64 id);
    bool removeAll(const QString &account);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
