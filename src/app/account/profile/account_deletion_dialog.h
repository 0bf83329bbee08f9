#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include "account/profile/identities_answer.h"

class QPushButton;

namespace vantorel {

struct AppServices;
class AppLocalizations;
class BusyIndicator;
class PasswordField;
class SystemBrowserSignInWindow;

// Confirms the deletion of the signed-in account, with its password or, for an account that signs
// in through a provider only, with that provider in the browser. A deleted account is signed out
// here and the sign-in screen replaces every screen.
class AccountDeletionDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountDeletionDialog)
public:
    // The token is the session's when the flow started; a later change is not seen.
    AccountDeletionDialog(AppServices &services, DeletionMode mode, std::optional<QString> token,
                          QWidget *parent = nullptr);
    ~AccountDeletionDialog() override;

    const DeletionMode &mode() const { return m_mode; }
    bool isBusy() const { return m_busy; }

    // The confirming button's action.
    QCoro::Task<> confirmDeleteAccount();

    // The red warning; it asks for the password only where there is a password field.
    static QString warningText(const AppLocalizations &l10n, const DeletionMode &mode);
    // Provider mode's body: the account's own provider by its display label.
    static QString providerNote(const AppLocalizations &l10n, const QString &provider);
    static QString confirmLabel(const AppLocalizations &l10n, const DeletionMode &mode);

private:
    void setBusy(bool busy);

    AppServices &m_services;
    DeletionMode m_mode;
    std::optional<QString> m_token;
    std::shared_ptr<SystemBrowserSignInWindow> m_window;
    PasswordField *m_password = nullptr;
    QPushButton *m_confirm = nullptr;
    BusyIndicator *m_busyIndicator = nullptr;
    bool m_busy = false;
};

} // namespace vantorel
