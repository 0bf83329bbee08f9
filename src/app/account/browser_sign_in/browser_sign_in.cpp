/*
 * Runs the browser half of a sign-in: it asks the backend for an authorization address, has the
 * window open it and reads the callback's query into a result. The PKCE verifier stays in the
 * coroutine while the challenge goes out, and it rejoins the hand-off code at the end for the
 * exchange. An unusable address, a PlatformException from the window and a callback without a code
 * leave as OidcError, while a failure of the start request passes through unchanged.
 */
#include "account/browser_sign_in/browser_sign_in.h"

#include <QUrlQuery>

#include "account/browser_sign_in/browser_sign_in_window.h"
#include "account/browser_sign_in/oidc_error.h"
#include "account/browser_sign_in/pkce.h"
#include "foundation/platform/platform_channel.h"
#include "account/browser_sign_in/browser_sign_in_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const QString BrowserSignIn::kCallbackScheme = u"vantorel"_s;

BrowserSignIn::BrowserSignIn(ApiClient api, BrowserSignInWindow &window)
    : m_api(api)
    , m_window(window)
{
}

QString BrowserSignIn::platformName()
{
#ifdef Q_OS_MACOS
    return u"macos"_s;
#else
    return u"linux"_s;
#endif
}

bool BrowserSignIn::isAuthorizationAddress(const QString &address)
{
    if (!address.startsWith(u"https://"_s))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

BrowserSignInResult BrowserSignIn::readCallback(const QUrl &callback, const QString &verifier)
{
    const QUrlQuery query(callback);
    const QString error = query.queryItemValue(u"error"_s, QUrl::FullyDecoded);
    if (!error.isEmpty())
        throw OidcError(error);
    // A missing item and an empty one both read as an empty string. Percent escapes are resolved,
    // so "a%2Fb" becomes "a/b".
    const QString handoff = query.queryItemValue(u"handoff"_s, QUrl::FullyDecoded);
    if (handoff.isEmpty())
        throw OidcError(OidcError::kRequestInvalid);
    return BrowserSignInResult{handoff, verifier};
}

QCoro::Task<BrowserSignInResult> BrowserSignIn::startBrowserSignIn(QString provider, QString purpose,
                                                                   std::optional<QString> token)
{
    const PkcePair pkce = PkcePair::generate();
    QJsonObject body{{u"platform"_s, platformName()}, {u"code_challenge"_s, pkce.challenge}};
    const QJsonObject answer = co_await browserSignInStart(m_api, provider, std::move(body), purpose, std::move(token));

    const QJsonValue address = answer.value(u"authorization_url"_s);
    // A missing or non-string value becomes an empty text, which the address check then refuses.
    const QString text = address.isString() ? address.toString() : QString();
    if (!isAuthorizationAddress(text))
        throw OidcError(OidcError::kRequestInvalid);

    QUrl callback;
    // Stays empty when the window returned a callback.
    QString failed;
    try {
        const QUrl authorization(text, QUrl::StrictMode);
        callback = co_await m_window.authenticate(authorization, kCallbackScheme);
    } catch (const PlatformException &failure) {
        // The window's own wording is for logs; the user reads a sentence of the catalogue.
        failed = failure.code() == BrowserSignInWindow::kCancelledCode ? OidcError::kCancelled
                                                                        : OidcError::kBrowserUnavailable;
    }
    if (!failed.isEmpty())
        throw OidcError(failed);
    co_return readCallback(callback, pkce.verifier);
}

} // namespace vantorel
