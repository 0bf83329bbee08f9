/*
 * Lays out the password form and leaves the work to a ProfileMenuController. Save and the submit
 * key of the last field both end in submit(), which passes the three texts on. The controller
 * answers through signals: changed leads to render(), which copies its busy state to the Save
 * button, and flowFinished accepts the dialog. The dialog itself holds no state of the request, so
 * closing it does not stop one that runs.
 */
#include "account/profile/password_change_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/profile/profile_menu_controller.h"
#include "account/profile/profile_menu_texts.h"
#include "account/sign_in/account_texts.h"
#include "foundation/widgets/password_field.h"
#include "foundation/widgets/submit_button.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The field arrives as a child of the dialog, and adding it to this layout makes the box its
// parent. The margins are zero, so the gaps between two boxes come from the caller's addSpacing()
// alone.
QWidget *captioned(const QString &caption, PasswordField *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *label = new QLabel(caption, box);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", u"muted"_s);
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}
} // namespace

// The controller is held in a QPointer because it belongs to someone else and may be destroyed
// first; isBusy() and submit() test it before use.
PasswordChangeDialog::PasswordChangeDialog(ProfileMenuController &controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(&controller)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"change-password-dialog"_s);
    setWindowTitle(profileMenuText::changePassword(l10n));
    setMinimumWidth(380);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    const QString currentLabel = l10n.pick(u"Current Password", u"Kata Laluan Semasa", u"当前密码", u"目前密碼");
    m_current = new PasswordField({.key = u"change-password-current"_s,
                                   .label = currentLabel,
                                   .icon = AccountIcon::Lock,
                                   .autofocus = true,
                                   .keyboardAction = KeyboardAction::Next,
                                   .autofillHints = {u"password"_s}},
                                  this);
    layout->addWidget(captioned(currentLabel, m_current, this));
    layout->addSpacing(16);
    m_password = new PasswordField({.key = u"change-password-new"_s,
                                    .label = accountText::password(l10n),
                                    .icon = AccountIcon::Lock,
                                    .keyboardAction = KeyboardAction::Next,
                                    .autofillHints = {u"newPassword"_s}},
                                   this);
    layout->addWidget(captioned(accountText::password(l10n), m_password, this));
    layout->addSpacing(16);
    // The last field is the one with onSubmit, while the two above ask for the Next key. The
    // callback may capture this because the field is a child of the dialog.
    m_confirmation = new PasswordField({.key = u"change-password-confirm"_s,
                                        .label = accountText::confirmPassword(l10n),
                                        .icon = AccountIcon::LockOutline,
                                        .onSubmit = [this] { submit(); },
                                        .autofillHints = {u"newPassword"_s}},
                                       this);
    layout->addWidget(captioned(accountText::confirmPassword(l10n), m_confirmation, this));
    layout->addSpacing(20);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    // Cancel stays usable while a request runs.
    auto *cancel = new QPushButton(profileMenuText::cancel(l10n), this);
    cancel->setObjectName(u"change-password-cancel"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    m_save = new SubmitButton(u"change-password-save"_s, this);
    m_save->setText(l10n.pick(u"Save", u"Simpan", u"保存", u"儲存"));
    // Buttons in a QDialog are auto-default unless told otherwise. Switched off here, so that the
    // submit key in the last field does not press Save on top of running onSubmit.
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &PasswordChangeDialog::submit);
    actions->addWidget(m_save);
    layout->addLayout(actions);

    connect(&controller, &ProfileMenuController::changed, this, &PasswordChangeDialog::render);
    connect(&controller, &ProfileMenuController::flowFinished, this, &QDialog::accept);
    // The signal reports changes only, so the state at opening has to be read once here.
    render();
}

PasswordChangeDialog::~PasswordChangeDialog() = default;

std::optional<QString> PasswordChangeDialog::localCheckFailure(const AppLocalizations &l10n, const QString &current,
                                                               const QString &password, const QString &confirmation)
{
    return ProfileMenuController::localCheckFailure(l10n, current, password, confirmation);
}

// Counts as idle once the controller is gone.
bool PasswordChangeDialog::isBusy() const
{
    return m_controller && m_controller->isBusy();
}

void PasswordChangeDialog::render()
{
    m_save->setBusy(isBusy());
}

// The returned task is dropped and the coroutine runs on by itself. It takes the strings by value,
// so it does not depend on the fields after this call. A press while a request runs is turned away
// by the controller.
void PasswordChangeDialog::submit()
{
    if (m_controller)
        m_controller->submitPasswordChange(m_current->text(), m_password->text(), m_confirmation->text());
}

} // namespace vantorel
