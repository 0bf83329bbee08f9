/*
 * Turns the identities JSON into typed values and the choices based on them: which providers to
 * list, which identity belongs to a provider, and how a deletion is confirmed. providersShown,
 * identityOf and decideDeletionMode all parse through linkedIdentities, so they share its skipping
 * rules and the backend's order.
 */
#include "account/profile/identities_answer.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Null or missing gives an empty text; other non-strings go through QVariant, so the number 7
// becomes "7".
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return {};
    return value.toVariant().toString();
}
} // namespace

QList<LinkedIdentity> linkedIdentities(const QJsonObject &answer)
{
    QList<LinkedIdentity> out;
    for (const QJsonValue &entry : answer.value(u"identities"_s).toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject identity = entry.toObject();
        out.append(LinkedIdentity{.id = identity.value(u"id"_s).toInteger(),
                                  .provider = textOf(identity.value(u"provider"_s)),
                                  .email = textOf(identity.value(u"email"_s))});
    }
    return out;
}

QStringList providersShown(const QJsonObject &answer)
{
    QStringList out;
    for (const QJsonValue &entry : answer.value(u"available_providers"_s).toArray())
        out.append(textOf(entry));
    // The check uses a copy taken before linked providers are added: with a offered and b linked
    // twice, the result is a, b, b.
    const QStringList available = out;
    for (const LinkedIdentity &identity : linkedIdentities(answer)) {
        if (!available.contains(identity.provider))
            out.append(identity.provider);
    }
    return out;
}

std::optional<LinkedIdentity> identityOf(const QJsonObject &answer, const QString &provider)
{
    for (const LinkedIdentity &identity : linkedIdentities(answer)) {
        if (identity.provider == provider)
            return identity;
    }
    return std::nullopt;
}

bool lacksPassword(const QJsonObject &answer)
{
    const QJsonValue flag = answer.value(u"has_password"_s);
    return flag.isBool() && !flag.toBool();
}

DeletionMode decideDeletionMode(const std::optional<QJsonObject> &answer)
{
    if (!answer || !lacksPassword(*answer))
        return {};
    // Only the first identity counts: if its provider is empty, later ones are not tried.
    const QList<LinkedIdentity> identities = linkedIdentities(*answer);
    if (identities.isEmpty() || identities.first().provider.isEmpty())
        return {};
    return DeletionMode{identities.first().provider};
}

} // namespace vantorel
