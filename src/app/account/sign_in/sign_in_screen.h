#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantorel {

struct AppServices;
class FormPage;
class LegalLinksRow;
class PasswordField;
class PreferencesStore;
class ServerRegionSelector;
class SignInController;
class SignInLanguageMenu;
class SubmitButton;
class TextInput;

// The first screen of a user without a session: sign-in by e-mail and password, the browser
// sign-in buttons, the region choice, the language menu, the links to reset and registration,
// and the legal links.
class SignInScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInScreen)
public:
    // The preferences hold the remembered e-mail; the application's store unless a test passes one.
    explicit SignInScreen(AppServices &services, PreferencesStore *preferences = nullptr, QWidget *parent = nullptr);
    ~SignInScreen() override;

    SignInController &controller() const { return *m_controller; }

    // The handler of a finished browser sign-in: the answer's own e-mail is the session's.
    QCoro::Task<> onBrowserSignIn(QJsonObject answer);
    // "Register": the registration screen, whose browser sign-in answer comes back here.
    QCoro::Task<> openRegistration();
    // "Reset": the account reset with the e-mail typed here.
    void openAccountReset();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildBody();
    void retranslate();
    void render();
    QCoro::Task<> handleAnswer(QJsonObject answer, QString email);

    AppServices &m_services;
    SignInController *m_controller = nullptr;
    FormPage *m_page = nullptr;
    SignInLanguageMenu *m_languageMenu = nullptr;
    ServerRegionSelector *m_region = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_emailCaption = nullptr;
    TextInput *m_email = nullptr;
    QLabel *m_passwordCaption = nullptr;
    PasswordField *m_password = nullptr;
    QCheckBox *m_rememberMe = nullptr;
    QLabel *m_problem = nullptr;
    SubmitButton *m_submit = nullptr;
    QWidget *m_browserSignIn = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_register = nullptr;
    LegalLinksRow *m_legal = nullptr;
    bool m_focusedOnce = false;
};

} // namespace vantorel
