#include "account/profile/account_deletion_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/sign_in/account_texts.h"
#include "account/browser_sign_in/browser_sign_in.h"
#include "account/browser_sign_in/browser_sign_in_system_window.h"
#include "foundation/widgets/busy_indicator.h"
#include "account/browser_sign_in/oidc_error.h"
#include "foundation/widgets/password_field.h"
#include "account/profile/profile_menu_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "l10n/api_error_texts.h"
#include "l10n/api_message_texts.h"
#include "l10n/app_localizations.h"
#include "account/profile/identity_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The message bar on show goes first; the new text follows it.
void replaceMessage(const QPointer<Messenger> &messenger, const QString &text)
{
    if (!messenger)
        return;
    messenger->hideCurrent();
    messenger->showMessage(text);
}

QString dangerColor()
{
    return appliedTheme().error.name(QColor::HexRgb);
}
} // namespace

AccountDeletionDialog::AccountDeletionDialog(AppServices &services, DeletionMode mode, std::optional<QString> token,
                                             QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_mode(std::move(mode))
    , m_token(std::move(token))
    , m_window(std::make_shared<SystemBrowserSignInWindow>())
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
        m_password = new PasswordField({.key = u"delete-account-password"_s,
                                        .label = accountText::password(l10n),
                                        .icon = AccountIcon::Lock,
                                        .autofocus = true,
                                        .onSubmit = [this] { confirmDeleteAccount(); },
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
    m_confirm = new QPushButton(confirmLabel(l10n, m_mode), this);
    m_confirm->setObjectName(u"delete-account-confirm"_s);
    m_confirm->setAutoDefault(false);
    m_confirm->setStyleSheet(u"QPushButton { background-color: %1; color: white; border: none; }"_s.arg(dangerColor()));
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirmDeleteAccount(); });
    actions->addWidget(m_confirm);
    m_busyIndicator = new BusyIndicator(24, 3, this);
    m_busyIndicator->setObjectName(u"delete-account-busy"_s);
    m_busyIndicator->hide();
    actions->addWidget(m_busyIndicator);
    layout->addLayout(actions);
}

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

QString AccountDeletionDialog::providerNote(const AppLocalizations &l10n, const QString &provider)
{
    return l10n
        .pick(u"This account signs in with %1. Confirm with %1 to delete it.",
              u"Akaun ini log masuk dengan %1. Sahkan dengan %1 untuk memadamnya.",
              u"此账户通过 %1 登录。请通过 %1 确认以删除此账户。", u"此帳戶透過 %1 登入。請透過 %1 確認以刪除此帳戶。")
        .arg(signInProviderLabel(provider));
}

QString AccountDeletionDialog::confirmLabel(const AppLocalizations &l10n, const DeletionMode &mode)
{
    return mode.provider ? profileMenuText::confirmWith(l10n, signInProviderLabel(*mode.provider))
                         : profileMenuText::deleteAccount(l10n);
}

void AccountDeletionDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_confirm->setVisible(!busy);
    m_busyIndicator->setVisible(busy);
}

QCoro::Task<> AccountDeletionDialog::confirmDeleteAccount()
{
    if (m_busy)
        co_return;
    QPointer self(this);
    const AppLocalizations &l10n = AppLocalizations::current();
    const QPointer<Messenger> messenger(Messenger::current());
    const DeletionMode mode = m_mode;
    // Taken exactly as typed.
    const QString password = m_password ? m_password->text() : QString();
    if (!mode.provider && password.isEmpty()) {
        replaceMessage(messenger, accountText::passwordEmpty(l10n));
        co_return;
    }
    setBusy(true);
    // The services outlive every screen; the window is shared so the flow may outlive the dialog.
    AppServices *services = &m_services;
    const std::shared_ptr<SystemBrowserSignInWindow> window = m_window;
    const std::optional<QString> token = m_token;

    bool deleted = false;
    std::optional<QString> message;
    if (!token) {
        message = profileMenuText::noTokenFailure(l10n);
    } else {
        try {
            std::optional<QString> reauthToken;
            if (mode.provider) {
                BrowserSignIn flow(ApiClient(), *window);
                const QString purpose = u"reauth"_s;
                const BrowserSignInResult result = co_await flow.startBrowserSignIn(*mode.provider, purpose, token);
                const ApiClient api;
                reauthToken = co_await completeReauthentication(api, *token, result.handoffCode, result.codeVerifier);
            }
            const ApiClient api;
            co_await deleteAccount(api, *token, password, reauthToken);
            deleted = true;
        } catch (const OidcError &error) {
            if (!error.isCancelled())
                message = oidcFailureText(l10n, std::current_exception(), mode.provider.value_or(QString()));
        } catch (...) {
            message = profileMenuText::withErrorPrefix(
                l10n, oidcFailureText(l10n, std::current_exception(), mode.provider.value_or(QString())));
        }
    }

    if (deleted) {
        try {
            co_await services->session.signOut({.callServer = false});
        } catch (...) {
            // The account is gone on the server; the local session goes with the screens below.
        }
        const bool shown = self && self->isVisible();
        if (self)
            self->accept();
        // Whether or not the dialog was still open, nothing of the old session stays on the stack.
        openSignIn(*services);
        if (shown)
            replaceMessage(messenger, l10n.pick(u"Your account has been deleted.", u"Akaun anda telah dipadam.",
                                                u"您的账户已删除。", u"您的帳戶已刪除。"));
        co_return;
    }
    if (!self || !self->isVisible())
        co_return;
    if (message)
        replaceMessage(messenger, *message);
    setBusy(false);
}

} // namespace vantorel
