/*
 * Shows the second step of a sign-in and lets the user enter either an authenticator code or a
 * recovery code. The inputs push each edit into the controller, which owns the code, the mode and
 * the busy state; its changed signal leads back to render(), which redraws the widgets from that
 * state. The Verify button, Enter and a completed code all end in the controller's submit(). An
 * accepted answer returns through the handler set in the constructor and goes on to the shared
 * sign-in completion, provided the screen is still shown.
 */
#include "account/second_factor/authenticator_challenge_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/second_factor/authenticator_code_controller.h"
#include "account/second_factor/authenticator_outcome.h"
#include "account/second_factor/authenticator_texts.h"
#include "foundation/widgets/code_entry_field.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/submit_button.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// m_email is copied before the controller's Challenge moves the parameter away; this holds because
// m_email is declared before m_controller. The handler ignores the verdict, since on a challenge
// SignedIn is the one verdict that reaches it.
AuthenticatorChallengeScreen::AuthenticatorChallengeScreen(AppServices &services, QString email,
                                                           QString challengeToken, bool rememberMe, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_email(email)
    , m_rememberMe(rememberMe)
    , m_controller(new AuthenticatorCodeController(
          AuthenticatorCodeController::Challenge{std::move(email), std::move(challengeToken)}, this))
{
    // Recovery codes in a token answer are not shown.
    m_controller->setAcceptedHandler(
        [this](AuthenticatorVerdict, QJsonObject answer) { return finishChallenge(std::move(answer)); });
    connect(m_controller, &AuthenticatorCodeController::changed, this, &AuthenticatorChallengeScreen::render);
    showMessagesWhileShown(*m_controller, this);
    build();
}

AuthenticatorChallengeScreen::~AuthenticatorChallengeScreen() = default;

bool AuthenticatorChallengeScreen::isBusy() const
{
    return m_controller->isBusy();
}

bool AuthenticatorChallengeScreen::usesRecoveryCode() const
{
    return m_controller->usesRecoveryCode();
}

// render() runs last because it dereferences the prompt, both inputs, the button and the toggle,
// which all have to exist by then.
void AuthenticatorChallengeScreen::build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"authenticator_challenge_screen"_s);
    auto *frame = new ScreenFrame(this, 420);
    frame->setTitle(authenticatorText::challengeTitle(l10n));
    QWidget *column = frame->page()->column();
    QVBoxLayout *body = frame->body();
    body->setSpacing(0);

    m_prompt = new QLabel(column);
    m_prompt->setObjectName(u"authenticator_challenge_prompt"_s);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignCenter);
    body->addWidget(m_prompt);
    body->addSpacing(24);

    // Both inputs live in this one slot and render() shows one at a time, so the code field can be
    // replaced without disturbing the rest of the column.
    m_codeSlot = new QWidget(column);
    auto *slotLayout = new QVBoxLayout(m_codeSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_recoveryInput = new QLineEdit(m_codeSlot);
    m_recoveryInput->setObjectName(u"authenticator_recovery_code_field"_s);
    m_recoveryInput->setPlaceholderText(authenticatorText::recoveryCodeLabel(l10n));
    m_recoveryInput->setAccessibleName(authenticatorText::recoveryCodeLabel(l10n));
    // These are hints to the input method and enforce nothing; the controller itself trims and
    // capitalises the recovery code on submit.
    m_recoveryInput->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    m_recoveryInput->setMinimumHeight(40);
    connect(m_recoveryInput, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller->setRecoveryCode(text); });
    // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
    // its handle.
    connect(m_recoveryInput, &QLineEdit::returnPressed, this, [this] { m_controller->submit(); });
    slotLayout->addWidget(m_recoveryInput);
    body->addWidget(m_codeSlot);
    replaceCodeField();
    body->addSpacing(24);

    m_verify = new SubmitButton(u"authenticator_challenge_verify_button"_s, column);
    m_verify->setText(authenticatorText::verify(l10n));
    connect(m_verify, &QPushButton::clicked, this, [this] { m_controller->submit(); });
    body->addWidget(m_verify);

    m_toggle = new QPushButton(column);
    m_toggle->setObjectName(u"authenticator_recovery_toggle"_s);
    m_toggle->setProperty("role", u"text"_s);
    m_toggle->setFlat(true);
    connect(m_toggle, &QPushButton::clicked, this, [this] { toggleRecoveryCode(); });
    body->addSpacing(8);
    body->addWidget(m_toggle, 0, Qt::AlignHCenter);
    render();
}

// A new, empty field each time: the field cannot be cleared from outside.
void AuthenticatorChallengeScreen::replaceCodeField()
{
    // The old field is deleted once control is back in the event loop, while m_codeField already
    // points to the new one.
    if (m_codeField)
        m_codeField->deleteLater();
    m_codeField = new CodeEntryField(
        CodeEntryField::Options{
            .onChanged = [this](const QString &code) { m_controller->setCode(code); },
            .onCompleted = [this](const QString &) { m_controller->submit(); },
        },
        m_codeSlot);
    m_codeSlot->layout()->addWidget(m_codeField);
}

// Safe to repeat, as it derives everything from the controller. While busy, both inputs and the
// toggle are disabled, so neither code nor mode changes under a running request.
void AuthenticatorChallengeScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool recovery = m_controller->usesRecoveryCode();
    const bool busy = m_controller->isBusy();
    m_prompt->setText(recovery ? authenticatorText::enterRecoveryCode(l10n)
                               : authenticatorText::enterSixDigitCode(l10n));
    m_codeField->setVisible(!recovery);
    m_codeField->setInputEnabled(!busy);
    m_recoveryInput->setVisible(recovery);
    m_recoveryInput->setEnabled(!busy);
    m_verify->setBusy(busy);
    m_toggle->setText(recovery ? authenticatorText::useAuthenticatorCode(l10n)
                               : authenticatorText::useRecoveryCode(l10n));
    m_toggle->setEnabled(!busy);
}

void AuthenticatorChallengeScreen::toggleRecoveryCode()
{
    // A refused switch, as when busy, leaves the typed text alone.
    if (!m_controller->toggleRecoveryCode())
        return;
    const bool recovery = m_controller->usesRecoveryCode();
    m_recoveryInput->clear();
    if (!recovery)
        replaceCodeField();
    // The controller's changed signal has already caused one render, but a replaced code field is
    // new since then and needs its visibility and enabled state set.
    render();
    if (recovery)
        m_recoveryInput->setFocus();
}

QCoro::Task<> AuthenticatorChallengeScreen::submitAuthenticatorCode()
{
    co_await m_controller->submit();
}

QCoro::Task<> AuthenticatorChallengeScreen::finishChallenge(QJsonObject answer)
{
    // The controller awaits this, so an exception thrown here is shown as a verification failure.
    // No member is touched after the last co_await, because completing the sign-in may remove this
    // screen.
    QPointer<QWidget> self(this);
    if (!isScreenShown(self))
        co_return;
    // Named: GCC 12 destroys an aggregate temporary inside a co_await expression twice.
    SignInContext context{m_services, self, m_rememberMe};
    co_await finishSecondFactorSignIn(context, std::move(answer), m_email, false);
}

} // namespace vantorel
