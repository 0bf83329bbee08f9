#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// What the setup of a new authenticator needs once the backend made its secret.
struct AuthenticatorEnrolment
{
    QString email;
    QString otpauthUri;
    QString token;
};

// The state of the Authenticator App page: the profile read for its totp_enabled, and the
// configure flow (password prompt, setup request, enrolment), one at a time.
class AuthenticatorAppController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticatorAppController)
public:
    // Asks for the password again; none when the prompt was closed.
    using AskPassword = std::function<QCoro::Task<std::optional<QString>>()>;
    // Runs the enrolment of the new secret; true once the authenticator was confirmed.
    using RunEnrolment = std::function<QCoro::Task<bool>(AuthenticatorEnrolment enrolment)>;

    explicit AuthenticatorAppController(SessionStore &session, QObject *parent = nullptr);
    ~AuthenticatorAppController() override;

    void setAskPassword(AskPassword ask) { m_askPassword = std::move(ask); }
    void setRunEnrolment(RunEnrolment run) { m_runEnrolment = std::move(run); }
    // Whether the owner still shows the results (a page taken off the stack drops them).
    void setShownCheck(std::function<bool()> check) { m_shown = std::move(check); }

    // True until the first answer (or failure) of the profile; without a session it stays true.
    bool isLoading() const { return m_loading; }
    bool isConfiguring() const { return m_configuring; }
    const QJsonObject &profile() const { return m_profile; }
    bool isAuthenticatorEnabled() const;

    // Reads the profile; runs at start and after a confirmed enrolment.
    QCoro::Task<> loadAuthenticatorStatus();
    // The password prompt, the setup request with the password as typed, then the enrolment.
    // Ignored while a configure flow runs.
    QCoro::Task<> configureAuthenticator();

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    bool isShown() const { return !m_shown || m_shown(); }
    void finishConfiguring();

    SessionStore &m_session;
    ApiClient m_api;
    AskPassword m_askPassword;
    RunEnrolment m_runEnrolment;
    std::function<bool()> m_shown;
    bool m_loading = true;
    bool m_configuring = false;
    QJsonObject m_profile;
};

} // namespace vantorel
