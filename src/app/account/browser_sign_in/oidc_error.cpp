#include "account/browser_sign_in/oidc_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const QString OidcError::kCancelled = u"oidc_cancelled"_s;
const QString OidcError::kRequestInvalid = u"oidc_request_invalid"_s;

OidcError::OidcError(QString code)
    : ApiError(std::move(code))
{
}

} // namespace vantorel
