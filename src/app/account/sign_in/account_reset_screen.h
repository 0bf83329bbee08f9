#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class AccountResetController;
class CodeEntryField;
class NewPasswordFields;
class ScreenFrame;
class SubmitButton;
class TextInput;

// A new password for a user who cannot sign in: step 1 asks for a reset code for the e-mail,
// step 2 sends the code with the new password. Closes after a successful reset.
class AccountResetScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountResetScreen)
public:
    AccountResetScreen(AppServices &services, QString initialEmail, QWidget *parent = nullptr);
    ~AccountResetScreen() override;

    AccountResetController &controller() const { return *m_controller; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildBody();
    void buildSecondStep();
    void retranslate();
    void retranslateSecondStep();
    void render();

    AccountResetController *m_controller = nullptr;
    ScreenFrame *m_frame = nullptr;
    QLabel *m_emailCaption = nullptr;
    TextInput *m_email = nullptr;
    QWidget *m_secondStep = nullptr;
    QVBoxLayout *m_secondStepLayout = nullptr;
    QLabel *m_codeCaption = nullptr;
    CodeEntryField *m_code = nullptr;
    QToolButton *m_resend = nullptr;
    NewPasswordFields *m_newPassword = nullptr;
    QLabel *m_problem = nullptr;
    SubmitButton *m_submit = nullptr;
    bool m_focusedOnce = false;
};

} // namespace vantorel
