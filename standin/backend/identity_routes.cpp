/*
 * Lets a signed-in account list, link and unlink its external sign-in identities, and confirm
 * itself again through a linked one. Linking and confirming each take two requests: a start route
 * checks the account and answers an authorization address, then a complete route redeems the
 * handoff code and acts on the identity it yields. The two flows are kept apart by the purpose
 * text, "link" or "reauth", which start and complete must pass alike. Handlers authenticate first
 * and take the account from the session, not from the request. A confirmed identity earns a token
 * from a grant store shared with the account routes.
 */
#include "backend/identity_routes.h"

#include <memory>

#include <QJsonArray>
#include <QRegularExpression>

#include "backend/account_routes.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/oidc_providers.h"
#include "backend/reauth_grants.h"
#include "http/route_table.h"
#include "storage/identity_table.h"
#include "storage/oidc_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
HttpResponse refusal(int status, const QString &code, const QString &message, const QString &provider = {})
{
    // The provider parameter is present only when one is given, so refusals without a provider
    // carry an empty params object.
    QJsonObject params;
    if (!provider.isEmpty())
        params.insert(u"provider"_s, provider);
    return HttpResponse::error(status, code, message, params);
}

HttpResponse invalidRequest()
{
    return refusal(400, u"oidc_request_invalid"_s, u"Invalid sign-in request. Please try again."_s);
}

// A SHA-256 digest is 32 bytes, or 256 bits; at 6 bits per base64url character that makes 43
// characters without padding. The anchored pattern therefore refuses a padded value of 44
// characters as well as any "+" or "/".
bool isS256Challenge(const QString &value)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]{43}"_s));
    return shape.match(value).hasMatch();
}

// The start body {platform, code_challenge}, as the sign-in start reads it.
bool readStartBody(const HttpRequest &request, QString &challenge)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        return false;
    // Missing or non-text members read as empty text, which fails the checks below, so they need
    // no test of their own. The platform comparison is case-sensitive. The challenge is written
    // even when the result is false; callers must use it only after true.
    const QString platform = body.value(u"platform"_s).toString();
    challenge = body.value(u"code_challenge"_s).toString();
    return (platform == u"macos"_s || platform == u"linux"_s) && isS256Challenge(challenge);
}

// The purpose and account are handed over together with the challenge, and the complete routes
// pass the same pair to redeem. Without a state or an identity origin no usable address can be
// built, so both cases answer 500.
HttpResponse startFlow(const BackendContext &context, const QString &provider, const QString &challenge,
                       const QString &purpose, const QString &account)
{
    const std::optional<QString> state = context.oidc.start(provider, challenge, kOidcRedirectUri, purpose, account);
    if (!state || context.oidc.identityOrigin().isEmpty())
        return HttpResponse::detail(500, u"The sign-in request could not be stored"_s);
    const QString address = context.oidc.identityOrigin() + u"/identity/"_s + provider + u"/authorize?state="_s + *state;
    return HttpResponse::json(200, QJsonObject{{u"authorization_url"_s, address}});
}

// Empty when either the user or the identity list cannot be read. An account with no linked
// identities is not such a case: it gives an empty "identities" array.
std::optional<QJsonObject> identitiesAnswer(const BackendContext &context, const IdentityTable &identities,
                                            const QString &account)
{
    const std::optional<UserRecord> user = context.users.find(account);
    const std::optional<std::vector<IdentityRecord>> linked = identities.list(account);
    if (!user || !linked)
        return std::nullopt;
    QJsonArray providers;
    for (const OidcProvider &provider : kOidcProviders)
        providers.append(QString::fromUtf16(provider.code));
    QJsonArray list;
    for (const IdentityRecord &identity : *linked)
        list.append(QJsonObject{{u"id"_s, identity.id}, {u"provider"_s, identity.provider}, {u"email"_s, identity.email}});
    return QJsonObject{{u"has_password"_s, user->hasPassword},
                       {u"available_providers"_s, providers},
                       {u"identities"_s, list}};
}

// Reads the tables anew, so the link and unlink routes that end here report the list as it stands
// after their change.
HttpResponse answerFor(const BackendContext &context, const IdentityTable &identities, const QString &account)
{
    const std::optional<QJsonObject> answer = identitiesAnswer(context, identities, account);
    if (!answer)
        return HttpResponse::detail(500, u"The linked accounts could not be read"_s);
    return HttpResponse::json(200, *answer);
}

bool isAdmin(const BackendContext &context, const QString &account)
{
    // An account that is not found counts as no administrator.
    const std::optional<UserRecord> user = context.users.find(account);
    return user && user->isAdmin;
}

HttpResponse adminRefusal()
{
    return refusal(403, u"oidc_admin_password_only"_s, u"Administrator accounts sign in with email and password only."_s);
}

bool hasProvider(const std::vector<IdentityRecord> &linked, const QString &provider)
{
    return std::any_of(linked.cbegin(), linked.cend(),
                       [&provider](const IdentityRecord &identity) { return identity.provider == provider; });
}

// Each handler keeps its own copy of the context but only a reference to the identity table, so
// that table must outlive the routes.
void registerIdentityRoutes(RouteTable &routes, const BackendContext &context, IdentityTable &identities,
                            const std::shared_ptr<ReauthGrants> &grants)
{
    routes.add("GET", u"/users/me/identities"_s, [context, &identities](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        return answerFor(context, identities, session->email);
    });

    routes.add("POST", u"/users/me/identities/{provider}/start"_s, [context, &identities](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        const QString provider = request.pathParams.value(u"provider"_s);
        // Administrators are refused before the provider is looked at, so they get the same 403
        // for known and unknown providers.
        if (isAdmin(context, session->email))
            return adminRefusal();
        if (!findOidcProvider(provider))
            return refusal(404, u"oidc_provider_unavailable"_s, u"This sign-in provider is not available."_s, provider);
        // An unreadable list does not stop the start; the complete route reads the list again and
        // answers 500 if it still fails.
        const std::optional<std::vector<IdentityRecord>> linked = identities.list(session->email);
        if (linked && hasProvider(*linked, provider))
            return refusal(409, u"oidc_provider_already_linked"_s, u"This provider is already connected."_s, provider);
        QString challenge;
        if (!readStartBody(request, challenge))
            return invalidRequest();
        return startFlow(context, provider, challenge, u"link"_s, session->email);
    });

    routes.add("POST", u"/users/me/identities/complete"_s, [context, &identities](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        // Checked again here because the account may have become an administrator since the start.
        // It comes before redeem, so the handoff code is not used for a refused account.
        if (isAdmin(context, session->email))
            return adminRefusal();
        QJsonObject body;
        if (!request.jsonObject(body))
            return invalidRequest();
        OidcRefusal refused;
        const std::optional<OidcIdentity> identity =
            context.oidc.redeem(body.value(u"handoff_code"_s).toString(), body.value(u"code_verifier"_s).toString(),
                                u"link"_s, session->email, refused);
        if (!identity)
            return refusal(400, refused.code, refused.message);
        // An identity belongs to one account at most. Finding it already stored is a conflict
        // either way; the owner only decides which code the client gets.
        if (const std::optional<IdentityRecord> owner = identities.findIdentity(identity->provider, identity->email)) {
            if (owner->account != session->email)
                return refusal(409, u"oidc_identity_linked_elsewhere"_s,
                               u"This identity is already connected to another account."_s, identity->provider);
            return refusal(409, u"oidc_provider_already_linked"_s, u"This provider is already connected."_s,
                           identity->provider);
        }
        // The identity itself is new, but the account may hold another one of the same provider:
        // with a@x linked, redeeming b@x at that provider ends in 409. This keeps one identity per
        // provider and account, also when two flows were started before either was completed.
        const std::optional<std::vector<IdentityRecord>> linked = identities.list(session->email);
        if (!linked)
            return HttpResponse::detail(500, u"The linked accounts could not be read"_s);
        if (hasProvider(*linked, identity->provider))
            return refusal(409, u"oidc_provider_already_linked"_s, u"This provider is already connected."_s,
                           identity->provider);
        if (!identities.add(session->email, identity->provider, identity->email))
            return HttpResponse::detail(500, u"The identity could not be stored"_s);
        return answerFor(context, identities, session->email);
    });

    routes.add("DELETE", u"/users/me/identities/{id}"_s, [context, &identities](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        // Text that is not a whole number, such as "12abc", leaves numeric false and gets the same
        // 404 as an unknown id.
        bool numeric = false;
        const qint64 id = request.pathParams.value(u"id"_s).toLongLong(&numeric);
        const std::optional<IdentityRecord> identity = numeric ? identities.find(id) : std::nullopt;
        // Another account's identity reads as not linked: ids are not a way to probe.
        if (!identity || identity->account != session->email)
            return refusal(404, u"oidc_not_linked"_s, u"This identity is not connected to this account."_s);
        const std::optional<UserRecord> user = context.users.find(session->email);
        const std::optional<std::vector<IdentityRecord>> linked = identities.list(session->email);
        if (!user || !linked)
            return HttpResponse::detail(500, u"The linked accounts could not be read"_s);
        // The identity was found under this account, so a list of one holds just that identity.
        // Without a password, removing it would leave no way to sign in: one linked identity is
        // refused, while two allow removal and leave one. With a password the last one may go.
        if (!user->hasPassword && linked->size() <= 1)
            return refusal(400, u"oidc_unlink_requires_password"_s,
                           u"Set a password before disconnecting your only sign-in method."_s, identity->provider);
        if (!identities.remove(id))
            return HttpResponse::detail(500, u"The identity could not be removed"_s);
        return answerFor(context, identities, session->email);
    });

    routes.add("POST", u"/users/me/reauth/{provider}/start"_s, [context, &identities](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        const QString provider = request.pathParams.value(u"provider"_s);
        const std::optional<std::vector<IdentityRecord>> linked = identities.list(session->email);
        if (!linked)
            return HttpResponse::detail(500, u"The linked accounts could not be read"_s);
        // Only a linked provider can confirm the account. A provider that does not exist is not in
        // the list either, so it gets this same answer.
        if (!hasProvider(*linked, provider))
            return refusal(400, u"oidc_not_linked"_s, u"This provider is not connected to this account."_s, provider);
        QString challenge;
        if (!readStartBody(request, challenge))
            return invalidRequest();
        return startFlow(context, provider, challenge, u"reauth"_s, session->email);
    });

    routes.add("POST", u"/users/me/reauth/complete"_s, [context, &identities, grants](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, context.sessions);
        if (!session)
            return notAuthenticated();
        QJsonObject body;
        if (!request.jsonObject(body))
            return invalidRequest();
        OidcRefusal refused;
        // Redeemed under "reauth", the purpose its start route stored, and for the session's
        // account.
        const std::optional<OidcIdentity> identity =
            context.oidc.redeem(body.value(u"handoff_code"_s).toString(), body.value(u"code_verifier"_s).toString(),
                                u"reauth"_s, session->email, refused);
        if (!identity)
            return refusal(400, refused.code, refused.message);
        // Redeeming proves control of some identity at the provider, not of the linked one. The
        // table must name this account as its owner, so another identity of the same person, or
        // one unlinked since the start, is refused with 403.
        const std::optional<IdentityRecord> owner = identities.findIdentity(identity->provider, identity->email);
        if (!owner || owner->account != session->email)
            return refusal(403, u"oidc_identity_mismatch"_s,
                           u"Confirm with the identity connected to this account."_s, identity->provider);
        // The token is granted for the session's account, and only after the ownership check
        // above.
        return HttpResponse::json(200, QJsonObject{{u"reauth_token"_s, grants->grant(session->email)}});
    });
}
} // namespace

void registerLinkedAccountRoutes(RouteTable &routes, const BackendContext &context, IdentityTable &identities)
{
    // Both registrations must receive this same store, since tokens are granted by the routes here
    // while the account routes hold it too. The reauth handler captures the shared pointer, which
    // keeps the store alive after this function returns.
    const auto grants = std::make_shared<ReauthGrants>();
    registerIdentityRoutes(routes, context, identities, grants);
    registerAccountRoutes(routes, context, identities, grants);
}

} // namespace vantorel::standin
