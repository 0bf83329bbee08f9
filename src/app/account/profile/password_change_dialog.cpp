#include "account/profile/password_change_dialog.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/sign_in/account_texts.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/password_field.h"
#include "account/profile/profile_menu_texts.h"
#include "foundation/net/api_client.h"
#include "foundation/navigation/messenger.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "account/profile/identity_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
void replaceMessage(const QPointer<Messenger> &messenger, const QString &text)
{
    if (!messenger)
        return;
    messenger->hideCurrent();
    messenger->showMessage(text);
}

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

PasswordChangeDialog::PasswordChangeDialog(std::optional<QString> token, QWidget *parent)
    : QDialog(parent)
    , m_token(std::move(token))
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
    m_confirmation = new PasswordField({.key = u"change-password-confirm"_s,
                                        .label = accountText::confirmPassword(l10n),
                                        .icon = AccountIcon::LockOutline,
                                        .onSubmit = [this] { submitPasswordChange(); },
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
    m_save = new QPushButton(l10n.pick(u"Save", u"Simpan", u"保存", u"儲存"), this);
    m_save->setObjectName(u"change-password-save"_s);
    m_save->setProperty("role", u"primary"_s);
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { submitPasswordChange(); });
    actions->addWidget(m_save);
    m_busyIndicator = new BusyIndicator(24, 3, this);
    m_busyIndicator->setObjectName(u"change-password-busy"_s);
    m_busyIndicator->hide();
    actions->addWidget(m_busyIndicator);
    layout->addLayout(actions);
}

PasswordChangeDialog::~PasswordChangeDialog() = default;

std::optional<QString> PasswordChangeDialog::localCheckFailure(const AppLocalizations &l10n, const QString &current,
                                                               const QString &password, const QString &confirmation)
{
    if (current.isEmpty() || password.isEmpty())
        return accountText::passwordEmpty(l10n);
    if (password.size() < kMinimumPasswordLength)
        return accountText::passwordTooShort(l10n);
    if (password != confirmation)
        return accountText::passwordsDiffer(l10n);
    return std::nullopt;
}

void PasswordChangeDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setVisible(!busy);
    m_busyIndicator->setVisible(busy);
}

QCoro::Task<> PasswordChangeDialog::submitPasswordChange()
{
    if (m_busy)
        co_return;
    QPointer self(this);
    const AppLocalizations &l10n = AppLocalizations::current();
    const QPointer<Messenger> messenger(Messenger::current());
    // The texts go as typed: passwords are never trimmed.
    const QString current = m_current->text();
    const QString password = m_password->text();
    if (const std::optional<QString> failure = localCheckFailure(l10n, current, password, m_confirmation->text())) {
        replaceMessage(messenger, *failure);
        co_return;
    }
    setBusy(true);
    const std::optional<QString> token = m_token;
    if (!token) {
        replaceMessage(messenger, profileMenuText::noTokenFailure(l10n));
        setBusy(false);
        co_return;
    }

    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        const ApiClient api;
        answer = co_await changePassword(api, *token, current, password);
    } catch (...) {
        failure = std::current_exception();
    }
    // A password changed after the dialog closed stays changed; nothing is shown for it.
    if (!self || !self->isVisible())
        co_return;
    if (answer) {
        self->accept();
        const QJsonValue info = answer->value(u"message_info"_s);
        const QVariant result = !info.isUndefined() && !info.isNull() ? info.toVariant() : answer->value(u"message"_s).toVariant();
        replaceMessage(messenger, localizeApiError(l10n, result,
                                                   l10n.pick(u"Password updated", u"Kata laluan dikemas kini",
                                                             u"密码已更新", u"密碼已更新")));
        co_return;
    }
    replaceMessage(messenger, profileMenuText::withErrorPrefix(l10n, localizeApiError(l10n, failure)));
    setBusy(false);
}

} // namespace vantorel
