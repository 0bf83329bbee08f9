/*
 * Answers a provider's authorization address without showing a form: one GET route looks up the
 * pending request by its state parameter and sends the browser straight back to that request's
 * redirect address. The redirect carries a hand-off code on success, or an error code after the
 * pending request has been dropped. A plain 400 or 500 page is shown when there is no matching
 * request or no code could be issued. The handler keeps references to the three tables, so they
 * must outlive the route.
 */
#include "web/identity_pages.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "backend/oidc_providers.h"
#include "http/route_table.h"
#include "storage/identity_table.h"
#include "storage/oidc_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kDefaultAccount = u"demo@vantorel.local"_s;

HttpResponse page(int status, const QString &text)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<!doctype html><html><head><title>Sign-in</title></head><body><p>"
                    + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    return response;
}

HttpResponse redirectTo(const QString &redirectUri, const QString &key, const QString &value)
{
    QUrl target(redirectUri);
    QUrlQuery query;
    query.addQueryItem(key, value);
    target.setQuery(query);
    const QByteArray location = target.toEncoded();
    HttpResponse response = page(302, u"Returning to Vantorel."_s);
    response.headers.append({"Location", location});
    return response;
}

bool isEmailShape(const QString &value)
{
    // Anchoring makes the whole value count: a@b passes, while a@b@c, "a b@c" and an empty string
    // fail.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(uR"([^@\s]+@[^@\s]+)"_s));
    return shape.match(value).hasMatch();
}

bool isErrorCode(const QString &value)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(u"[a-z][a-z0-9_]{0,63}"_s));
    return shape.match(value).hasMatch();
}
} // namespace

void registerIdentityPages(RouteTable &routes, OidcTable &oidc, const UserTable &users,
                           const IdentityTable &identities)
{
    routes.add("GET", u"/identity/{provider}/authorize"_s, [&oidc, &users, &identities](const HttpRequest &request) {
        const QString provider = request.pathParams.value(u"provider"_s);
        const QString state = request.query.queryItemValue(u"state"_s, QUrl::FullyDecoded);
        const std::optional<OidcRequest> pending = oidc.pending(state);
        // Comes before any redirect, because the redirect address is known only from the pending
        // request. A state begun for another provider is turned away without being dropped.
        if (!findOidcProvider(provider) || !pending || pending->provider != provider)
            return page(400, u"This sign-in request is not valid or has expired."_s);

        const QString error = request.query.queryItemValue(u"error"_s, QUrl::FullyDecoded);
        if (!error.isEmpty()) {
            oidc.drop(state);
            // The optional holds its own request, so redirectUri can still be read after the drop.
            // A malformed code such as "Access Denied" is replaced by access_denied.
            return redirectTo(pending->redirectUri, u"error"_s, isErrorCode(error) ? error : u"access_denied"_s);
        }
        QString email = request.query.queryItemValue(u"email"_s, QUrl::FullyDecoded).trimmed();
        if (pending->purpose != u"login"_s) {
            if (email.isEmpty())
                email = pending->account;
            // Also catches the case where both the query and the pending request's account are
            // empty.
            if (!isEmailShape(email)) {
                oidc.drop(state);
                return redirectTo(pending->redirectUri, u"error"_s, u"oidc_verification_failed"_s);
            }
            const std::optional<QString> handoff = oidc.issueHandoff(state, email);
            if (!handoff)
                return page(500, u"The sign-in could not be completed."_s);
            return redirectTo(pending->redirectUri, u"handoff"_s, *handoff);
        }
        if (email.isEmpty())
            email = kDefaultAccount;
        // The hand-off names the identity; the exchange decides which account, if any, it reaches.
        if (!identities.findIdentity(provider, email) && !users.find(email)) {
            oidc.drop(state);
            return redirectTo(pending->redirectUri, u"error"_s, u"oidc_verification_failed"_s);
        }
        const std::optional<QString> handoff = oidc.issueHandoff(state, email);
        if (!handoff)
            return page(500, u"The sign-in could not be completed."_s);
        return redirectTo(pending->redirectUri, u"handoff"_s, *handoff);
    });
}

} // namespace vantorel::standin
