/*
 * Runs an account reset in two steps on one submit method: m_codeSent decides whether it requests
 * a code or sends the code with a new password. Views read the state after changed() and receive
 * texts through messageRequested(). Each request is followed by a check that the controller still
 * exists, then by updates to the flags. A sent code starts a countdown that blocks resending until
 * it reaches zero.
 */
#include "account/sign_in/account_reset_controller.h"

#include <QPointer>
#include <QTimer>

#include "account/sign_in/account_texts.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AccountResetController::AccountResetController(QString initialEmail, QObject *parent)
    : QObject(parent)
    , m_email(std::move(initialEmail))
{
}

AccountResetController::~AccountResetController()
{
    stopCountdown();
}

// Typing emits changed() only when there is a problem to clear, so ordinary edits cause no redraw.
void AccountResetController::edit(QString &input, const QString &value)
{
    input = value;
    if (!m_problem)
        return;
    m_problem.reset();
    Q_EMIT changed();
}

// The order decides which problem is shown: in step 2 a 5-character code is reported even if the
// password is empty too. Only the length of the code is tested, and passwords are compared
// untrimmed.
std::optional<InputProblem> AccountResetController::inputProblem(bool codeSent, const QString &email,
                                                                 const QString &code, const QString &newPassword,
                                                                 const QString &confirmation)
{
    if (email.trimmed().isEmpty())
        return InputProblem::EmailRequired;
    if (!codeSent)
        return std::nullopt;
    if (code.size() != kCodeLength)
        return InputProblem::ResetCodeRequired;
    if (newPassword.isEmpty())
        return InputProblem::PasswordEmpty;
    if (newPassword.size() < kMinimumPasswordLength)
        return InputProblem::PasswordTooShort;
    if (newPassword != confirmation)
        return InputProblem::PasswordsDiffer;
    return std::nullopt;
}

QCoro::Task<> AccountResetController::submitAccountReset()
{
    QPointer self(this);
    if (m_busy)
        co_return;
    const QString email = m_email.trimmed();
    // Assigned even when the inputs are fine, which clears the problem of an earlier press.
    m_problem = inputProblem(m_codeSent, email, m_enteredCode, m_newPassword, m_confirmation);
    if (m_problem) {
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    Q_EMIT changed();

    // The request functions keep a reference to the client, so this copy in the coroutine serves
    // them even if the controller is destroyed meanwhile.
    const ApiClient api = m_api;
    // Remembers which request was sent, so the outcome is handled for that step.
    const bool secondStep = m_codeSent;
    std::exception_ptr failure;
    try {
        if (secondStep)
            co_await resetAccountAccess(api, email, m_enteredCode, m_newPassword);
        else
            co_await requestResetCode(api, email);
    } catch (...) {
        // Stored, not handled here, because the controller may be gone and must be checked before
        // any member is touched.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Looked up after the wait, so the message uses the language that is current now.
    const AppLocalizations &now = AppLocalizations::current();
    m_busy = false;
    if (failure) {
        Q_EMIT messageRequested(localizeApiError(now, failure));
    } else if (secondStep) {
        Q_EMIT messageRequested(accountText::passwordResetDone(now));
        Q_EMIT closeRequested();
        // Ends without a final changed(), as the screen has just been asked to close.
        co_return;
    } else {
        m_codeSent = true;
        startResendCountdown();
        Q_EMIT messageRequested(accountText::resetCodeSent(now));
    }
    Q_EMIT changed();
}

// Does nothing while the countdown, a submit or another resend is running. A failure starts no
// countdown, so the user can try again at once.
QCoro::Task<> AccountResetController::resendResetCode()
{
    QPointer self(this);
    if (!canResend())
        co_return;
    m_resending = true;
    Q_EMIT changed();

    const ApiClient api = m_api;
    std::exception_ptr failure;
    try {
        co_await requestResetCode(api, m_email.trimmed());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    const AppLocalizations &now = AppLocalizations::current();
    m_resending = false;
    if (failure) {
        Q_EMIT messageRequested(localizeApiError(now, failure));
    } else {
        startResendCountdown();
        Q_EMIT messageRequested(accountText::codeResent(now));
    }
    Q_EMIT changed();
}

void AccountResetController::startResendCountdown()
{
    // Without this, a restart would leave the old timer ticking too, and the count would fall
    // twice as fast.
    stopCountdown();
    m_countdown = kResendSeconds;
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &AccountResetController::onCountdownTick);
    m_timer->start();
    Q_EMIT changed();
}

// The count goes from 60 to 0 in 60 ticks. The tick that turns 1 into 0 emits changed(), so
// canResend() is read anew, and then stops the timer.
void AccountResetController::onCountdownTick()
{
    if (m_countdown > 0) {
        --m_countdown;
        Q_EMIT changed();
    }
    if (m_countdown <= 0)
        stopCountdown();
}

void AccountResetController::stopCountdown()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // This can run inside the timer's own timeout signal, where deleting it directly would destroy
    // the sender while it is still emitting.
    m_timer->deleteLater();
    m_timer = nullptr;
}

} // namespace vantorel
