/*
 * Serves the client's side of a sign-in through an identity provider. The client lists the
 * providers, starts a sign-in with a code challenge and receives an address to open, then trades
 * the resulting handoff code and its verifier for an identity. The OIDC table in the shared
 * context links the start and exchange steps. An identity gets through only if it is already
 * linked to an existing account that is not an administrator's; no account or link is created
 * here.
 */
#include <QJsonArray>
#include <QRegularExpression>

#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/oidc_providers.h"
#include "backend/second_factor_answer.h"
#include "backend/session_device.h"
#include "http/route_table.h"
#include "storage/identity_table.h"
#include "storage/oidc_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// One answer covers a body that is no JSON object, an unlisted platform and a badly shaped
// challenge, so the client cannot tell which of them it was.
HttpResponse invalidRequest()
{
    return HttpResponse::error(400, u"oidc_request_invalid"_s, u"Invalid sign-in request. Please try again."_s);
}

HttpResponse unverified()
{
    return HttpResponse::error(400, u"oidc_verification_failed"_s, u"The sign-in could not be verified."_s);
}

bool isS256Challenge(const QString &value)
{
    // A SHA-256 digest has 32 bytes, which unpadded base64url writes as 43 characters. Anchoring
    // makes the whole value match; without it a longer text containing such a run would pass.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]{43}"_s));
    return shape.match(value).hasMatch();
}
} // namespace

void registerOidcRoutes(RouteTable &routes, const BackendContext &context)
{
    routes.add("GET", u"/auth/oidc/providers"_s, [](const HttpRequest &) {
        QJsonArray codes;
        QJsonObject names;
        for (const OidcProvider &provider : kOidcProviders) {
            // The codes go out as an array as well, because a JSON object does not keep the order
            // of the provider table.
            codes.append(QString::fromUtf16(provider.code));
            names.insert(QString::fromUtf16(provider.code), QString::fromUtf16(provider.displayName));
        }
        return HttpResponse::json(200, QJsonObject{{u"providers"_s, codes}, {u"display_names"_s, names}});
    });

    // The context is captured by copy because the handler runs after this function has returned.
    routes.add("POST", u"/auth/oidc/{provider}/start"_s, [context](const HttpRequest &request) {
        const QString provider = request.pathParams.value(u"provider"_s);
        // Checked before the body, so an unknown provider gets 404 whatever was sent. It also
        // means that only codes from the table reach the address built below.
        if (!findOidcProvider(provider))
            return HttpResponse::error(404, u"oidc_provider_unavailable"_s, u"This sign-in provider is not available."_s);
        QJsonObject body;
        if (!request.jsonObject(body))
            return invalidRequest();
        // A missing member or one of another type reads as an empty string, which fails the checks
        // that follow.
        const QString platform = body.value(u"platform"_s).toString();
        const QString challenge = body.value(u"code_challenge"_s).toString();
        if ((platform != u"macos"_s && platform != u"linux"_s) || !isS256Challenge(challenge))
            return invalidRequest();
        // The redirect address is the fixed constant and never comes from the request, so a client
        // cannot choose where the browser is sent.
        const std::optional<QString> state = context.oidc.start(provider, challenge, kOidcRedirectUri);
        // Without an identity origin the address would lack its scheme and host, so this is
        // answered as a server failure too.
        if (!state || context.oidc.identityOrigin().isEmpty())
            return HttpResponse::detail(500, u"The sign-in request could not be stored"_s);
        const QString address = context.oidc.identityOrigin() + u"/identity/"_s + provider
                                + u"/authorize?state="_s + *state;
        return HttpResponse::json(200, QJsonObject{{u"authorization_url"_s, address}});
    });

    routes.add("POST", u"/auth/oidc/exchange"_s, [context](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return invalidRequest();
        // Filled in by the exchange when it yields no identity; its code and message are passed on
        // to the client.
        OidcRefusal refusal;
        const std::optional<OidcIdentity> identity = context.oidc.exchange(
            body.value(u"handoff_code"_s).toString(), body.value(u"code_verifier"_s).toString(), refusal);
        if (!identity)
            return HttpResponse::error(400, refusal.code, refusal.message);
        // A linked identity reaches its account; an unlinked one only the account of the same address.
        const std::optional<IdentityRecord> linked = context.identities.findIdentity(identity->provider, identity->email);
        const std::optional<UserRecord> user = context.users.find(linked ? linked->account : identity->email);
        if (!user)
            return unverified();
        const QJsonObject params{{u"provider"_s, identity->provider}};
        // This comes before the link check, so an administrator is refused with 403 whether or not
        // the identity is linked.
        if (user->isAdmin)
            return HttpResponse::error(403, u"oidc_admin_password_only"_s,
                                       u"Administrator accounts sign in with email and password only."_s, params);
        // That the provider knows the address does not prove the account is this user's: the
        // account's owner links the identity first, signed in the usual way.
        if (!linked)
            return HttpResponse::error(409, u"oidc_account_exists_link_required"_s,
                                       u"An account with this email already exists. Sign in with your password "
                                       u"and connect this provider from your profile."_s,
                                       params);
        // Only a linked, non-administrator account gets here; the answer also takes the device
        // described by the request.
        return answerAfterIdentity(context, *user, sessionDeviceOf(request));
    });
}

} // namespace vantorel::standin
