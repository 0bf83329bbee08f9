#pragma once

#include <QWidget>

class QLabel;

namespace vantorel {

struct AppServices;
class LegalLinksRow;
class NewPasswordFields;
class RegistrationController;
class ScreenFrame;
class SubmitButton;
class TextInput;
class TimeZoneDropdown;

// Creates an account with e-mail, name, password and time zone, or hands a browser sign-in
// answer back to the sign-in screen. It closes without a result after a registration.
class RegistrationScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegistrationScreen)
public:
    explicit RegistrationScreen(AppServices &services, QWidget *parent = nullptr);
    ~RegistrationScreen() override;

    RegistrationController &controller() const { return *m_controller; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildBody();
    void retranslate();
    void render();
    void close(const QVariant &result);

    AppServices &m_services;
    RegistrationController *m_controller = nullptr;
    ScreenFrame *m_frame = nullptr;
    QLabel *m_emailCaption = nullptr;
    TextInput *m_email = nullptr;
    QLabel *m_nameCaption = nullptr;
    TextInput *m_name = nullptr;
    NewPasswordFields *m_newPassword = nullptr;
    TimeZoneDropdown *m_timeZone = nullptr;
    QLabel *m_problem = nullptr;
    SubmitButton *m_submit = nullptr;
    QWidget *m_browserSignIn = nullptr;
    LegalLinksRow *m_legal = nullptr;
    bool m_focusedOnce = false;
};

} // namespace vantorel
