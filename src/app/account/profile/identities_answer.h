#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel {

// Readers of the identities answer ({has_password, available_providers, identities}). A missing or
// non-list member counts as empty; entries of `identities` that are not objects are skipped.

struct LinkedIdentity
{
    qint64 id = 0;
    QString provider;
    QString email;
};

QList<LinkedIdentity> linkedIdentities(const QJsonObject &answer);
// The providers offered, then the provider of each linked identity that is not among them.
QStringList providersShown(const QJsonObject &answer);
// The first identity of the provider.
std::optional<LinkedIdentity> identityOf(const QJsonObject &answer, const QString &provider);
// Only an exact false counts: a missing flag means the account has a password.
bool lacksPassword(const QJsonObject &answer);

// How the account confirms its deletion: with its password, or with the provider it signs in with.
struct DeletionMode
{
    std::optional<QString> provider; // none: password mode

    bool isProviderMode() const { return provider.has_value(); }
};

// Provider mode needs an answer whose has_password is exactly false and a first identity whose
// provider is not empty; anything else (no answer included) is password mode.
DeletionMode decideDeletionMode(const std::optional<QJsonObject> &answer);

} // namespace vantorel
