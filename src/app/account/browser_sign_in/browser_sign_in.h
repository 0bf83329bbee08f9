#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include "foundation/net/api_client.h"

namespace vantorel {

class BrowserSignInWindow;

// What a finished browser sign-in hands to the exchange.
struct BrowserSignInResult
{
    QString handoffCode;
    QString codeVerifier;
};

// A browser sign-in ("login", "link" or "reauth"): the start request with a fresh PKCE challenge,
// the web sign-in window, and the callback read into a hand-off code or an OidcError.
class BrowserSignIn final
{
public:
    static const QString kCallbackScheme; // "vantorel"

    BrowserSignIn(ApiClient api, BrowserSignInWindow &window);

    // "link" and "reauth" need the signed-in user's token. Raises OidcError, or the failure of the
    // start request or of the window.
    QCoro::Task<BrowserSignInResult> startBrowserSignIn(QString provider, QString purpose = QStringLiteral("login"),
                                                        std::optional<QString> token = std::nullopt);

    // An address the window may open: the HTTPS scheme in lower case, then "://".
    static bool isAuthorizationAddress(const QString &address);
    // The callback's query read as the result: `error` wins, then `handoff`; else oidc_request_invalid.
    static BrowserSignInResult readCallback(const QUrl &callback, const QString &verifier);

    // "macos" in a macOS build, "linux" here: the start body's platform.
    static QString platformName();

private:
    ApiClient m_api;
    BrowserSignInWindow &m_window;
};

} // namespace vantorel
