/*
 * Builds per-user preference keys from a normalised e-mail: key "theme" with " ABC " gives
 * "theme_abc", while a blank one leaves "theme".
 */
#include "foundation/session/scoped_preference_key.h"

namespace vantorel {

QString preferenceUserScope(const QString &email)
{
    return email.trimmed().toLower();
}

QString scopedPreferenceKey(const QString &key, const QString &email)
{
    const QString scope = preferenceUserScope(email);
    if (scope.isEmpty())
        return key;
    return key + u'_' + scope;
}

} // namespace vantorel
