#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include "account/sign_in/input_problem.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class LocaleSettings;

// The state of the registration screen: inputs, the zone to register, busy, the "/register"
// request and the answer of a browser sign-in started there.
class RegistrationController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegistrationController)
public:
    explicit RegistrationController(LocaleSettings &locale, QObject *parent = nullptr);

    const QString &email() const { return m_email; }
    const QString &name() const { return m_name; }
    const QString &timeZone() const { return m_timeZone; }
    bool zonePicked() const { return m_zonePicked; }
    bool isBusy() const { return m_busy; }
    // Why the last press could not send the inputs; gone once an input changes.
    const std::optional<InputProblem> &problem() const { return m_problem; }
    void setEmail(const QString &value) { edit(m_email, value); }
    void setName(const QString &value) { edit(m_name, value); }
    void setPassword(const QString &value) { edit(m_password, value); }
    void setConfirmation(const QString &value) { edit(m_confirmation, value); }
    // The user picked a zone in the drop-down; a later device answer never overrides it.
    void pickTimeZone(const QString &zone);

    // Why the inputs cannot be sent, or none; e-mail and name are tested trimmed.
    static std::optional<InputProblem> inputProblem(const QString &email, const QString &name,
                                                    const QString &password, const QString &confirmation);

    // The device's zone becomes the zone to register unless the user picked one.
    QCoro::Task<> prefillRegistrationTimezone();
    // The Register button and Enter in the confirmation input.
    QCoro::Task<> submitRegistration();
    // The browser sign-in buttons' handler.
    void onRegistrationBrowserSignIn(const QJsonObject &answer);

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);
    // The screen closes: with a browser sign-in answer for the sign-in screen, or without one.
    void closeRequested(const QVariant &result);

private:
    LocaleSettings &m_locale;
    ApiClient m_api;
    QString m_email;
    QString m_name;
    QString m_password;
    QString m_confirmation;
    QString m_timeZone = QStringLiteral("UTC");
    bool m_zonePicked = false;
    bool m_busy = false;
    std::optional<InputProblem> m_problem;

    void edit(QString &input, const QString &value);
};

} // namespace vantorel
