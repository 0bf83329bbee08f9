#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantorel {

struct AppServices;
class AuthenticatorCodeController;
class CodeEntryField;
class SubmitButton;

// The second factor of a sign-in: an authenticator code or a recovery code.
class AuthenticatorChallengeScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticatorChallengeScreen)
public:
    AuthenticatorChallengeScreen(AppServices &services, QString email, QString challengeToken, bool rememberMe,
                                 QWidget *parent = nullptr);
    ~AuthenticatorChallengeScreen() override;

    AuthenticatorCodeController &controller() const { return *m_controller; }
    bool isBusy() const;
    bool usesRecoveryCode() const;

    // The Verify button, the completed code field and Enter in the recovery-code input.
    QCoro::Task<> submitAuthenticatorCode();
    // Switches between the six-digit code and a recovery code; either input starts empty.
    void toggleRecoveryCode();

private:
    void build();
    void render();
    void replaceCodeField();
    QCoro::Task<> finishChallenge(QJsonObject answer);

    AppServices &m_services;
    QString m_email;
    bool m_rememberMe = false;
    AuthenticatorCodeController *m_controller = nullptr;
    QLabel *m_prompt = nullptr;
    QWidget *m_codeSlot = nullptr;
    CodeEntryField *m_codeField = nullptr;
    QLineEdit *m_recoveryInput = nullptr;
    SubmitButton *m_verify = nullptr;
    QPushButton *m_toggle = nullptr;
};

} // namespace vantorel
