#pragma once

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantorel {

struct AppServices;
class AuthenticatorAppController;
class ScreenTitleBar;

// The signed-in user's "Authenticator App" page: whether the account has an authenticator, and
// the entry that sets one up (or replaces it) after the password was entered again. Renders an
// AuthenticatorAppController.
class AuthenticatorAppScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticatorAppScreen)
public:
    explicit AuthenticatorAppScreen(AppServices &services, QWidget *parent = nullptr);
    ~AuthenticatorAppScreen() override;

    AuthenticatorAppController &controller() const { return *m_controller; }
    bool isLoading() const;
    const QJsonObject &profile() const;

private:
    void build();
    void retranslate();
    void render();

    AppServices &m_services;
    AuthenticatorAppController *m_controller = nullptr;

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
