/*
 * Picks the support address to show: the session's once trimmed, or the build's when that is
 * missing or only blanks.
 */
#include "settings/contact_support_email.h"

#include "build_config.h"
#include "foundation/session/session_store.h"

namespace vantorel {

QString builtInSupportEmail()
{
    return QString::fromUtf16(build::kSupportEmail).trimmed();
}

QString supportEmailOf(const SessionStore &session)
{
    const QString own = session.supportEmail().value_or(QString()).trimmed();
    return own.isEmpty() ? builtInSupportEmail() : own;
}

} // namespace vantorel
