/*
 * Answers a signed-in user's requests to read and change their own profile, its locale and their
 * authenticator. Each handler first turns the request's session into a user record; those that
 * take a body then read its text members, and a failure in either step is refused before anything
 * is stored. Authenticator setup takes two calls: the first checks the password and issues a setup
 * URI, the second confirms it with a code and returns recovery codes. Profile and authenticator
 * changes leave audit entries, while the locale is printed.
 */
#include <QTimeZone>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/bearer_session.h"
#include "console_output.h"
#include "http/route_table.h"
#include "storage/totp_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Counted in QString's UTF-16 units, so a character outside the basic plane, such as many emoji,
// counts as two. The limit is also written out in the refusal text of updateProfile and must
// change with it.
constexpr int kMaxNameLength = 100;

HttpResponse malformed()
{
    return HttpResponse::detail(422, u"The body must be a JSON object with text fields"_s);
}

// The signed-in user of the request, or none.
std::optional<UserRecord> signedInUser(const HttpRequest &request, const BackendContext &context)
{
    const std::optional<SessionRecord> session = authenticate(request, context.sessions);
    if (!session)
        return std::nullopt;
    // A session whose account is not found yields none as well, so callers answer it like a
    // request without a session.
    return context.users.find(session->email);
}

// The text members of the body; false when the body is no object or a member is not text.
bool readTexts(const HttpRequest &request, const QStringList &keys, QHash<QString, QString> &out)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        return false;
    for (const QString &key : keys) {
        // An absent key gives an undefined value, which is no string, so all the keys are
        // required. Texts read before a failure stay in out, which the callers then discard.
        const QJsonValue value = body.value(key);
        if (!value.isString())
            return false;
        out.insert(key, value.toString());
    }
    return true;
}

bool isKnownTimeZone(const QString &id)
{
    return !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id.toUtf8()) && QTimeZone(id.toUtf8()).isValid();
}

HttpResponse updateProfile(const HttpRequest &request, const BackendContext &context)
{
    const std::optional<UserRecord> user = signedInUser(request, context);
    if (!user)
        return notAuthenticated();
    QHash<QString, QString> fields;
    if (!readTexts(request, {u"name"_s, u"timezone"_s}, fields))
        return malformed();
    // simplified also collapses inner runs of white space, so "  Ann   Lee " becomes "Ann Lee" and
    // the length check counts 7.
    const QString name = fields.value(u"name"_s).simplified();
    if (name.isEmpty() || name.size() > kMaxNameLength) {
        return HttpResponse::error(422, u"field_length_invalid"_s,
                                   u"Name must be between 1 and 100 characters."_s,
                                   QJsonObject{{u"field"_s, u"Name"_s}, {u"minimum"_s, 1},
                                               {u"maximum"_s, kMaxNameLength}});
    }
    const QString timezone = fields.value(u"timezone"_s).trimmed();
    if (!isKnownTimeZone(timezone))
        return HttpResponse::error(422, u"invalid_timezone"_s, u"Invalid timezone"_s);
    // Both fields are written in one call after both have passed, so an invalid timezone leaves
    // the name unchanged too.
    if (!context.users.updateProfile(user->email, name, timezone))
        return HttpResponse::detail(500, u"The profile could not be stored"_s);
    const AuditOrigin origin = auditOriginOf(request);
    // user was read before the write and still holds the previous values. Changing both fields
    // gives two audit entries; sending the same values again gives none.
    if (name != user->name)
        recordAudit(context.audit, origin, user->email, u"profile.name_changed"_s,
                    {{u"previous_name"_s, user->name}, {u"name"_s, name}});
    if (timezone != user->timezone)
        recordAudit(context.audit, origin, user->email, u"profile.timezone_changed"_s,
                    {{u"previous_timezone"_s, user->timezone}, {u"timezone"_s, timezone}});
    // Read again so that the answer shows what the storage holds rather than what was asked.
    const std::optional<UserRecord> stored = context.users.find(user->email);
    return stored ? HttpResponse::json(200, stored->profileJson())
                  : HttpResponse::detail(500, u"The profile could not be read"_s);
}

// PUT /profile/locale {"locale"}: the app language of the account, one of the four tags the
// application offers. Printed so tests can read what arrived.
HttpResponse updateProfileLocale(const HttpRequest &request, const BackendContext &context)
{
    const std::optional<UserRecord> user = signedInUser(request, context);
    if (!user)
        return notAuthenticated();
    QHash<QString, QString> fields;
    if (!readTexts(request, {u"locale"_s}, fields))
        return malformed();
    const QString locale = fields.value(u"locale"_s);
    // The match is exact, including case and the underscore: "zh_hant" and "zh-Hant" are both
    // refused.
    if (!QStringList{u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s}.contains(locale))
        return HttpResponse::error(422, u"invalid_locale"_s, u"Unsupported locale"_s);
    printErrorLine(u"profile locale: "_s + user->email + u" / "_s + locale);
    return HttpResponse::json(200, QJsonObject{{u"locale"_s, locale}});
}

HttpResponse incorrectPassword()
{
    return HttpResponse::error(400, u"incorrect_password"_s, u"Incorrect password"_s);
}

// The password check runs in a pool and the reply is completed afterwards, so the continuation
// keeps its own copies of the email, the audit origin and the context instead of referring to the
// request.
HttpReply startAuthenticatorSetup(const HttpRequest &request, const BackendContext &context)
{
    const std::optional<UserRecord> user = signedInUser(request, context);
    if (!user)
        return notAuthenticated();
    QHash<QString, QString> fields;
    if (!readTexts(request, {u"password"_s}, fields))
        return malformed();
    const std::optional<PasswordHash> password = context.users.passwordOf(user->email);
    // An account without a stored password gets the same answer as a wrong password, so the reply
    // does not tell the two apart.
    if (!password)
        return incorrectPassword();
    // Passwords are compared as sent, never trimmed.
    return HttpReply::after(password->matchesInPool(fields.value(u"password"_s)),
                            [context, email = user->email, origin = auditOriginOf(request)](bool matches) {
                                if (!matches)
                                    return incorrectPassword();
                                // The setup is issued after the password has matched, so a wrong
                                // password starts no setup and leaves no audit entry here.
                                const std::optional<QString> uri = context.totp.issueProfileSetup(email);
                                if (!uri)
                                    return HttpResponse::detail(500, u"The authenticator setup could not be stored"_s);
                                recordAudit(context.audit, origin, email, u"authenticator.reconfiguration_started"_s);
                                return HttpResponse::json(200, QJsonObject{{u"otpauth_uri"_s, *uri}});
                            });
}

HttpResponse confirmAuthenticatorSetup(const HttpRequest &request, const BackendContext &context)
{
    const std::optional<UserRecord> user = signedInUser(request, context);
    if (!user)
        return notAuthenticated();
    QHash<QString, QString> fields;
    if (!readTexts(request, {u"code"_s}, fields))
        return malformed();
    TotpRefusal refusal;
    // Asked before the confirmation, which can change the answer: asked afterwards, a first setup
    // could be recorded as a reconfiguration.
    const bool replacing = context.totp.hasAuthenticator(user->email);
    const std::optional<QStringList> codes = context.totp.confirmProfileSetup(user->email, fields.value(u"code"_s),
                                                                              refusal);
    // The failed call fills refusal with the code and message to send. "internal_error" is
    // answered with 500, the other codes with 400.
    if (!codes)
        return HttpResponse::error(refusal.code == u"internal_error"_s ? 500 : 400, refusal.code, refusal.message);
    recordAudit(context.audit, auditOriginOf(request), user->email,
                replacing ? u"authenticator.reconfigured"_s : u"authenticator.enabled"_s);
    return HttpResponse::json(200, QJsonObject{{u"message"_s, u"Authenticator enabled"_s},
                                               {u"recovery_codes"_s, QJsonArray::fromStringList(*codes)}});
}
} // namespace

void registerProfileRoutes(RouteTable &routes, const BackendContext &context)
{
    routes.add("GET", u"/profile"_s, [context](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, context);
        if (!user)
            return notAuthenticated();
        return HttpResponse::json(200, user->profileJson());
    });
    routes.add("PUT", u"/profile"_s, [context](const HttpRequest &request) { return updateProfile(request, context); });
    routes.add("PUT", u"/profile/locale"_s,
               [context](const HttpRequest &request) { return updateProfileLocale(request, context); });
    routes.add("POST", u"/profile/totp/setup"_s,
               [context](const HttpRequest &request) { return startAuthenticatorSetup(request, context); });
    routes.add("POST", u"/profile/totp/confirm"_s,
               [context](const HttpRequest &request) { return confirmAuthenticatorSetup(request, context); });
}

} // namespace vantorel::standin
