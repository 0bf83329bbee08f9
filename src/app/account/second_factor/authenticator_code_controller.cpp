/*
 * Holds the typed code and runs the one request that checks it, for enrolments and sign-in
 * challenges alike. submit() validates, marks itself busy, sends through check() and hands the
 * answer to the accepted handler or reports it as a message. Its coroutine may outlive the object,
 * so it works on local copies and tests self before touching members again.
 */
#include "account/second_factor/authenticator_code_controller.h"

#include <QPointer>

#include "account/second_factor/authenticator_requests.h"
#include "account/second_factor/authenticator_texts.h"
#include "l10n/app_localizations.h"

namespace vantorel {

AuthenticatorCodeController::AuthenticatorCodeController(Target target, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
{
}

bool AuthenticatorCodeController::toggleRecoveryCode()
{
    if (m_busy || !isChallenge())
        return false;
    m_useRecoveryCode = !m_useRecoveryCode;
    // Both codes are emptied so that a value typed in one mode cannot be sent in the other.
    m_code.clear();
    m_recoveryCode.clear();
    Q_EMIT changed();
    return true;
}

// Static, with the target taken by value: the pointers from get_if refer to this coroutine's own
// copy and stay valid across the await.
QCoro::Task<QJsonObject> AuthenticatorCodeController::check(const ApiClient &api, Target target, QString code)
{
    if (const auto *enrolment = std::get_if<SignInEnrolment>(&target))
        co_return co_await confirmSetupAtSignIn(api, code, enrolment->setupToken);
    if (const auto *enrolment = std::get_if<ProfileEnrolment>(&target))
        co_return co_await confirmProfileAuthenticator(api, enrolment->bearerToken, code);
    const Challenge &challenge = std::get<Challenge>(target);
    co_return co_await verifyAuthenticatorCode(api, challenge.email, code, challenge.challengeToken);
}

QCoro::Task<> AuthenticatorCodeController::submit()
{
    QPointer self(this);
    if (!isChallenge() && m_code.size() != kCodeLength) {
        Q_EMIT messageRequested(authenticatorText::enterSixDigitCode(AppLocalizations::current()));
        co_return;
    }
    // A recovery code typed as " ab12 " is sent as "AB12".
    const QString value = m_useRecoveryCode ? m_recoveryCode.trimmed().toUpper() : m_code;
    if (m_busy || value.isEmpty())
        co_return;
    // Set before the first suspension, so a click right after a completed code sends no second
    // request.
    m_busy = true;
    Q_EMIT changed();

    // The frame keeps its own client and handler: the handler may close the screen that owns this.
    const ApiClient api = m_api;
    const Target target = m_target;
    const bool profile = isProfileEnrolment();
    std::exception_ptr failure;
    try {
        const QJsonObject answer = co_await check(api, target, value);
        const AuthenticatorVerdict verdict = authenticatorVerdict(answer, profile);
        if (self && verdict == AuthenticatorVerdict::Refused) {
            Q_EMIT messageRequested(verificationRefusalText(answer));
        } else if (self && m_accepted) {
            // The copy keeps the handler's captures alive even if it destroys this controller.
            const AcceptedHandler accepted = m_accepted;
            co_await accepted(verdict, answer);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        Q_EMIT messageRequested(verificationFailureText(failure));
    m_busy = false;
    Q_EMIT changed();
}

} // namespace vantorel
