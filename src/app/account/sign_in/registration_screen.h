#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class FormPage;
class LegalLinksRow;
class PasswordField;
class RegistrationController;
class ScreenTitleBar;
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
    ScreenTitleBar *m_titleBar = nullptr;
    FormPage *m_page = nullptr;
    QLabel *m_emailCaption = nullptr;
    TextInput *m_email = nullptr;
    QLabel *m_nameCaption = nullptr;
    TextInput *m_name = nullptr;
    QLabel *m_passwordCaption = nullptr;
    PasswordField *m_password = nullptr;
    QLabel *m_confirmationCaption = nullptr;
    PasswordField *m_confirmation = nullptr;
    TimeZoneDropdown *m_timeZone = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_submit = nullptr;
    BusyIndicator *m_busy = nullptr;
    QWidget *m_browserSignIn = nullptr;
    LegalLinksRow *m_legal = nullptr;
    bool m_focusedOnce = false;
};

} // namespace vantorel
