#include "backend/account_routes.h"

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/reauth_grants.h"
#include "http/route_table.h"
#include "storage/identity_table.h"
#include "storage/session_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The rule "/register" applies to a new password.
constexpr int kMinimumPasswordLength = 8;

HttpResponse wrongPassword()
{
    return HttpResponse::error(400, u"incorrect_password"_s, u"Incorrect password"_s);
}

bool passwordMatches(const UserTable &users, const QString &email, const QString &password)
{
    const std::optional<PasswordHash> stored = users.passwordOf(email);
    return stored && !password.isEmpty() && stored->matches(password);
}
} // namespace

void registerAccountRoutes(RouteTable &routes, const BackendContext &context, IdentityTable &identities,
                           const std::shared_ptr<ReauthGrants> &grants)
{
    routes.add("POST", u"/change-password"_s, [context](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"current_password"_s).isString()
            || !body.value(u"new_password"_s).isString())
            return HttpResponse::error(422, u"validation_failed"_s, u"Field required"_s);
        const QString current = body.value(u"current_password"_s).toString();
        const QString next = body.value(u"new_password"_s).toString();
        // An account without a password has nothing to confirm the change with.
        if (!passwordMatches(context.users, session->email, current))
            return wrongPassword();
        if (next.size() < kMinimumPasswordLength)
            return HttpResponse::error(422, u"validation_failed"_s, u"Password must be at least 8 characters"_s,
                                       QJsonObject{{u"field"_s, u"new_password"_s}});
        if (next == current)
            return HttpResponse::error(400, u"password_used_recently"_s,
                                       u"Password was used recently. Choose a different password."_s);
        if (!context.users.setPassword(session->email, PasswordHash::make(next)))
            return HttpResponse::detail(500, u"The password could not be stored"_s);
        const QString message = u"Password updated successfully"_s;
        return HttpResponse::json(200, QJsonObject{
            {u"message_info"_s, QJsonObject{{u"code"_s, u"password_updated"_s}, {u"message"_s, message},
                                            {u"params"_s, QJsonObject{}}}},
            {u"message"_s, message},
        });
    });

    routes.add("DELETE", u"/account"_s, [context, &identities, grants](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::error(422, u"validation_failed"_s, u"Field required"_s);
        const QJsonValue reauth = body.value(u"reauth_token"_s);
        if (reauth.isString()) {
            if (!grants->spend(reauth.toString(), session->email))
                return HttpResponse::error(403, u"reauthentication_required"_s,
                                           u"Confirm with your sign-in provider to delete this account."_s);
        } else if (!passwordMatches(context.users, session->email, body.value(u"password"_s).toString())) {
            return wrongPassword();
        }
        const bool removed = identities.removeAll(session->email) && context.sessions.removeAllOf(session->email)
                             && context.users.remove(session->email);
        if (!removed)
            return HttpResponse::detail(500, u"The account could not be deleted"_s);
        return HttpResponse::json(200, QJsonObject{{u"message"_s, u"Account deleted"_s}});
    });
}

} // namespace vantorel::standin
