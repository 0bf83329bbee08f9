#pragma once

#include <memory>

#include <QCoroTask>

#include <QString>
#include <QWidget>

namespace vantorel {

struct AppServices;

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

    bool isProfileMode() const;
    bool isBusy() const;

    // The Verify button and the completed code field.
    QCoro::Task<> confirmAuthenticatorSetup();

private:
    struct State;
    void build();
    void render();

    std::unique_ptr<State> d;
};

} // namespace vantorel
