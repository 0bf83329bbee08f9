#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "account/profile/identities_answer.h"

namespace vantorel {

class AppLocalizations;
class PasswordField;
class ProfileMenuController;
class SubmitButton;

// Confirms the deletion of the signed-in account, with its password or, for an account that signs
// in through a provider only, with that provider in the browser. The deletion runs in the profile
// menu's controller, in the mode its flow found.
class AccountDeletionDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountDeletionDialog)
public:
    explicit AccountDeletionDialog(ProfileMenuController &controller, QWidget *parent = nullptr);
    ~AccountDeletionDialog() override;

    const DeletionMode &mode() const { return m_mode; }
    bool isBusy() const;

    // The red warning; it asks for the password only where there is a password field.
    static QString warningText(const AppLocalizations &l10n, const DeletionMode &mode);
    // Provider mode's body: the account's own provider by its display label.
    static QString providerNote(const AppLocalizations &l10n, const QString &provider);
    static QString confirmLabel(const AppLocalizations &l10n, const DeletionMode &mode);

private:
    void confirm();
    void render();

    QPointer<ProfileMenuController> m_controller;
    DeletionMode m_mode;
    PasswordField *m_password = nullptr;
    SubmitButton *m_confirm = nullptr;
};

} // namespace vantorel
