/*
 * Keeps the registration inputs, checks them, sends the request and turns the answer into signals.
 * Setters go through edit(), while submitRegistration() moves from the check to busy, the request
 * and then a message, with a close on success. The screen redraws on changed, so a change of
 * problem, zone or busy state has to be followed by that signal, unless the screen is closing.
 */
#include "account/sign_in/registration_controller.h"

#include <QPointer>

#include "account/sign_in/account_texts.h"
#include "account/sign_in/device_time_zone.h"
#include "account/sign_in/sign_in_error_text.h"
#include "foundation/settings/locale_settings.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

RegistrationController::RegistrationController(LocaleSettings &locale, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
{
}

// Sets the flag along with the zone, so a prefill that comes later leaves the choice alone.
void RegistrationController::pickTimeZone(const QString &zone)
{
    m_zonePicked = true;
    m_timeZone = zone;
    Q_EMIT changed();
}

// Emits changed just when an edit removes a shown problem; ordinary typing causes no redraw.
void RegistrationController::edit(QString &input, const QString &value)
{
    input = value;
    if (!m_problem)
        return;
    m_problem.reset();
    Q_EMIT changed();
}

// Returns the first problem in a fixed order: name, e-mail, passwords. With all four inputs empty
// the answer is NameRequired. Passwords are not trimmed, so eight spaces in both inputs pass.
std::optional<InputProblem> RegistrationController::inputProblem(const QString &email, const QString &name,
                                                                 const QString &password,
                                                                 const QString &confirmation)
{
    if (name.trimmed().isEmpty())
        return InputProblem::NameRequired;
    if (email.trimmed().isEmpty())
        return InputProblem::EmailRequired;
    if (password.isEmpty() || confirmation.isEmpty())
        return InputProblem::PasswordEmpty;
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    if (password.size() < kMinimumPasswordLength)
        return InputProblem::PasswordTooShort;
    if (password != confirmation)
        return InputProblem::PasswordsDiffer;
    return std::nullopt;
}

QCoro::Task<> RegistrationController::prefillRegistrationTimezone()
{
    const QString zone = deviceTimeZone();
    if (m_zonePicked)
        co_return;
    m_timeZone = zone;
    Q_EMIT changed();
}

QCoro::Task<> RegistrationController::submitRegistration()
{
    // The screen, and this object with it, can be destroyed during the request; the guarded
    // pointer tells after the wait.
    QPointer self(this);
    if (m_busy)
        co_return;
    const QString email = m_email.trimmed();
    const QString name = m_name.trimmed();
    m_problem = inputProblem(email, name, m_password, m_confirmation);
    if (m_problem) {
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    Q_EMIT changed();

    const ApiClient api = m_api;
    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        answer = co_await requestRegistration(api, email, m_password, m_locale.currentLocaleTag(), name, m_timeZone);
    } catch (...) {
        // Kept for later so that success and failure both pass the self check before a member is
        // touched.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Fetched after the wait, so the message is in the language current when the answer arrives.
    const AppLocalizations &now = AppLocalizations::current();
    m_busy = false;
    if (failure) {
        Q_EMIT messageRequested(accountText::registrationFailed(now) + words::kPrefixSeparator
                                + localizeApiError(now, failure));
    } else if (!answer->contains(u"id"_s)) {
        Q_EMIT messageRequested(
            signInErrorText(now, answer->value(u"detail"_s), accountText::registrationFailed(now)));
    } else {
        // A strict comparison: a missing field, 1 or the string "true" all count as not pending.
        const bool pending = answer->value(u"approval_pending"_s) == QJsonValue(true);
        Q_EMIT messageRequested(pending ? accountText::registeredPendingApproval(now)
                                        : accountText::registeredSignInNow(now));
        // The empty result means there is no session to hand over. The return skips changed
        // because the screen is closing.
        Q_EMIT closeRequested(QVariant());
        co_return;
    }
    Q_EMIT changed();
}

void RegistrationController::onRegistrationBrowserSignIn(const QJsonObject &answer)
{
    if (answer.value(u"approval_pending"_s) == QJsonValue(true)) {
        Q_EMIT messageRequested(accountText::registeredPendingApproval(AppLocalizations::current()));
        Q_EMIT closeRequested(QVariant());
        return;
    }
    // Passes the whole answer on as the result, unlike the pending case, which closes with an
    // empty one.
    Q_EMIT closeRequested(QVariant::fromValue(answer));
}

} // namespace vantorel
