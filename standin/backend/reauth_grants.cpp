/*
 * Issues random tokens bound to an account for 300 seconds and accepts each one once.
 */
#include "backend/reauth_grants.h"

#include <QDateTime>

#include "storage/token_crypto.h"

namespace vantorel::standin {

QString ReauthGrants::grant(const QString &account)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Expired grants are cleared on each new one, so unspent tokens do not pile up.
    m_grants.removeIf([now](const auto &entry) { return entry.value().expiry <= now; });
    const QString token = randomToken();
    m_grants.insert(tokenHash(token), Grant{account, now + kLifetimeSeconds});
    return token;
}

bool ReauthGrants::spend(const QString &token, const QString &account)
{
    if (token.isEmpty())
        return false;
    const auto found = m_grants.constFind(tokenHash(token));
    if (found == m_grants.cend())
        return false;
    // Copied out first, because erasing the entry invalidates found.
    const Grant grant = *found;
    m_grants.erase(found);
    return grant.account == account && grant.expiry > QDateTime::currentSecsSinceEpoch();
}

} // namespace vantorel::standin
