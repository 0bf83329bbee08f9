/*
 * Asks the user to confirm the deletion of the account and leaves the work to
 * ProfileMenuController. The mode is read from the controller once and decides the layout: a
 * password field, or a note naming the sign-in provider. Confirming passes the password on but
 * does not close the dialog. The controller's changed signal updates the busy state of the confirm
 * button, and its flowFinished signal closes the dialog.
 */
#include "account/profile/account_deletion_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/profile/profile_menu_controller.h"
#include "account/profile/profile_menu_texts.h"
#include "account/sign_in/account_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/password_field.h"
#include "foundation/widgets/submit_button.h"
#include "l10n/api_message_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// HexRgb gives the #rrggbb form that style sheets accept, without an alpha part. The colour is
// that of the theme applied at the time of the call.
QString dangerColor()
{
    return appliedTheme().error.name(QColor::HexRgb);
}
} // namespace

// The mode is copied, so the texts and the presence of the password field agree with each other
// for as long as the dialog lives, whatever the controller holds later. It must therefore be
// settled before the dialog is made.
AccountDeletionDialog::AccountDeletionDialog(ProfileMenuController &controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(&controller)
    , m_mode(controller.deletionMode())
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"delete-account-dialog"_s);
    setWindowTitle(profileMenuText::deleteAccount(l10n));
    setMinimumWidth(380);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    auto *warning = new QLabel(warningText(l10n, m_mode), this);
    warning->setObjectName(u"delete-account-warning"_s);
    warning->setTextFormat(Qt::PlainText);
    warning->setWordWrap(true);
    warning->setStyleSheet(u"color: %1;"_s.arg(dangerColor()));
    layout->addWidget(warning);
    layout->addSpacing(16);

    // With a provider, m_password keeps the null it has from the header, and confirm() relies on
    // that to know there is no field to read.
    if (m_mode.provider) {
        auto *note = new QLabel(providerNote(l10n, *m_mode.provider), this);
        note->setObjectName(u"delete-account-provider-note"_s);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        layout->addWidget(note);
    } else {
        auto *caption = new QLabel(accountText::password(l10n), this);
        caption->setTextFormat(Qt::PlainText);
        caption->setProperty("role", u"muted"_s);
        layout->addWidget(caption);
        layout->addSpacing(6);
        // onSubmit runs the same confirm() as the button, so both ways of confirming send the same
        // thing.
        m_password = new PasswordField({.key = u"delete-account-password"_s,
                                        .label = accountText::password(l10n),
                                        .icon = AccountIcon::Lock,
                                        .autofocus = true,
                                        .onSubmit = [this] { confirm(); },
                                        .autofillHints = {u"password"_s}},
                                       this);
        layout->addWidget(m_password);
    }
    layout->addSpacing(20);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    auto *cancel = new QPushButton(profileMenuText::cancel(l10n), this);
    cancel->setObjectName(u"delete-account-cancel"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    m_confirm = new SubmitButton(u"delete-account-confirm"_s, this);
    m_confirm->setText(confirmLabel(l10n, m_mode));
    // A push button in a dialog is auto-default unless told otherwise, and Enter can press such a
    // button. Turning that off keeps Enter from starting the deletion through this button.
    m_confirm->setAutoDefault(false);
    m_confirm->setStyleSheet(u"QPushButton { background-color: %1; color: white; border: none; }"_s.arg(dangerColor()));
    connect(m_confirm, &QPushButton::clicked, this, &AccountDeletionDialog::confirm);
    actions->addWidget(m_confirm);
    layout->addLayout(actions);

    // The dialog is the receiver of both connections, so they end with it even though the
    // controller may live on.
    connect(&controller, &ProfileMenuController::changed, this, &AccountDeletionDialog::render);
    connect(&controller, &ProfileMenuController::flowFinished, this, &QDialog::accept);
    // The controller may be busy already when the dialog opens, and changed tells only of later
    // changes.
    render();
}

// Defined here, where the classes that the header only forward-declares are complete.
AccountDeletionDialog::~AccountDeletionDialog() = default;

QString AccountDeletionDialog::warningText(const AppLocalizations &l10n, const DeletionMode &mode)
{
    if (mode.provider)
        return l10n.pick(u"This permanently deletes your account and personal data. This cannot be undone.",
                         u"Ini akan memadam akaun dan data peribadi anda secara kekal. Tindakan ini tidak boleh "
                         u"dibatalkan.",
                         u"这将永久删除您的账户和个人数据，且无法撤销。", u"這將永久刪除您的帳戶和個人資料，且無法復原。");
    return l10n.pick(u"This permanently deletes your account and personal data. This cannot be undone. Enter your "
                     u"password to confirm.",
                     u"Ini akan memadam akaun dan data peribadi anda secara kekal. Tindakan ini tidak boleh "
                     u"dibatalkan. Masukkan kata laluan anda untuk mengesahkan.",
                     u"这将永久删除您的账户和个人数据，且无法撤销。请输入密码以确认。",
                     u"這將永久刪除您的帳戶和個人資料，且無法復原。請輸入密碼以確認。");
}

// Each text has %1 twice, and one arg() call fills both places, since it replaces every occurrence
// of the lowest-numbered marker.
QString AccountDeletionDialog::providerNote(const AppLocalizations &l10n, const QString &provider)
{
    return l10n
        .pick(u"This account signs in with %1. Confirm with %1 to delete it.",
              u"Akaun ini log masuk dengan %1. Sahkan dengan %1 untuk memadamnya.",
              u"此账户通过 %1 登录。请通过 %1 确认以删除此账户。", u"此帳戶透過 %1 登入。請透過 %1 確認以刪除此帳戶。")
        .arg(signInProviderLabel(provider));
}

// Without a provider the button reads the same as the window title; with one it names the provider
// by the same label as the note.
QString AccountDeletionDialog::confirmLabel(const AppLocalizations &l10n, const DeletionMode &mode)
{
    return mode.provider ? profileMenuText::confirmWith(l10n, signInProviderLabel(*mode.provider))
                         : profileMenuText::deleteAccount(l10n);
}

// A controller that is gone counts as not busy.
bool AccountDeletionDialog::isBusy() const
{
    return m_controller && m_controller->isBusy();
}

void AccountDeletionDialog::render()
{
    m_confirm->setBusy(isBusy());
}

// The button and the password field both lead here. In provider mode there is no field, and an
// empty string is passed instead.
void AccountDeletionDialog::confirm()
{
    // Taken exactly as typed.
    if (m_controller)
        m_controller->confirmDeleteAccount(m_password ? m_password->text() : QString());
}

} // namespace vantorel
