/*
 * Shows both steps of a password reset in one column and leaves the decisions to
 * AccountResetController. The inputs pass their text to the controller, whose changed signal runs
 * render(), and render() reads the state back into the widgets. The widgets of the second step do
 * not exist until render() first sees codeSent(), so code that touches them has to test a pointer
 * first. A change of locale or theme runs retranslate(), which ends in render() because some texts
 * depend on the state as well as on the language.
 */
#include "account/sign_in/account_reset_screen.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/widgets/tinted_icon.h"
#include "account/sign_in/account_reset_controller.h"
#include "account/sign_in/account_texts.h"
#include "account/sign_in/input_problem_label.h"
#include "account/sign_in/new_password_fields.h"
#include "foundation/widgets/code_entry_field.h"
#include "foundation/widgets/password_field.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/submit_button.h"
#include "foundation/widgets/text_input.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_settings.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// buildBody() comes ahead of the connections and the first retranslate() and render(), which use
// the e-mail field, the problem line and the button without a null test.
AccountResetScreen::AccountResetScreen(AppServices &services, QString initialEmail, QWidget *parent)
    : QWidget(parent)
    , m_controller(new AccountResetController(std::move(initialEmail), this))
{
    setObjectName(u"account_reset_screen"_s);
    m_frame = new ScreenFrame(this, 440);
    buildBody();

    connect(m_controller, &AccountResetController::changed, this, &AccountResetScreen::render);
    connect(m_controller, &AccountResetController::messageRequested, this, &Messenger::tellCurrent);
    // The screen leaves without handing over a result; with no current navigator the request has
    // no effect.
    connect(m_controller, &AccountResetController::closeRequested, this, [this] {
        if (Navigator *navigator = Navigator::current())
            navigator->remove(this);
    });
    connect(&services.locale, &LocaleSettings::changed, this, &AccountResetScreen::retranslate);
    // A theme change takes the same path as a language change because the icon and colours of the
    // resend button are made in retranslateSecondStep().
    connect(&services.theme, &ThemeSettings::changed, this, &AccountResetScreen::retranslate);
    retranslate();
    render();
}

AccountResetScreen::~AccountResetScreen() = default;

void AccountResetScreen::buildBody()
{
    QWidget *column = m_frame->page()->column();
    QVBoxLayout *body = m_frame->body();
    body->setSpacing(0);

    m_emailCaption = fieldCaption(column);
    m_email = new TextInput(u"reset_email_field"_s, AccountIcon::Email,
                            Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText, column);
    // Set before textChanged is connected, so the address that came from the controller is not
    // sent back to it as an edit.
    m_email->setText(m_controller->email());
    applyKeyboardAction(m_email, KeyboardAction::Done, [this] { m_controller->submitAccountReset(); });
    connect(m_email, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller->setEmail(text); });
    body->addWidget(captionedField(m_emailCaption, m_email, column));

    // An empty holder keeps the place of the second step between the e-mail and the problem line.
    // Its 24 pixel gap is a margin inside the holder and not spacing in the body, so the gap
    // disappears with the holder while that is hidden.
    m_secondStep = new QWidget(column);
    m_secondStep->setObjectName(u"reset_second_step"_s);
    m_secondStepLayout = new QVBoxLayout(m_secondStep);
    m_secondStepLayout->setContentsMargins(0, 24, 0, 0);
    m_secondStepLayout->setSpacing(0);
    body->addWidget(m_secondStep);
    body->addSpacing(16);
    // Both spacings stay while the problem line is hidden, which leaves 16 + 16 = 32 pixels above
    // the button.
    m_problem = inputProblemLabel(u"reset_input_problem"_s, column);
    body->addWidget(m_problem);
    body->addSpacing(16);

    m_submit = new SubmitButton(u"reset_submit_button"_s, column);
    // The same call serves both steps. The screen passes no step along, so the choice rests on the
    // controller's state.
    connect(m_submit, &QPushButton::clicked, this, [this] { m_controller->submitAccountReset(); });
    body->addWidget(m_submit);
}

// Runs once, from render(), with m_code as the mark that it has run. The texts come last because
// retranslateSecondStep() uses the caption, the resend button and the password fields without null
// tests.
void AccountResetScreen::buildSecondStep()
{
    QWidget *step = m_secondStep;
    QVBoxLayout *layout = m_secondStepLayout;

    m_codeCaption = new QLabel(step);
    m_codeCaption->setTextFormat(Qt::PlainText);
    layout->addWidget(m_codeCaption);
    layout->addSpacing(8);
    // Completing the boxes sends nothing: the reset needs the new password too.
    m_code = new CodeEntryField({.onChanged = [this](const QString &code) { m_controller->setEnteredCode(code); }},
                                step);
    m_code->setObjectName(u"reset_code_field"_s);
    layout->addWidget(m_code);

    m_resend = new QToolButton(step);
    m_resend->setObjectName(u"reset-access-resend-code"_s);
    m_resend->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_resend->setIconSize(QSize(18, 18));
    m_resend->setAutoRaise(true);
    m_resend->setCursor(Qt::PointingHandCursor);
    connect(m_resend, &QToolButton::clicked, this, [this] { m_controller->resendResetCode(); });
    layout->addWidget(m_resend, 0, Qt::AlignRight);
    layout->addSpacing(16);

    m_newPassword = new NewPasswordFields(
        {.passwordKey = u"reset_password_field"_s,
         .confirmationKey = u"reset_confirm_password_field"_s,
         .onPasswordChanged = [this](const QString &text) { m_controller->setNewPassword(text); },
         .onConfirmationChanged = [this](const QString &text) { m_controller->setConfirmation(text); },
         .onSubmit = [this] { m_controller->submitAccountReset(); }},
        step);
    layout->addWidget(m_newPassword);
    retranslateSecondStep();
}

void AccountResetScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_frame->setTitle(accountText::reset(l10n));
    m_emailCaption->setText(accountText::emailAddress(l10n));
    m_email->setAccessibleName(m_emailCaption->text());
    m_email->refresh();
    if (m_code)
        retranslateSecondStep();
    render();
}

void AccountResetScreen::retranslateSecondStep()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_codeCaption->setText(accountText::resetCode(l10n));
    // Read from the palette at each call, so a new accent reaches the icon and the label together.
    const QColor accent = palette().color(QPalette::Highlight);
    m_resend->setIcon(accountIcon(AccountIcon::Refresh, accent));
    m_resend->setStyleSheet(u"QToolButton { border: none; background: transparent; color: %1; }"
                            u"QToolButton:disabled { color: %2; }"_s.arg(accent.name(), accountIconColor().name()));
    m_newPassword->retranslate();
}

void AccountResetScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const AccountResetController &state = *m_controller;
    if (state.codeSent() && !m_code)
        buildSecondStep();
    m_secondStep->setVisible(state.codeSent());
    // Locked once the code is sent, so the address cannot be edited away from the one the code was
    // requested for.
    m_email->setEnabled(!state.codeSent() && !state.isBusy());
    m_submit->setText(state.codeSent() ? accountText::resetAccess(l10n) : accountText::sendResetCode(l10n));
    m_submit->setBusy(state.isBusy());
    showInputProblem(m_problem, state.problem());
    if (m_resend) {
        const QString label = accountText::resendCode(l10n);
        // With a countdown of 42 the English label reads "Resend Code (42s)"; at 0 the bracket
        // goes. Whether the button can be pressed is a separate answer of the controller.
        m_resend->setText(state.countdown() > 0 ? label + u" ("_s + QString::number(state.countdown()) + u"s)"_s
                                                : label);
        m_resend->setEnabled(state.canResend());
    }
}

void AccountResetScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event again after being hidden; the flag keeps a later one from pulling
    // the focus out of the input in use.
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // The zero timer waits until control is back in the event loop, after this event is handled.
    // With m_email as its context the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_email, [email = m_email] { email->setFocus(Qt::OtherFocusReason); });
}

} // namespace vantorel
