#pragma once

#include <memory>

#include <QCoroTask>
#include <QObject>

namespace vantorel {

class ActivityWindowWatch;
class AppRoot;
class LocaleSettings;
class RootView;
class SecureStore;
class ServerRegistry;
class SessionStore;
class TextSizeSettings;
class ThemeSettings;
struct AppServices;
struct PreferencesRecovery;

// Tells the user, once the first screen is up, what a damaged preferences file gave back; the
// message bar stays until it is dismissed.
void showPreferencesRecovery(QObject *context, const PreferencesRecovery &recovery);

// Everything start-up creates, owned for the life of the window: the services, the root and the
// hooks they install.
class AppRuntime final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppRuntime)
public:
    explicit AppRuntime(RootView &root);
    ~AppRuntime() override;

    // The awaited start-up steps after the configuration checks, ending with the root started.
    QCoro::Task<> start();

    AppServices *services() const { return m_services.get(); }
    AppRoot *root() const { return m_appRoot; }

    // The request layer's action on every 401: the alerts forget the token, the session expires.
    void onUnauthorized();
    // The session's action after it ended an expired or refused session.
    void onSessionExpired();

private:
    RootView &m_root;
    std::unique_ptr<SecureStore> m_secureStore;
    std::unique_ptr<ServerRegistry> m_registry;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<LocaleSettings> m_locale;
    std::unique_ptr<ThemeSettings> m_theme;
    std::unique_ptr<TextSizeSettings> m_textSize;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<ActivityWindowWatch> m_windowWatch;
    AppRoot *m_appRoot = nullptr;
};

} // namespace vantorel
