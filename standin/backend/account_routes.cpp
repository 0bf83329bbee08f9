/*
 * Serves the password change and the account deletion for a signed-in user. Both routes
 * authenticate first, then check the body, and leave password hashing to the thread pool; a
 * continuation turns the pool's result into the answer. Deletion can instead be confirmed by a
 * one-time grant, which needs no hashing and is answered at once.
 */
#include "backend/account_routes.h"

#include <QtConcurrent/QtConcurrentRun>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/reauth_grants.h"
#include "http/route_table.h"
#include "storage/database.h"
#include "storage/identity_table.h"
#include "storage/session_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The rule "/register" applies to a new password.
constexpr int kMinimumPasswordLength = 8;

// Shared by both routes, and also the answer for an account that has no password, so the reply
// does not tell the two cases apart.
HttpResponse wrongPassword()
{
    return HttpResponse::error(400, u"incorrect_password"_s, u"Incorrect password"_s);
}

// What the thread pool found for a password change: whether the current password matched and,
// when the change is to be made, the new password's hash.
struct PasswordChange
{
    // Stays false when the account has no stored hash or the current password came in empty.
    bool currentMatches = false;
    // Empty when the current password did not match or the new one breaks a rule.
    std::optional<PasswordHash> replacement;
};

// Turns the pool's findings into the answer and stores the new hash. The wrong password is
// answered first, so the other refusals are seen only by someone who knows the current one. With
// "abcdefgh" as the current password, "abc" gives 422 and "abcdefgh" again gives 400.
HttpResponse changePassword(const BackendContext &context, const QString &email, const QString &current,
                            const QString &next, const PasswordChange &change, const AuditOrigin &origin)
{
    // An account without a password has nothing to confirm the change with.
    if (!change.currentMatches)
        return wrongPassword();
    if (next.size() < kMinimumPasswordLength)
        return HttpResponse::error(422, u"validation_failed"_s, u"Password must be at least 8 characters"_s,
                                   QJsonObject{{u"field"_s, u"new_password"_s}});
    if (next == current)
        return HttpResponse::error(400, u"password_used_recently"_s,
                                   u"Password was used recently. Choose a different password."_s);
    // The checks above mirror `acceptable` in the route, so a hash is expected here; testing it
    // first keeps the dereference valid.
    if (!change.replacement || !context.users.setPassword(email, *change.replacement))
        return HttpResponse::detail(500, u"The password could not be stored"_s);
    // Recorded only once the new hash is stored.
    recordAudit(context.audit, origin, email, u"password.changed"_s);
    const QString message = u"Password updated successfully"_s;
    return HttpResponse::json(200, QJsonObject{
        {u"message_info"_s, QJsonObject{{u"code"_s, u"password_updated"_s}, {u"message"_s, message},
                                        {u"params"_s, QJsonObject{}}}},
        {u"message"_s, message},
    });
}

// The user, its sessions and its identities, together.
HttpResponse deleteAccount(const BackendContext &context, IdentityTable &identities, const QString &email)
{
    // The chain stops at the first removal that fails, and its result is what the transaction is
    // given to decide on.
    const bool removed = context.database.transaction([&] {
        return identities.removeAll(email) && context.sessions.removeAllOf(email) && context.users.remove(email);
    });
    if (!removed)
        return HttpResponse::detail(500, u"The account could not be deleted"_s);
    return HttpResponse::json(200, QJsonObject{{u"message"_s, u"Account deleted"_s}});
}
} // namespace

// The handlers copy `context` and share ownership of `grants`, but the deletion route holds
// `identities` by reference, so that table has to outlive the routes.
void registerAccountRoutes(RouteTable &routes, const BackendContext &context, IdentityTable &identities,
                           const std::shared_ptr<ReauthGrants> &grants)
{
    routes.add("POST", u"/change-password"_s, [context](const HttpRequest &request) -> HttpReply {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"current_password"_s).isString()
            || !body.value(u"new_password"_s).isString())
            return HttpResponse::error(422, u"validation_failed"_s, u"Field required"_s);
        const QString current = body.value(u"current_password"_s).toString();
        const QString next = body.value(u"new_password"_s).toString();
        const std::optional<PasswordHash> stored = context.users.passwordOf(session->email);
        // The same two rules as in changePassword, worked out early to decide whether a new hash
        // is worth making. Change both places together, or a permitted password arrives there
        // without its hash and is answered with 500.
        const bool acceptable = next.size() >= kMinimumPasswordLength && next != current;
        // Both hashes in one trip to the pool; the new one only when it will be stored.
        QFuture<PasswordChange> work = QtConcurrent::run([stored, current, next, acceptable] {
            // Runs on a pool thread, so it works on captured copies and touches neither the
            // request nor the tables.
            PasswordChange change;
            change.currentMatches = stored && !current.isEmpty() && stored->matches(current);
            if (change.currentMatches && acceptable)
                change.replacement = PasswordHash::make(next);
            return change;
        });
        // The email and the audit origin are taken from the request now, as the continuation runs
        // after this handler has returned.
        return HttpReply::after(work, [context, email = session->email, current, next,
                                       origin = auditOriginOf(request)](const PasswordChange &change) {
            return changePassword(context, email, current, next, change, origin);
        });
    });

    routes.add("DELETE", u"/account"_s, [context, &identities, grants](const HttpRequest &request) -> HttpReply {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::error(422, u"validation_failed"_s, u"Field required"_s);
        const QJsonValue reauth = body.value(u"reauth_token"_s);
        // A text token decides the matter alone: if it is refused, a password in the same body is
        // not tried.
        if (reauth.isString()) {
            // The grant is spent before the deletion, for this session's email; a failed deletion
            // does not hand it back here.
            if (!grants->spend(reauth.toString(), session->email))
                return HttpResponse::error(403, u"reauthentication_required"_s,
                                           u"Confirm with your sign-in provider to delete this account."_s);
            return deleteAccount(context, identities, session->email);
        }
        // A missing or non-text password becomes an empty one and is refused below without a trip
        // to the pool.
        const QString password = body.value(u"password"_s).toString();
        const std::optional<PasswordHash> stored = context.users.passwordOf(session->email);
        if (!stored || password.isEmpty())
            return wrongPassword();
        // Copied so that the continuation can look the session up again without the request.
        const QString token = request.bearerToken();
        return HttpReply::after(stored->matchesInPool(password), [context, &identities, token](bool matches) {
            // The session may have ended while the password was checked.
            const std::optional<SessionRecord> still = context.sessions.findActive(token);
            if (!still)
                return notAuthenticated();
            if (!matches)
                return wrongPassword();
            // Uses the email of the session just looked up, not the one from before the check.
            return deleteAccount(context, identities, still->email);
        });
    });
}

} // namespace vantorel::standin
