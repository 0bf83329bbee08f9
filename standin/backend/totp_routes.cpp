/*
 * Serves the two POST steps that end a sign-in with an authenticator code: confirming a new setup
 * and answering a challenge. Each handler reads its text fields and passes them to context.totp,
 * which returns a pass or fills in a refusal. A pass is turned into the signed-in answer by way of
 * the user table; a refusal goes back as a 400 with its own code and message.
 */
#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/second_factor_answer.h"
#include "backend/session_device.h"
#include "http/route_table.h"
#include "storage/totp_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
HttpResponse refused(const TotpRefusal &refusal)
{
    return HttpResponse::error(400, refusal.code, refusal.message);
}

HttpResponse malformed()
{
    return HttpResponse::detail(422, u"The body must be a JSON object with text fields"_s);
}

// The fields of a second-factor step; false when one is missing or not text.
bool readTexts(const HttpRequest &request, const QStringList &keys, QHash<QString, QString> &out)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        return false;
    // Fields read before a bad one stay in `out`, so it is complete only when the result is true.
    for (const QString &key : keys) {
        const QJsonValue value = body.value(key);
        if (!value.isString())
            return false;
        out.insert(key, value.toString());
    }
    return true;
}

HttpResponse finish(const BackendContext &context, const TotpPass &pass, const SessionDevice &device)
{
    // The pass carries an email, not a user, so the record is looked up here; an account that is
    // not found gets a 400 as well.
    const std::optional<UserRecord> user = context.users.find(pass.email);
    if (!user)
        return refused({u"authenticator_request_invalid"_s, u"Invalid or expired authenticator request"_s});
    return signedInAnswer(context, *user, pass.recoveryCodes, device);
}
} // namespace

void registerTotpRoutes(RouteTable &routes, const BackendContext &context)
{
    routes.add("POST", u"/totp/setup/confirm"_s, [context](const HttpRequest &request) {
        QHash<QString, QString> fields;
        if (!readTexts(request, {u"code"_s, u"challenge_token"_s}, fields))
            return malformed();
        TotpRefusal refusal;
        const std::optional<TotpPass> pass =
            context.totp.confirmSetup(fields.value(u"challenge_token"_s), fields.value(u"code"_s), refusal);
        if (!pass)
            return refused(refusal);
        // Written before finish, so the entry is there even when the user lookup then refuses.
        recordAudit(context.audit, auditOriginOf(request), pass->email, u"authenticator.enabled"_s);
        return finish(context, *pass, sessionDeviceOf(request));
    });
    routes.add("POST", u"/totp/verify"_s, [context](const HttpRequest &request) {
        QHash<QString, QString> fields;
        if (!readTexts(request, {u"email"_s, u"code"_s, u"challenge_token"_s}, fields))
            return malformed();
        TotpRefusal refusal;
        const std::optional<TotpPass> pass = context.totp.verifyChallenge(
            fields.value(u"email"_s), fields.value(u"challenge_token"_s), fields.value(u"code"_s), refusal);
        if (pass)
            return finish(context, *pass, sessionDeviceOf(request));
        const QString email = UserTable::normalizeEmail(fields.value(u"email"_s));
        // Only a wrong code for an existing account counts as a failed login. The normalized email
        // serves both the lookup and the entry.
        if (refusal.code == u"authenticator_code_invalid"_s && context.users.find(email))
            recordAudit(context.audit, auditOriginOf(request), email, u"auth.login_failed"_s,
                        {{u"reason"_s, refusal.code}});
        return refused(refusal);
    });
}

} // namespace vantorel::standin
