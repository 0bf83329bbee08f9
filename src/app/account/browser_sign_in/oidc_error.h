#pragma once

#include <exception>

#include "foundation/net/api_error.h"

namespace vantorel {

class AppLocalizations;

// A browser sign-in failure of the flow itself: a code, no message, empty params. Codes:
// "oidc_cancelled" (the user closed the window), "oidc_request_invalid",
// "oidc_browser_unavailable" (the sign-in window failed), or the callback's `error` value as it
// came.
class OidcError final : public ApiError
{
public:
    static const QString kCancelled;          // "oidc_cancelled"
    static const QString kRequestInvalid;     // "oidc_request_invalid"
    static const QString kBrowserUnavailable; // "oidc_browser_unavailable"

    explicit OidcError(QString code);

    bool isCancelled() const { return code() == kCancelled; }
};

// The text of a failed browser sign-in started with the provider the user picked: a refusal
// whose text names a provider names that one when the answer gave none.
QString oidcFailureText(const AppLocalizations &l10n, const std::exception_ptr &failure, const QString &provider);

} // namespace vantorel
