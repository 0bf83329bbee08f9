#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include "account/second_factor/authenticator_code_controller.h"

namespace vantorel {

struct AppServices;
class CodeEntryField;
class SubmitButton;

// Enrolment of an authenticator app: shows the QR code of the otpauth address and confirms the
// first code. In sign-in mode a confirmed enrolment signs in; in profile mode (a signed-in user
// enrols again) the screen closes with the result true.
class AuthenticatorSetupScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticatorSetupScreen)
public:
    // Sign-in mode.
    AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri, QString setupToken,
                             bool rememberMe, QWidget *parent = nullptr);
    // Profile mode, with the session's token.
    struct ProfileEnrolment
    {
        QString bearerToken;
    };
    AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri, ProfileEnrolment profile,
                             QWidget *parent = nullptr);
    ~AuthenticatorSetupScreen() override;

    AuthenticatorCodeController &controller() const { return *m_controller; }
    bool isProfileMode() const;
    bool isBusy() const;

    // The Verify button and the completed code field.
    QCoro::Task<> confirmAuthenticatorSetup();

private:
    AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri,
                             AuthenticatorCodeController::Target target, bool rememberMe, QWidget *parent);
    void build();
    void render();
    QCoro::Task<> finishEnrolment(AuthenticatorVerdict verdict, QJsonObject answer);

    AppServices &m_services;
    QString m_email;
    QString m_otpauthUri;
    bool m_rememberMe = false;
    AuthenticatorCodeController *m_controller = nullptr;
    CodeEntryField *m_codeField = nullptr;
    SubmitButton *m_verify = nullptr;
};

} // namespace vantorel
