#pragma once

#include <optional>

#include <QDialog>
#include <QPointer>
#include <QString>

namespace vantorel {

class AppLocalizations;
class PasswordField;
class ProfileMenuController;
class SubmitButton;

// The current password, the new one and its confirmation; Save sends the change and closes the
// dialog with the server's result message. The change runs in the profile menu's controller.
class PasswordChangeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordChangeDialog)
public:
    explicit PasswordChangeDialog(ProfileMenuController &controller, QWidget *parent = nullptr);
    ~PasswordChangeDialog() override;

    bool isBusy() const;

    // The controller's checks, in the order the dialog applies them.
    static std::optional<QString> localCheckFailure(const AppLocalizations &l10n, const QString &current,
                                                    const QString &password, const QString &confirmation);

private:
    void submit();
    void render();

    QPointer<ProfileMenuController> m_controller;
    PasswordField *m_current = nullptr;
    PasswordField *m_password = nullptr;
    PasswordField *m_confirmation = nullptr;
    SubmitButton *m_save = nullptr;
};

} // namespace vantorel
