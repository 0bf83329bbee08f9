/*
 * Builds the reply that finishes or continues a sign-in. answerAfterIdentity tests the account's
 * state in a fixed order and answers at the first match: approval pending, inactive, authenticator
 * present, enrolment required. An account that matches none of these goes on to signedInAnswer,
 * which mints the session, records the login and returns the token with the profile. The steps
 * before that return no access token, so the client has to come back with the challenge or setup
 * token.
 */
#include "backend/second_factor_answer.h"

#include <QJsonArray>
#include <QJsonObject>

#include "backend/account_access.h"
#include "backend/account_answers.h"
#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/installation_events.h"
#include "http/http_response.h"
#include "storage/session_table.h"
#include "storage/totp_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// 28800 seconds, so a session is minted for eight hours.
constexpr qint64 kSessionLifetimeSeconds = 8 * 3600;
} // namespace

HttpResponse signedInAnswer(const BackendContext &context, const UserRecord &user, const QStringList &recoveryCodes,
                            const SessionDevice &device)
{
    // Minting comes before the audit and installation records, so a session that could not be
    // stored leaves no successful login behind.
    const std::optional<MintedSession> minted = context.sessions.mint(user.email, kSessionLifetimeSeconds, device);
    if (!minted)
        return HttpResponse::detail(500, u"The session could not be stored"_s);
    QJsonObject answer{
        {u"access_token"_s, minted->token},
        {u"token_type"_s, u"bearer"_s},
        {u"email"_s, user.email},
        {u"name"_s, user.name},
        {u"timezone"_s, user.timezone},
        {u"is_admin"_s, user.isAdmin},
        {u"is_subadmin"_s, user.isSubadmin},
        {u"is_vip"_s, user.vipLevel},
        {u"support_email"_s, u"support@vantorel.local"_s},
        {u"public_key"_s, minted->publicKey},
        {u"public_key_expiry"_s, minted->expiry},
        {u"show_first_login_tips"_s, false},
    };
    // The key is left out when there are no codes, rather than sent as an empty array.
    if (!recoveryCodes.isEmpty())
        answer.insert(u"recovery_codes"_s, QJsonArray::fromStringList(recoveryCodes));
    // The audit entry takes just the model and system name, while the installation event below
    // receives the whole device context.
    QJsonObject details;
    if (!device.deviceModel.isEmpty())
        details.insert(u"device_model"_s, device.deviceModel);
    if (!device.osName.isEmpty())
        details.insert(u"os_name"_s, device.osName);
    recordAudit(context.audit, {device.ipAddress, device.userAgent}, user.email, u"auth.login"_s, details);
    recordInstallationEvent(context.database, user.email, u"LOGIN_SUCCEEDED"_s, device.deviceContext,
                            device.ipAddress);
    return HttpResponse::json(200, answer);
}

HttpResponse answerAfterIdentity(const BackendContext &context, const UserRecord &user, const SessionDevice &device)
{
    // This must come before the plain inactive check: a pending account is inactive too and would
    // otherwise get the 403 instead of a 200 with approval_pending.
    if (!user.isActive && user.approvalPending)
        return HttpResponse::json(200, QJsonObject{{u"approval_pending"_s, true}, {u"email"_s, user.email}});
    if (!user.isActive)
        return accountRefusal(context.access.policy, 403, u"account_inactive"_s,
                              u"User account is inactive. Contact administrator."_s);
    // An existing authenticator takes precedence over required enrolment, so such an account is
    // challenged and not asked to enrol again.
    if (context.totp.hasAuthenticator(user.email)) {
        const std::optional<QString> challenge = context.totp.issueChallenge(user.email);
        if (!challenge)
            return HttpResponse::detail(500, u"The challenge could not be stored"_s);
        return HttpResponse::json(200, QJsonObject{{u"totp_required"_s, true},
                                                   {u"challenge_token"_s, *challenge},
                                                   {u"email"_s, user.email}});
    }
    if (context.totp.requiresEnrolment(user.email)) {
        const std::optional<TotpSetupIssue> setup = context.totp.issueSetup(user.email);
        if (!setup)
            return HttpResponse::detail(500, u"The enrolment could not be stored"_s);
        return HttpResponse::json(200, QJsonObject{{u"totp_setup_required"_s, true},
                                                   {u"otpauth_uri"_s, setup->otpauthUri},
                                                   {u"setup_token"_s, setup->setupToken},
                                                   {u"email"_s, user.email}});
    }
    // No enrolment was confirmed on this path, so there are no recovery codes to hand over.
    return signedInAnswer(context, user, {}, device);
}

} // namespace vantorel::standin
