/*
 * Holds the sign-in inputs and runs the password request, reporting to its owner through signals.
 * submitSignIn checks the inputs, raises the busy flag, awaits the answer and passes it to the
 * outcome handler before lowering the flag again. A failure of the request or of the handler ends
 * in the same message. The handler has to be set before the first submit, since an answer without
 * one is dropped.
 */
#include "account/sign_in/sign_in_controller.h"

#include <QPointer>

#include "account/sign_in/account_texts.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SignInController::SignInController(SessionStore &session, LocaleSettings &locale, PreferencesStore &preferences,
                                   QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_locale(locale)
    , m_preferences(preferences)
{
}

void SignInController::setEmail(const QString &email)
{
    m_email = email;
    clearProblem();
}

void SignInController::setPassword(const QString &password)
{
    m_password = password;
    clearProblem();
}

// Silent when no problem is set, so ordinary typing causes no redraw.
void SignInController::clearProblem()
{
    if (!m_problem)
        return;
    m_problem.reset();
    Q_EMIT changed();
}

void SignInController::setRememberMe(bool rememberMe)
{
    if (m_rememberMe == rememberMe)
        return;
    m_rememberMe = rememberMe;
    Q_EMIT changed();
}

std::optional<InputProblem> SignInController::inputProblem(const QString &email, const QString &password)
{
    // An empty address is named as such; "Password cannot be empty" would send the user to the
    // wrong input.
    if (email.trimmed().isEmpty())
        return InputProblem::EmailRequired;
    if (password.isEmpty())
        return InputProblem::PasswordEmpty;
    return std::nullopt;
}

QCoro::Task<> SignInController::prefillRememberedEmail()
{
    // The flag of the stored session decides here, not m_rememberMe, which starts as false.
    if (!m_session.rememberMe())
        co_return;
    m_preferences.reload();
    const QString remembered = m_preferences.getString(u"user_email"_s).value_or(QString()).trimmed();
    if (remembered.isEmpty())
        co_return;
    m_email = remembered;
    m_rememberMe = true;
    Q_EMIT emailPrefilled(remembered);
    Q_EMIT changed();
}

QCoro::Task<> SignInController::submitSignIn()
{
    // Any wait below may outlive this object, so members are touched after one only once self has
    // been tested.
    QPointer self(this);
    // A second press or Enter while a request runs is ignored.
    if (m_busy)
        co_return;
    const QString email = m_email.trimmed();
    const QString password = m_password;
    m_problem = inputProblem(email, password);
    if (m_problem) {
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    Q_EMIT changed();

    // The frame keeps its own client and handler: the outcome may close the screen that owns this.
    const ApiClient api = m_api;
    // Carried out of the catch block so that self is tested before the message is emitted.
    std::exception_ptr failure;
    try {
        const QJsonObject answer = co_await requestSignIn(api, email, password, m_locale.currentLocaleTag());
        if (self && m_outcome) {
            // A copy, because the handler may destroy this object and m_outcome with it while it
            // is still running.
            OutcomeHandler outcome = m_outcome;
            co_await outcome(answer, email);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const AppLocalizations &now = AppLocalizations::current();
        Q_EMIT messageRequested(accountText::loginFailed(now) + words::kPrefixSeparator
                                + localizeApiError(now, failure));
    }
    m_busy = false;
    Q_EMIT changed();
}

} // namespace vantorel
