/*
 * Shows the QR code of an enrolment address and confirms the first code the user types. Both
 * public constructors wrap their token in a controller target and delegate to the private one, so
 * the mode lives in the controller alone. The controller keeps the code and the busy state: its
 * changed signal leads to render(), and its accepted handler leads to finishEnrolment(). That last
 * step either completes the sign-in or shows recovery codes and closes the screen with the result
 * true.
 */
#include "account/second_factor/authenticator_setup_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "account/second_factor/authenticator_outcome.h"
#include "account/second_factor/authenticator_texts.h"
#include "account/second_factor/qr_code_view.h"
#include "account/second_factor/recovery_codes_dialog.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/code_entry_field.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/submit_button.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AuthenticatorSetupScreen::AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri,
                                                   QString setupToken, bool rememberMe, QWidget *parent)
    : AuthenticatorSetupScreen(services, std::move(email), std::move(otpauthUri),
                               AuthenticatorCodeController::SignInEnrolment{std::move(setupToken)}, rememberMe,
                               parent)
{
}

// Remember-me is passed as false because only the sign-in branch of finishEnrolment() reads it.
AuthenticatorSetupScreen::AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri,
                                                   ProfileEnrolment profile, QWidget *parent)
    : AuthenticatorSetupScreen(services, std::move(email), std::move(otpauthUri),
                               AuthenticatorCodeController::ProfileEnrolment{std::move(profile.bearerToken)}, false,
                               parent)
{
}

// The controller is a child of the screen, so the raw pointer stays valid for as long as the
// screen exists.
AuthenticatorSetupScreen::AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri,
                                                   AuthenticatorCodeController::Target target, bool rememberMe,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_email(std::move(email))
    , m_otpauthUri(std::move(otpauthUri))
    , m_rememberMe(rememberMe)
    , m_controller(new AuthenticatorCodeController(std::move(target), this))
{
    // The handler returns the task of finishEnrolment(), which leaves the controller free to wait
    // for the dialog or the sign-in to end.
    m_controller->setAcceptedHandler([this](AuthenticatorVerdict verdict, QJsonObject answer) {
        return finishEnrolment(verdict, std::move(answer));
    });
    // render() dereferences the code field and the button, so the controller must not emit changed
    // before build() has created both.
    connect(m_controller, &AuthenticatorCodeController::changed, this, &AuthenticatorSetupScreen::render);
    showMessagesWhileShown(*m_controller, this);
    build();
}

AuthenticatorSetupScreen::~AuthenticatorSetupScreen() = default;

bool AuthenticatorSetupScreen::isProfileMode() const
{
    return m_controller->isProfileEnrolment();
}

bool AuthenticatorSetupScreen::isBusy() const
{
    return m_controller->isBusy();
}

void AuthenticatorSetupScreen::build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"authenticator_setup_screen"_s);
    auto *frame = new ScreenFrame(this, 420);
    frame->setTitle(authenticatorText::setupTitle(l10n));
    QWidget *column = frame->page()->column();
    QVBoxLayout *body = frame->body();
    // With no layout spacing, the explicit addSpacing() calls are the only gaps, and each can
    // differ.
    body->setSpacing(0);

    // No text form of the address or its secret is shown.
    body->addWidget(new QrCodeView(m_otpauthUri, column), 0, Qt::AlignHCenter);
    body->addSpacing(20);
    auto *scan = new QLabel(authenticatorText::scanQrCode(l10n), column);
    // Plain text stops QLabel from guessing that a translation is rich text.
    scan->setTextFormat(Qt::PlainText);
    scan->setWordWrap(true);
    scan->setAlignment(Qt::AlignCenter);
    QFont large = scan->font();
    // Scales the inherited size, so a 10 pt base font becomes 11.5 pt.
    large.setPointSizeF(large.pointSizeF() * 1.15);
    scan->setFont(large);
    body->addWidget(scan);
    body->addSpacing(28);
    auto *prompt = new QLabel(authenticatorText::enterSixDigitCode(l10n), column);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignCenter);
    body->addWidget(prompt);
    body->addSpacing(12);

    // submit() takes no code, so the completed digits reach it only through what onChanged stored
    // with setCode().
    m_codeField = new CodeEntryField(
        CodeEntryField::Options{
            .onChanged = [this](const QString &code) { m_controller->setCode(code); },
            .onCompleted = [this](const QString &) { m_controller->submit(); },
        },
        column);
    body->addWidget(m_codeField);
    body->addSpacing(24);

    m_verify = new SubmitButton(u"authenticator_setup_verify_button"_s, column);
    m_verify->setText(authenticatorText::verify(l10n));
    connect(m_verify, &QPushButton::clicked, this, [this] { m_controller->submit(); });
    body->addWidget(m_verify);
    // Brings the new widgets in line with the controller's state without waiting for its first
    // signal.
    render();
}

// Derives both widgets from the busy flag alone, so it can run any number of times. While a
// request runs, the field takes no input.
void AuthenticatorSetupScreen::render()
{
    const bool busy = m_controller->isBusy();
    m_codeField->setInputEnabled(!busy);
    m_verify->setBusy(busy);
}

// The awaitable form of what the button and the completed field start.
QCoro::Task<> AuthenticatorSetupScreen::confirmAuthenticatorSetup()
{
    co_await m_controller->submit();
}

QCoro::Task<> AuthenticatorSetupScreen::finishEnrolment(AuthenticatorVerdict verdict, QJsonObject answer)
{
    // Becomes null if the screen is destroyed during one of the waits below; after a wait, go
    // through it and not through this.
    QPointer<QWidget> self(this);
    if (!isScreenShown(self))
        co_return;
    if (verdict == AuthenticatorVerdict::SignedIn) {
        // Named: GCC 12 destroys an aggregate temporary inside a co_await expression twice.
        SignInContext context{m_services, self, m_rememberMe};
        co_await finishSecondFactorSignIn(context, std::move(answer), m_email, true);
        co_return;
    }
    // An answer without codes skips the dialog and goes straight to closing.
    const QStringList codes = recoveryCodesOf(answer);
    if (!codes.isEmpty())
        co_await showRecoveryCodes(codes);
    // The dialog can stay open for any length of time, so the screen is checked again before it is
    // removed.
    if (isScreenShown(self) && Navigator::current())
        Navigator::current()->remove(self, true);
}

} // namespace vantorel
