#pragma once

#include <functional>

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include "foundation/update/update_info.h"

namespace vantorel {

class UpdateChecker;

// The offer of a newer build: skip this version, later, or update now. A mandatory offer has
// only "Update now" and cannot be dismissed.
class UpdatePromptDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdatePromptDialog)
public:
    // The checker must outlive the dialog.
    UpdatePromptDialog(UpdateChecker &checker, UpdateInfo info, const QString &notes, QWidget *parent = nullptr);
    ~UpdatePromptDialog() override;

    bool isMandatory() const { return m_info.mandatory; }
    // What "Quit now" does; by default it closes the window that hosts the dialog, which runs
    // the application's close handling.
    void setQuitAction(std::function<void()> quit);

    void reject() override;

private:
    void skipVersion();
    QCoro::Task<> updateNow();

    UpdateChecker &m_checker;
    UpdateInfo m_info;
    std::function<void()> m_quit;
};

// "Quit before installing" over the parent: "Later" answers false, "Quit now" true and then
// runs quit. A click on the window's close button counts as "Later".
class QuitBeforeInstallDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitBeforeInstallDialog)
public:
    explicit QuitBeforeInstallDialog(QWidget *parent = nullptr);
    ~QuitBeforeInstallDialog() override;
};

QCoro::Task<bool> confirmQuitBeforeInstall(QWidget *parent, std::function<void()> quit);

// Shows the offer over the parent, with the notes of the current language, until it closes.
// Used by the root's check and by the settings screen's manual check.
QCoro::Task<> showUpdatePrompt(UpdateChecker &checker, UpdateInfo info, QWidget *parent);

struct UpdateCheckHooks
{
    // Asked after the check returned: whether the prompt may still be shown (the root is shown,
    // a screen is open and the session still has a token). Unset means yes.
    std::function<bool()> stillWanted;
    // Told when the release check returned (the root keeps the time of its last check).
    std::function<void()> checked;
};

// The root's check for a new session: ask, and show the prompt over dialogParent when there is
// an offer. Every failure is swallowed; the user sees nothing. Returns once the prompt closed.
// The checker must outlive dialogParent; the hooks are not called once dialogParent is gone.
QCoro::Task<> runUpdateCheck(UpdateChecker &checker, QWidget *dialogParent, UpdateCheckHooks hooks = {});

} // namespace vantorel
