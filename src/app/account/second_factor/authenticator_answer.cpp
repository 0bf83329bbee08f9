/*
 * Interprets the server's answers to a second-factor code and words the failures. The verdict
 * tells the caller whether to go on or to show the refusal text; a request that threw has no
 * answer and takes the failure text instead. Both texts use the application's current language at
 * the time of the call.
 */
#include "account/second_factor/authenticator_answer.h"

#include <QJsonArray>

#include "account/second_factor/authenticator_texts.h"
#include "account/sign_in/sign_in_error_text.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AuthenticatorVerdict authenticatorVerdict(const QJsonObject &answer, bool profileEnrolment)
{
    // The token is tested first, so an answer with both a token and a message is SignedIn, even
    // during a profile enrolment.
    if (answer.contains(u"access_token"_s))
        return AuthenticatorVerdict::SignedIn;
    const QJsonValue message = answer.value(u"message"_s);
    if (profileEnrolment && !message.isUndefined() && !message.isNull())
        return AuthenticatorVerdict::Enrolled;
    return AuthenticatorVerdict::Refused;
}

QStringList recoveryCodesOf(const QJsonObject &answer)
{
    QStringList codes;
    const QJsonValue list = answer.value(u"recovery_codes"_s);
    if (!list.isArray())
        return codes;
    // An entry that is no string is converted, not skipped, so the list keeps its length and
    // order.
    for (const QJsonValue &item : list.toArray())
        codes.append(item.isString() ? item.toString() : item.toVariant().toString());
    return codes;
}

QString verificationFailureText(const std::exception_ptr &failure)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return authenticatorText::verificationFailed(l10n) + words::kPrefixSeparator + localizeApiError(l10n, failure);
}

QString verificationRefusalText(const QJsonObject &answer)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return signInErrorText(l10n, answer.value(u"detail"_s), authenticatorText::verificationFailed(l10n));
}

} // namespace vantorel
