#include "backend/reauth_grants.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace vantorel::standin {
namespace {
QString hashOf(const QString &value)
{
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

QString ReauthGrants::grant(const QString &account)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_grants.removeIf([now](const auto &entry) { return entry.value().expiry <= now; });
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString token =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_grants.insert(hashOf(token), Grant{account, now + kLifetimeSeconds});
    return token;
}

bool ReauthGrants::spend(const QString &token, const QString &account)
{
    if (token.isEmpty())
        return false;
    const auto found = m_grants.constFind(hashOf(token));
    if (found == m_grants.cend())
        return false;
    const Grant grant = *found;
    m_grants.erase(found);
    return grant.account == account && grant.expiry > QDateTime::currentSecsSinceEpoch();
}

} // namespace vantorel::standin
