/*
 * Creates an account without a password, together with the provider identity linked to it, through
 * one POST route. The handler first reads and checks the body, then looks for conflicts in both
 * tables, and only then writes both rows inside one database transaction. The database and both
 * tables are captured by reference, so they must outlive the registered handler.
 */
#include "control/identity_control_routes.h"

#include "backend/oidc_providers.h"
#include "http/route_table.h"
#include "storage/database.h"
#include "storage/identity_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerIdentityControlRoutes(RouteTable &routes, const Database &database, UserTable &users,
                                   IdentityTable &identities)
{
    routes.add("POST", u"/control/identity-accounts"_s, [&database, &users, &identities](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        // The normalized form is used for the lookup, the stored account and the link, so all
        // three agree on one spelling.
        const QString email = UserTable::normalizeEmail(body.value(u"email"_s).toString());
        const QString provider = body.value(u"provider"_s).toString();
        // Unlike the account's e-mail, this one is only trimmed, so its letter case reaches the
        // identity table as sent.
        QString identityEmail = body.value(u"identity_email"_s).toString().trimmed();
        if (identityEmail.isEmpty())
            identityEmail = email;
        // A missing or non-text member reads as an empty string and is refused here.
        if (!email.contains(u'@') || !findOidcProvider(provider))
            return HttpResponse::detail(400, u"email and a known provider are required"_s);
        if (users.find(email))
            return HttpResponse::detail(409, u"the account exists already"_s);
        if (identities.findIdentity(provider, identityEmail))
            return HttpResponse::detail(409, u"the identity is linked already"_s);
        // No account is left behind without the identity it was made for.
        const UserRecord user{.email = email, .name = u"Browser Sign-in Test"_s, .timezone = u"UTC"_s};
        const std::optional<qint64> id = database.transaction([&]() -> std::optional<qint64> {
            // The account goes in first; if that fails, the identity is not attempted.
            if (!users.createWithoutPassword(user))
                return std::nullopt;
            return identities.add(email, provider, identityEmail);
        });
        if (!id)
            return HttpResponse::detail(500, u"the account could not be stored"_s);
        return HttpResponse::json(200, QJsonObject{{u"email"_s, email}, {u"identity_id"_s, *id}});
    });
}

} // namespace vantorel::standin
