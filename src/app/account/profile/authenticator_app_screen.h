#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantorel {

struct AppServices;
class ScreenTitleBar;

// The signed-in user's "Authenticator App" page: whether the account has an authenticator, and
// the entry that sets one up (or replaces it) after the password was entered again.
class AuthenticatorAppScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticatorAppScreen)
public:
    explicit AuthenticatorAppScreen(AppServices &services, QWidget *parent = nullptr);
    ~AuthenticatorAppScreen() override;

    bool isLoading() const { return m_loading; }
    const QJsonObject &profile() const { return m_profile; }

    // Reads the profile for its totp_enabled; runs at start and after a confirmed enrolment.
    QCoro::Task<> loadAuthenticatorStatus();
    // The "Configure Authenticator" entry: password dialog, setup request, setup screen.
    QCoro::Task<> configureAuthenticator();

private:
    void build();
    void retranslate();
    void render();
    void showError(const std::exception_ptr &failure);

    AppServices &m_services;
    bool m_loading = true;
    bool m_configuring = false;
    QJsonObject m_profile;

    ScreenTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_statusTitle = nullptr;
    QLabel *m_statusSubtitle = nullptr;
    QPushButton *m_configure = nullptr;
    QLabel *m_configureIcon = nullptr;
    QLabel *m_configureTitle = nullptr;
    QLabel *m_chevron = nullptr;
};

} // namespace vantorel
