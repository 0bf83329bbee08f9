#pragma once

#include <QHash>
#include <QString>

namespace vantorel::standin {

// Short-lived proofs that the account's user just confirmed with a linked identity; each is good
// for one sensitive action. Kept in memory only, by the SHA-256 of the token.
class ReauthGrants final
{
public:
    static constexpr qint64 kLifetimeSeconds = 300;

    // A fresh token for the account.
    QString grant(const QString &account);
    // True once for an unexpired token of the account; the token is spent either way.
    bool spend(const QString &token, const QString &account);

private:
    struct Grant
    {
        QString account;
        qint64 expiry = 0;
    };
    QHash<QString, Grant> m_grants;
};

} // namespace vantorel::standin
