/*
 * Turns loosely typed profile JSON into session values and tidies the name a user typed. Missing
 * members are filled from the caller's fallbacks or from the session, so a partial answer still
 * yields a complete SessionProfile. The session is read here but not written; storing the result
 * is up to the caller.
 */
#include "account/profile/profile_values.h"

#include <QRegularExpression>

#include "foundation/session/session_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Presence decides, not type: a key holding null or "true" gives false, and just an absent key
// keeps current.
bool flagOrCurrent(const QJsonObject &answer, const QString &key, bool current)
{
    return answer.contains(key) ? answer.value(key) == QJsonValue(true) : current;
}
} // namespace

QString normalizeProfileName(const QString &name)
{
    // Unicode white space, such as the no-break space, counts as a blank too.
    static const QRegularExpression blanks(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    // Trimming comes first, so no blank is left at either end: "  Ana \t Lee " becomes "Ana Lee",
    // and a name of white space alone becomes empty.
    return name.trimmed().replace(blanks, u" "_s);
}

QString profileValueText(const QJsonObject &profile, const QString &key, const QString &fallback)
{
    return jsonTextForm(profile.value(key)).value_or(fallback);
}

bool profileFlag(const QJsonObject &profile, const QString &key)
{
    return profile.value(key) == QJsonValue(true);
}

SessionProfile sessionProfileFromAnswer(const QJsonObject &answer, const SessionStore &session,
                                        const QString &fallbackEmail, const QString &fallbackTimezone)
{
    SessionProfile profile;
    profile.email = profileValueText(answer, u"email"_s, fallbackEmail);
    profile.name = jsonTextForm(answer.value(u"name"_s));
    profile.isAdmin = flagOrCurrent(answer, u"is_admin"_s, session.isAdmin());
    profile.isSubadmin = flagOrCurrent(answer, u"is_subadmin"_s, session.isSubadmin());
    profile.isActive = flagOrCurrent(answer, u"is_active"_s, session.isActive());
    profile.timezone = profileValueText(answer, u"timezone"_s, fallbackTimezone);
    return profile;
}

} // namespace vantorel
