/*
 * Picks a name to show from the session's name, falling back to the e-mail's local part. The two
 * functions differ only in how they clean the name: one collapses its whitespace, the other just
 * trims the ends.
 */
#include "dashboard/page/dashboard_greeting.h"

#include "foundation/session/session_values.h"

namespace vantorel {

QString greetingName(const std::optional<QString> &name, const std::optional<QString> &email)
{
    if (const std::optional<QString> tidy = collapseWhitespace(name))
        return *tidy;
    QString local = email.value_or(QString());
    if (const qsizetype at = local.indexOf(u'@'); at >= 0)
        local = local.left(at);
    local = local.trimmed();
    if (!local.isEmpty())
        local[0] = local.at(0).toUpper();
    return local;
}

QString displayNameOf(const std::optional<QString> &name, const std::optional<QString> &email)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    QString local = email.value_or(QString());
    // Without an "@" the whole text is kept; one in first place leaves nothing, so the result is
    // empty.
    if (const qsizetype at = local.indexOf(u'@'); at >= 0)
        local = local.left(at);
    local = local.trimmed();
    if (!local.isEmpty())
        local[0] = local.at(0).toUpper();
    return local;
}

} // namespace vantorel
