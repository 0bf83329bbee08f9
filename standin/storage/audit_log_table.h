#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class Database;

// One audit entry of an account: what happened, when, from where and its details.
struct AuditEntry
{
    qint64 id = 0;
    QString userEmail;
    QString action;       // "auth.login", "coin.added", ...
    qint64 createdAt = 0; // epoch seconds; 0 when appended: now
    QString ipAddress;
    QString userAgent;
    QJsonObject details;
};

struct AuditPage
{
    std::vector<AuditEntry> entries; // newest first
    qint64 total = 0;
};

// The audit log. Details never keep a key that names a password, code, token, secret or
// installation id, whoever writes the entry.
class AuditLogTable final
{
public:
    explicit AuditLogTable(const Database &database);

    bool createSchema() const;

    bool append(const AuditEntry &entry) const;
    // Entries page by page (from 1), newest first; none on a failure.
    std::optional<AuditPage> pageOf(const QString &email, int page, int pageSize) const;
    // Every account's entries, newest first; a search matches part of the e-mail, action, address
    // or details text in any letter case.
    std::optional<AuditPage> search(const QString &text, int page, int pageSize) const;

    // The details without the keys that may hold a secret, at any depth.
    static QJsonObject withoutSecrets(const QJsonObject &details);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
