/*
 * Defines the failure codes of the sign-in flow and turns a caught failure into text, adding the
 * picked provider's name where the failure carries none.
 */
#include "account/browser_sign_in/oidc_error.h"

#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const QString OidcError::kCancelled = u"oidc_cancelled"_s;
const QString OidcError::kRequestInvalid = u"oidc_request_invalid"_s;
const QString OidcError::kBrowserUnavailable = u"oidc_browser_unavailable"_s;

OidcError::OidcError(QString code)
    : ApiError(std::move(code))
{
}

QString oidcFailureText(const AppLocalizations &l10n, const std::exception_ptr &failure, const QString &provider)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        const QString key = u"provider"_s;
        // A provider already in the params wins. One that is missing or only spaces is replaced by
        // the caller's, in a copy of the error.
        if (provider.isEmpty() || !error.params().value(key).toString().trimmed().isEmpty())
            return localizeApiError(l10n, error);
        QVariantMap params = error.params();
        params.insert(key, provider);
        return localizeApiError(l10n, ApiError(error.code(), error.message(), params));
    } catch (...) {
    }
    return localizeApiError(l10n, failure);
}

} // namespace vantorel
