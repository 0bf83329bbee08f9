#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"
#include "foundation/session/remembered_session.h"

class QTimer;

namespace vantorel {

class PreferencesStore;
class SecureStore;

// What a completed sign-in hands to the session.
struct SessionSignIn
{
    QString token;
    QString email;
    bool isAdmin = false;
    bool isSubadmin = false;
    std::optional<QString> name;
    std::optional<QString> publicKey;     // kept from before when none is given
    bool rememberMe = false;
    std::optional<QString> supportEmail;
    QString timezone;                      // kept from before when empty
    std::optional<qint64> expiry;          // epoch seconds; none: the session never expires here
    QJsonValue vipLevel;                   // read with readVipLevel
};

// What the profile and dashboard answers bring up to date.
struct SessionProfile
{
    std::optional<QString> email;
    bool isActive = true;
    bool isAdmin = false;
    bool isSubadmin = false;
    std::optional<QString> name;
    QString timezone;
};

struct SignOutOptions
{
    bool callServer = true;  // send "/logout" when a token is set
    bool forgetUser = true;  // also drop Remember Me and the remembered e-mail, name and zone
};

// The signed-in session of the application: token, who the user is, roles and level, time zone,
// the expiry timer and the remembered copy that lets the next start resume. Emits changed()
// wherever listeners must rebuild.
class SessionStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionStore)
public:
    SessionStore(SecureStore &secure, PreferencesStore &preferences, QObject *parent = nullptr);
    ~SessionStore() override;

    const std::optional<QString> &token() const { return m_token; }
    bool hasToken() const { return m_token.has_value(); }
    const std::optional<QString> &publicKey() const { return m_publicKey; }
    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    const std::optional<QString> &supportEmail() const { return m_supportEmail; }
    bool isAdmin() const { return m_isAdmin; }
    bool isSubadmin() const { return m_isSubadmin; }
    int vipLevel() const { return m_vipLevel; }
    bool isActive() const { return m_isActive; }
    bool rememberMe() const { return m_rememberMe; }
    const QString &timezone() const { return m_timezone; }
    bool isBusy() const { return m_busy; }
    bool isExpiryScheduled() const;

    // Run after the store ended an expired or refused session.
    void setOnExpired(std::function<void()> action) { m_onExpired = std::move(action); }

    QCoro::Task<> restoreRememberedSession();
    QCoro::Task<> signInSession(SessionSignIn signIn);
    void updateSessionProfile(const SessionProfile &profile);
    void setIsAdmin(bool value);
    void setIsSubadmin(bool value);
    QCoro::Task<> setVipLevel(QJsonValue value);

    // (Re)starts the expiry timer; an expiry already passed ends the session at once.
    void scheduleSessionExpiry(std::optional<qint64> expiry);
    // The expiry timer's action: ends the session with "/logout" once the expiry has passed,
    // else waits on for the rest of the time.
    QCoro::Task<> onExpiryTimer();
    // The backend refused the session (status 401): ends it without "/logout".
    QCoro::Task<> expireSession();
    QCoro::Task<> clearSession(bool forgetUser);
    QCoro::Task<> signOut(SignOutOptions options = {});
    // The window closes: a remembered session is reported closed and kept, any other signed out.
    QCoro::Task<> endSessionOnClose();

    RememberedSession &remembered() { return m_remembered; }

Q_SIGNALS:
    void changed();

private:
    void armExpiryTimer();
    void cancelExpiryTimer();
    QCoro::Task<> saveRememberedSession(std::optional<qint64> expiry, std::optional<QString> publicKey,
                                        QString token);
    void writeRememberedProfile();
    void removeRememberedProfile();
    void runOnExpired();

    SecureStore &m_secure;
    PreferencesStore &m_preferences;
    RememberedSession m_remembered;
    ApiClient m_api;

    std::optional<QString> m_token;
    std::optional<QString> m_publicKey;
    std::optional<QString> m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_supportEmail;
    bool m_isAdmin = false;
    bool m_isSubadmin = false;
    int m_vipLevel = 0;
    bool m_isActive = true;
    bool m_rememberMe = false;
    QString m_timezone;

    QTimer *m_expiryTimer = nullptr;
    std::optional<qint64> m_expiry; // what the timer waits for
    bool m_busy = false;
    std::function<void()> m_onExpired;
};

} // namespace vantorel
