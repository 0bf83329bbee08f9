#pragma once

#include <functional>
#include <variant>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "account/second_factor/authenticator_answer.h"
#include "foundation/net/api_client.h"

namespace vantorel {

// The state of a second-factor screen: the code typed (on a challenge, or a recovery code), busy,
// and the one request that checks the code. Accepted answers go to the owner's handler; refusals
// and failures become messages.
class AuthenticatorCodeController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticatorCodeController)
public:
    static constexpr int kCodeLength = 6;

    // The enrolment of a sign-in: "/totp/setup/confirm" with the setup token.
    struct SignInEnrolment
    {
        QString setupToken;
    };
    // The enrolment of a signed-in user: "/profile/totp/confirm" with the session's token.
    struct ProfileEnrolment
    {
        QString bearerToken;
    };
    // The second step of a sign-in: "/totp/verify"; the code may be a recovery code.
    struct Challenge
    {
        QString email;
        QString challengeToken;
    };
    using Target = std::variant<SignInEnrolment, ProfileEnrolment, Challenge>;

    // Receives an answer that was not refused; its failures are shown as verification failures.
    using AcceptedHandler = std::function<QCoro::Task<>(AuthenticatorVerdict verdict, QJsonObject answer)>;

    explicit AuthenticatorCodeController(Target target, QObject *parent = nullptr);

    void setAcceptedHandler(AcceptedHandler handler) { m_accepted = std::move(handler); }

    bool isChallenge() const { return std::holds_alternative<Challenge>(m_target); }
    bool isProfileEnrolment() const { return std::holds_alternative<ProfileEnrolment>(m_target); }
    bool isBusy() const { return m_busy; }
    bool usesRecoveryCode() const { return m_useRecoveryCode; }
    void setCode(const QString &code) { m_code = code; }
    void setRecoveryCode(const QString &code) { m_recoveryCode = code; }
    // A challenge switches between the six-digit code and a recovery code, both inputs emptied.
    // False, and nothing changes, while busy or on an enrolment.
    bool toggleRecoveryCode();

    // The Verify button and a completed code field. An enrolment asks for six digits; a
    // challenge sends what was typed (a recovery code trimmed, in capitals) and the server
    // judges it; an empty value sends nothing.
    QCoro::Task<> submit();

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    static QCoro::Task<QJsonObject> check(const ApiClient &api, Target target, QString code);

    Target m_target;
    ApiClient m_api;
    AcceptedHandler m_accepted;
    QString m_code;
    QString m_recoveryCode;
    bool m_useRecoveryCode = false;
    bool m_busy = false;
};

} // namespace vantorel
