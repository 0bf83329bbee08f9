/*
 * Keeps the provider list and the running provider, and takes a press from the browser through the
 * exchange to the owner's handler. Both coroutines can outlast the object, so they copy what they
 * need before the first wait and look at a QPointer before they touch members again. The running
 * provider doubles as the lock against a second press: it is set before the first wait and cleared
 * at the end, after success and failure alike.
 */
#include "account/browser_sign_in/browser_sign_in_controller.h"

#include <QPointer>

#include "account/browser_sign_in/browser_sign_in.h"
#include "account/browser_sign_in/browser_sign_in_requests.h"
#include "account/browser_sign_in/browser_sign_in_window.h"
#include "account/browser_sign_in/oidc_error.h"
#include "account/sign_in/account_texts.h"
#include "account/sign_in/device_time_zone.h"
#include "foundation/settings/locale_settings.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {

BrowserSignInController::BrowserSignInController(LocaleSettings &locale, std::shared_ptr<BrowserSignInWindow> window,
                                                 FinishedHandler onSignedIn, TimeZoneSource timeZone, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
    , m_window(std::move(window))
    , m_onSignedIn(std::move(onSignedIn))
    , m_timeZone(timeZone ? std::move(timeZone) : TimeZoneSource(deviceTimeZone))
{
}

std::optional<QString> BrowserSignInController::failureMessage(const AppLocalizations &l10n,
                                                               const std::exception_ptr &failure,
                                                               const QString &provider)
{
    // An exception_ptr reveals its type only by being thrown again, so the failure must not be
    // null. Anything other than an OidcError lands in the empty handler and gets the prefixed text
    // below it.
    try {
        std::rethrow_exception(failure);
    } catch (const OidcError &error) {
        if (error.isCancelled())
            return std::nullopt;
        return oidcFailureText(l10n, failure, provider);
    } catch (...) {
    }
    return accountText::loginFailed(l10n) + words::kPrefixSeparator + oidcFailureText(l10n, failure, provider);
}

QCoro::Task<> BrowserSignInController::loadSignInProviders()
{
    QPointer self(this);
    const ApiClient api = m_api;
    QStringList providers;
    bool loaded = false;
    try {
        providers = co_await fetchSignInProviders(api);
        loaded = true;
    } catch (...) {
        // No buttons and no retry: password sign-in still works.
    }
    // A successful answer with no providers still replaces the list and is announced; only a
    // failed request leaves the members untouched.
    if (!self || !loaded)
        co_return;
    m_providers = providers;
    Q_EMIT changed();
}

QCoro::Task<> BrowserSignInController::signInWithProvider(QString provider)
{
    if (m_running)
        co_return;
    QPointer self(this);
    const QString localeTag = m_locale.currentLocaleTag();
    // The flow keeps what it needs in its own frame, so it ends safely if the buttons go first.
    const ApiClient api = m_api;
    const std::shared_ptr<BrowserSignInWindow> window = m_window;
    const FinishedHandler onSignedIn = m_onSignedIn;
    const TimeZoneSource timeZone = m_timeZone;
    // Set before the first wait, so a second press already finds it and returns.
    m_running = provider;
    Q_EMIT changed();

    std::exception_ptr failure;
    try {
        BrowserSignIn flow(api, *window);
        const QString purpose = u"login"_s;
        const BrowserSignInResult result = co_await flow.startBrowserSignIn(provider, purpose);
        // The zone is read after the browser has returned, whereas the locale tag dates from the
        // press. Both come from the frame, not from members.
        const QString zone = timeZone();
        const QJsonObject answer =
            co_await exchangeBrowserSignIn(api, result.handoffCode, result.codeVerifier, localeTag, zone);
        // No look at self comes first: the handler also runs when the controller is already gone,
        // so it must not count on the buttons. Inside the try block, its own exceptions become
        // sign-in failures.
        if (onSignedIn)
            co_await onSignedIn(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Worded in the language of the moment the answer came, not of the press.
        if (const std::optional<QString> text = failureMessage(AppLocalizations::current(), failure, provider))
            Q_EMIT messageRequested(*text);
    }
    // Also reached after a cancelled window, which shows no message but must free the buttons
    // again.
    m_running.reset();
    Q_EMIT changed();
}

} // namespace vantorel
