#pragma once

#include <memory>

#include <QCoroTask>

#include <QString>
#include <QWidget>

namespace vantorel {

struct AppServices;

// The second factor of a sign-in: an authenticator code or a recovery code.
class AuthenticatorChallengeScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticatorChallengeScreen)
public:
    AuthenticatorChallengeScreen(AppServices &services, QString email, QString challengeToken, bool rememberMe,
                                 QWidget *parent = nullptr);
    ~AuthenticatorChallengeScreen() override;

    bool isBusy() const;
    bool usesRecoveryCode() const;

    // The Verify button, the completed code field and Enter in the recovery-code input.
    QCoro::Task<> submitAuthenticatorCode();
    // Switches between the six-digit code and a recovery code; either input starts empty.
    void toggleRecoveryCode();

private:
    struct State;
    void build();
    void render();
    void replaceCodeField();

    std::unique_ptr<State> d;
};

} // namespace vantorel
