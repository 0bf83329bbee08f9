#pragma once

#include <QJsonObject>
#include <QString>

#include "foundation/session/session_store.h"

namespace vantorel {

// The display name as it is sent: trimmed, every run of white space turned into one blank.
QString normalizeProfileName(const QString &name);

// What a "/profile" answer (GET or PUT) brings to the session. The e-mail and zone fall back to
// the given values when the answer has none; the name is none when absent. A role or active flag
// the answer carries counts only when exactly true, and one it leaves out keeps the session's
// current value: a partial answer must not strip an administrator of the role.
SessionProfile sessionProfileFromAnswer(const QJsonObject &answer, const SessionStore &session,
                                        const QString &fallbackEmail, const QString &fallbackTimezone);

// The answer's member as text when it is there, else the fallback.
QString profileValueText(const QJsonObject &profile, const QString &key, const QString &fallback = {});
// The member is exactly true.
bool profileFlag(const QJsonObject &profile, const QString &key);

} // namespace vantorel
