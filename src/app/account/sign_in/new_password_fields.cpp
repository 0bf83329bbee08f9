/*
 * Stacks two captioned password inputs and forwards their edits and the submit action to the
 * callbacks in Options. It neither compares nor stores the passwords; the callbacks' owner does
 * that. The constructor finishes with retranslate(), and the owner calls it again when the
 * language or theme changes.
 */
#include "account/sign_in/new_password_fields.h"

#include <QLabel>
#include <QVBoxLayout>

#include "account/sign_in/account_texts.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/password_field.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

NewPasswordFields::NewPasswordFields(Options options, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_passwordCaption = fieldCaption(this);
    // Has no onSubmit: its keyboard action is Next, and submitting is left to the confirmation.
    m_password = new PasswordField({.key = options.passwordKey,
                                    .icon = AccountIcon::Lock,
                                    .keyboardAction = KeyboardAction::Next,
                                    .autofillHints = {u"newPassword"_s}},
                                   this);
    // An empty std::function throws when it is called, so a callback that was not given is not
    // connected.
    if (options.onPasswordChanged)
        connect(m_password, &QLineEdit::textChanged, this, options.onPasswordChanged);
    layout->addWidget(captionedField(m_passwordCaption, m_password, this));
    layout->addSpacing(16);

    m_confirmationCaption = fieldCaption(this);
    // Carries the same "newPassword" hint as the first input, since both take the same new
    // password.
    m_confirmation = new PasswordField({.key = options.confirmationKey,
                                        .icon = AccountIcon::LockOutline,
                                        .keyboardAction = KeyboardAction::Done,
                                        .onSubmit = options.onSubmit,
                                        .autofillHints = {u"newPassword"_s}},
                                       this);
    if (options.onConfirmationChanged)
        connect(m_confirmation, &QLineEdit::textChanged, this, options.onConfirmationChanged);
    layout->addWidget(captionedField(m_confirmationCaption, m_confirmation, this));
    // The captions have no text until this call.
    retranslate();
}

void NewPasswordFields::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_passwordCaption->setText(accountText::password(l10n));
    // Reads the caption just set, so caption and label cannot differ; the caption has to be
    // updated first.
    m_password->setLabel(m_passwordCaption->text());
    m_password->refresh();
    m_confirmationCaption->setText(accountText::confirmPassword(l10n));
    m_confirmation->setLabel(m_confirmationCaption->text());
    m_confirmation->refresh();
}

} // namespace vantorel
