#pragma once

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "account/sign_in/input_problem.h"
#include "foundation/net/api_client.h"

class QTimer;

namespace vantorel {

// The state of the account reset: step 1 asks for a reset code, step 2 sends the code with a
// new password. A sent code may be sent again once a 60 s countdown has run out.
class AccountResetController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountResetController)
public:
    static constexpr int kResendSeconds = 60;
    static constexpr int kCodeLength = 6;

    explicit AccountResetController(QString initialEmail, QObject *parent = nullptr);
    ~AccountResetController() override;

    const QString &email() const { return m_email; }
    bool codeSent() const { return m_codeSent; }
    bool isBusy() const { return m_busy; }
    bool isResending() const { return m_resending; }
    int countdown() const { return m_countdown; }
    bool canResend() const { return m_countdown <= 0 && !m_busy && !m_resending; }
    // Why the last press could not send the inputs; gone once an input changes.
    const std::optional<InputProblem> &problem() const { return m_problem; }
    void setEmail(const QString &value) { edit(m_email, value); }
    void setNewPassword(const QString &value) { edit(m_newPassword, value); }
    void setConfirmation(const QString &value) { edit(m_confirmation, value); }
    void setEnteredCode(const QString &value) { edit(m_enteredCode, value); }

    // The first check that fails, in order, or none. Step 1 tests only the e-mail.
    static std::optional<InputProblem> inputProblem(bool codeSent, const QString &email, const QString &code,
                                                    const QString &newPassword, const QString &confirmation);

    // The main button, Enter in the e-mail input and in the confirmation input.
    QCoro::Task<> submitAccountReset();
    QCoro::Task<> resendResetCode();
    void startResendCountdown();
    // One tick of the 1 s countdown timer (named so a test need not wait for it).
    void onCountdownTick();

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);
    // The reset is done; the screen closes without a result.
    void closeRequested();

private:
    void stopCountdown();
    void edit(QString &input, const QString &value);

    ApiClient m_api;
    QString m_email;
    QString m_newPassword;
    QString m_confirmation;
    QString m_enteredCode;
    bool m_codeSent = false;
    bool m_busy = false;
    bool m_resending = false;
    int m_countdown = 0;
    std::optional<InputProblem> m_problem;
    QTimer *m_timer = nullptr;
};

} // namespace vantorel
