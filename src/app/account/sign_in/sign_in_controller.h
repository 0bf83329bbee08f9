#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "account/sign_in/input_problem.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class LocaleSettings;
class PreferencesStore;
class SessionStore;

// The state of the sign-in screen and its password sign-in: inputs, Remember Me, busy, the
// "/login" request and the hand-over of its answer to the outcome.
class SignInController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInController)
public:
    // Receives each answer of "/login" with the e-mail it was sent with; its failures are shown
    // as sign-in failures.
    using OutcomeHandler = std::function<QCoro::Task<>(QJsonObject answer, QString email)>;

    SignInController(SessionStore &session, LocaleSettings &locale, PreferencesStore &preferences,
                     QObject *parent = nullptr);

    void setOutcomeHandler(OutcomeHandler handler) { m_outcome = std::move(handler); }

    const QString &email() const { return m_email; }
    const QString &password() const { return m_password; }
    bool rememberMe() const { return m_rememberMe; }
    bool isBusy() const { return m_busy; }
    // Why the last press could not send the inputs; gone once an input changes.
    const std::optional<InputProblem> &problem() const { return m_problem; }
    void setEmail(const QString &email);
    void setPassword(const QString &password);
    void setRememberMe(bool rememberMe);

    // Why the inputs cannot be sent, or none. The e-mail is tested trimmed, the password as typed.
    static std::optional<InputProblem> inputProblem(const QString &email, const QString &password);

    // With Remember Me on in the session, the remembered e-mail fills the input and ticks the box.
    QCoro::Task<> prefillRememberedEmail();
    // The Login button and Enter in the password input.
    QCoro::Task<> submitSignIn();

Q_SIGNALS:
    void changed();
    // The e-mail input takes this text (the remembered address).
    void emailPrefilled(const QString &email);
    void messageRequested(const QString &text);

private:
    SessionStore &m_session;
    LocaleSettings &m_locale;
    PreferencesStore &m_preferences;
    ApiClient m_api;
    OutcomeHandler m_outcome;
    QString m_email;
    QString m_password;
    bool m_rememberMe = false;
    bool m_busy = false;
    std::optional<InputProblem> m_problem;

    void clearProblem();
};

} // namespace vantorel
