#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "account/profile/identities_answer.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class AppLocalizations;
class BrowserSignInWindow;
class SessionStore;

// The two flows that the profile menu runs in place, Change Password and Delete Account, with
// their dialogs. Each flow first asks the backend whether the account has a password and keeps the
// session's token of that moment; one request runs at a time, and once the flow's dialog has
// closed what its requests still answer shows nothing.
class ProfileMenuController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileMenuController)
public:
    // Replaces every screen once the account is gone.
    using LeaveSession = std::function<void()>;

    // The window is shared so a deletion may outlive its owner.
    ProfileMenuController(SessionStore &session, std::shared_ptr<BrowserSignInWindow> window, LeaveSession leave,
                          QObject *parent = nullptr);
    ~ProfileMenuController() override;

    // A look-up or a request of the flow runs.
    bool isBusy() const { return m_busy; }
    // How the flow started by startAccountDeletion() confirms the deletion.
    const DeletionMode &deletionMode() const { return m_mode; }

    // Change Password: whether the account has a password to change (a failed look-up counts as
    // one); none while busy.
    QCoro::Task<std::optional<bool>> startPasswordChange();
    // Delete Account: whether the flow started (not while busy); its mode is in deletionMode().
    QCoro::Task<bool> startAccountDeletion();
    // The flow's dialog has closed.
    void endFlow();

    // Save of the password dialog: the local checks, then the change; the texts go as typed.
    QCoro::Task<> submitPasswordChange(QString current, QString password, QString confirmation);
    // The deletion's confirming button: with the password, or through the provider in the browser.
    // A deleted account is signed out here and every screen left, even when the dialog has closed.
    QCoro::Task<> confirmDeleteAccount(QString password);

    // The first local check that fails, in the order they are applied; none when the entries may
    // be sent. Passwords are never trimmed.
    static std::optional<QString> localCheckFailure(const AppLocalizations &l10n, const QString &current,
                                                    const QString &password, const QString &confirmation);

Q_SIGNALS:
    void changed();
    // Takes the place of the message bar on show.
    void messageRequested(const QString &text);
    // The flow is done: its dialog closes.
    void flowFinished();

private:
    // The look-up that opens a flow; false while busy or when the flow was ended meanwhile.
    QCoro::Task<bool> beginFlow();
    void setBusy(bool busy);

    SessionStore &m_session;
    std::shared_ptr<BrowserSignInWindow> m_window;
    LeaveSession m_leave;
    ApiClient m_api;
    // Counts the flows, so the answers of an ended one are told apart.
    int m_flow = 0;
    std::optional<QString> m_token;
    DeletionMode m_mode;
    bool m_hasPassword = true;
    bool m_busy = false;
};

} // namespace vantorel
