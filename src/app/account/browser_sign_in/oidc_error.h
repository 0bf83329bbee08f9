#pragma once

#include "foundation/net/api_error.h"

namespace vantorel {

// A browser sign-in failure of the flow itself: a code, no message, empty params. Codes:
// "oidc_cancelled" (the user closed the window), "oidc_request_invalid", or the callback's
// `error` value as it came.
class OidcError final : public ApiError
{
public:
    static const QString kCancelled;       // "oidc_cancelled"
    static const QString kRequestInvalid;  // "oidc_request_invalid"

    explicit OidcError(QString code);

    bool isCancelled() const { return code() == kCancelled; }
};

} // namespace vantorel
