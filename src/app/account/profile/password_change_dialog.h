#pragma once

#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QString>

class QPushButton;

namespace vantorel {

class AppLocalizations;
class BusyIndicator;
class PasswordField;

// The current password, the new one and its confirmation; Save sends the change and closes the
// dialog with the server's result message.
class PasswordChangeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordChangeDialog)
public:
    explicit PasswordChangeDialog(std::optional<QString> token, QWidget *parent = nullptr);
    ~PasswordChangeDialog() override;

    bool isBusy() const { return m_busy; }

    // The Save button's action.
    QCoro::Task<> submitPasswordChange();

    // The first local check that fails, in the order the dialog applies them; none when the
    // entries may be sent.
    static std::optional<QString> localCheckFailure(const AppLocalizations &l10n, const QString &current,
                                                    const QString &password, const QString &confirmation);

private:
    void setBusy(bool busy);

    std::optional<QString> m_token;
    PasswordField *m_current = nullptr;
    PasswordField *m_password = nullptr;
    PasswordField *m_confirmation = nullptr;
    QPushButton *m_save = nullptr;
    BusyIndicator *m_busyIndicator = nullptr;
    bool m_busy = false;
};

} // namespace vantorel
