/*
 * Turns a sign-in answer into the next step for the user: home shell, authenticator screen or
 * message. handleSignInResult tests the answer's fields in a fixed order, and the first match
 * wins. With a token it goes on to completeSignIn, which stores the session before it opens the
 * home shell. Both work on their own copies of the context and answer, and both look again whether
 * the asking screen is still shown before they change what the user sees.
 */
#include "account/sign_in/sign_in_outcome.h"

#include <optional>

#include "account/sign_in/account_texts.h"
#include "account/second_factor/authenticator_challenge_screen.h"
#include "account/second_factor/authenticator_outcome.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "account/sign_in/sign_in_error_text.h"
#include "foundation/net/api_error.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Only the JSON value true counts; a missing key, 1 or "true" gives false.
bool isTrue(const QJsonObject &answer, const QString &key)
{
    return answer.value(key) == QJsonValue(true);
}

QString textOrEmpty(const QJsonObject &answer, const QString &key)
{
    return jsonTextForm(answer.value(key)).value_or(QString());
}

} // namespace

QCoro::Task<> handleSignInResult(SignInContext context, QJsonObject answer, QString email)
{
    // Tested before anything is stored, so an answer that arrives after the screen has gone leaves
    // no session behind.
    if (!isScreenShown(context.screen))
        co_return;
    // The presence of the key is enough here; its type is checked in completeSignIn.
    if (answer.contains(u"access_token"_s)) {
        co_await completeSignIn(context, answer, email);
        co_return;
    }
    Navigator *navigator = Navigator::current();
    if (isTrue(answer, u"totp_setup_required"_s)) {
        if (navigator)
            navigator->push(new AuthenticatorSetupScreen(context.services, email, textOrEmpty(answer, u"otpauth_uri"_s),
                                                         textOrEmpty(answer, u"setup_token"_s), context.rememberMe));
        co_return;
    }
    if (isTrue(answer, u"totp_required"_s)) {
        if (navigator)
            navigator->push(new AuthenticatorChallengeScreen(context.services, email,
                                                             textOrEmpty(answer, u"challenge_token"_s),
                                                             context.rememberMe));
        co_return;
    }
    const AppLocalizations &l10n = AppLocalizations::current();
    if (isTrue(answer, u"approval_pending"_s)) {
        Messenger::tellCurrent(accountText::approvalPending(l10n));
        co_return;
    }
    // None of the known fields matched, so the answer is treated as a refusal, with the general
    // login failure as the fallback text.
    Messenger::tellCurrent(signInErrorText(l10n, answer.value(u"detail"_s), accountText::loginFailed(l10n)));
}

QCoro::Task<> completeSignIn(SignInContext context, QJsonObject answer, QString email)
{
    const QJsonValue token = answer.value(u"access_token"_s);
    // Thrown before the session is touched. For a password sign-in the exception travels through
    // the outcome handler to the controller, which shows it as a failed login.
    if (!token.isString())
        throw GeneralFailure(u"FormatException: access_token is not a text"_s);
    const QJsonValue publicKey = answer.value(u"public_key"_s);
    const QJsonValue timezone = answer.value(u"timezone"_s);
    const std::optional<QString> supportEmail = jsonTextForm(answer.value(u"support_email"_s));

    SessionSignIn signIn;
    signIn.token = token.toString();
    signIn.email = email;
    signIn.isAdmin = isTrue(answer, u"is_admin"_s);
    signIn.isSubadmin = isTrue(answer, u"is_subadmin"_s);
    signIn.name = jsonTextForm(answer.value(u"name"_s));
    signIn.publicKey = publicKey.isString() ? std::optional(publicKey.toString()) : std::nullopt;
    signIn.rememberMe = context.rememberMe;
    signIn.supportEmail = supportEmail;
    // A missing, non-text or empty zone becomes "UTC", so the session gets a non-empty zone.
    signIn.timezone = timezone.isString() && !timezone.toString().isEmpty() ? timezone.toString() : u"UTC"_s;
    signIn.expiry = readIntField(answer.value(u"public_key_expiry"_s));
    signIn.vipLevel = answer.value(u"is_vip"_s);

    AppServices &services = context.services;
    co_await services.session.signInSession(std::move(signIn));

    // The screen may have gone during the wait. The session stays stored then; just the opening of
    // the home shell is skipped.
    if (!isScreenShown(context.screen))
        co_return;
    openHomeShell(services, isTrue(answer, u"show_first_login_tips"_s), supportEmail);
}

} // namespace vantorel
