#include "account/second_factor/authenticator_setup_screen.h"

#include <optional>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/second_factor/authenticator_outcome.h"
#include "account/second_factor/authenticator_texts.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/code_entry_field.h"
#include "foundation/widgets/form_page.h"
#include "account/second_factor/qr_code_view.h"
#include "account/second_factor/recovery_codes_dialog.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/net/api_client.h"
#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"
#include "account/second_factor/authenticator_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

struct AuthenticatorSetupScreen::State
{
    AppServices &services;
    QString email;
    QString otpauthUri;
    std::optional<QString> setupToken;
    std::optional<QString> bearerToken;
    bool rememberMe = false;

    QString enteredCode;
    bool busy = false;
    ApiClient api;

    CodeEntryField *codeField = nullptr;
    QPushButton *verify = nullptr;
    BusyIndicator *progress = nullptr;
};

AuthenticatorSetupScreen::AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri,
                                                   QString setupToken, bool rememberMe, QWidget *parent)
    : QWidget(parent)
    , d(new State{services, std::move(email), std::move(otpauthUri), std::move(setupToken), std::nullopt, rememberMe})
{
    build();
}

AuthenticatorSetupScreen::AuthenticatorSetupScreen(AppServices &services, QString email, QString otpauthUri,
                                                   ProfileEnrolment profile, QWidget *parent)
    : QWidget(parent)
    , d(new State{services, std::move(email), std::move(otpauthUri), std::nullopt, std::move(profile.bearerToken),
                  false})
{
    build();
}

AuthenticatorSetupScreen::~AuthenticatorSetupScreen() = default;

bool AuthenticatorSetupScreen::isProfileMode() const
{
    return d->bearerToken.has_value();
}

bool AuthenticatorSetupScreen::isBusy() const
{
    return d->busy;
}

void AuthenticatorSetupScreen::build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"authenticator_setup_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleBar = new ScreenTitleBar(this, this);
    titleBar->setTitle(authenticatorText::setupTitle(l10n));
    layout->addWidget(titleBar);

    auto *page = new FormPage(420, this);
    layout->addWidget(page, 1);
    QWidget *column = page->column();
    QVBoxLayout *body = page->columnLayout();

    // No text form of the address or its secret is shown.
    body->addWidget(new QrCodeView(d->otpauthUri, column), 0, Qt::AlignHCenter);
    body->addSpacing(20);
    auto *scan = new QLabel(authenticatorText::scanQrCode(l10n), column);
    scan->setTextFormat(Qt::PlainText);
    scan->setWordWrap(true);
    scan->setAlignment(Qt::AlignCenter);
    QFont large = scan->font();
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

    d->codeField = new CodeEntryField(
        CodeEntryField::Options{
            .onChanged = [this](const QString &code) { d->enteredCode = code; },
            .onCompleted = [this](const QString &) { confirmAuthenticatorSetup(); },
        },
        column);
    body->addWidget(d->codeField);
    body->addSpacing(24);

    d->verify = new QPushButton(authenticatorText::verify(l10n), column);
    d->verify->setObjectName(u"authenticator_setup_verify_button"_s);
    d->verify->setProperty("role", u"primary"_s);
    d->verify->setMinimumHeight(40);
    connect(d->verify, &QPushButton::clicked, this, [this] { confirmAuthenticatorSetup(); });
    d->progress = new BusyIndicator(28, 3, column);
    body->addWidget(d->verify);
    body->addWidget(d->progress, 0, Qt::AlignHCenter);
    body->addStretch(1);
    render();
}

void AuthenticatorSetupScreen::render()
{
    d->codeField->setInputEnabled(!d->busy);
    d->verify->setVisible(!d->busy);
    d->progress->setVisible(d->busy);
}

QCoro::Task<> AuthenticatorSetupScreen::confirmAuthenticatorSetup()
{
    QPointer<QWidget> self(this);
    if (d->enteredCode.size() != CodeEntryField::kLength) {
        showAuthenticatorMessage(authenticatorText::enterSixDigitCode(AppLocalizations::current()));
        co_return;
    }
    if (d->busy)
        co_return;
    d->busy = true;
    render();

    State &state = *d;
    std::exception_ptr failure;
    try {
        QJsonObject answer;
        if (state.bearerToken) {
            answer = co_await confirmProfileAuthenticator(state.api, *state.bearerToken, state.enteredCode);
        } else {
            const QString setupToken = state.setupToken.value_or(QString());
            answer = co_await confirmSetupAtSignIn(state.api, state.enteredCode, setupToken);
        }
        if (!isScreenShown(self))
            co_return;
        if (answer.contains(u"access_token"_s)) {
            // Named: GCC 12 destroys an aggregate temporary inside a co_await expression twice.
            SignInContext context{state.services, self, state.rememberMe};
            co_await finishSecondFactorSignIn(context, answer, state.email, true);
        } else if (state.bearerToken && !answer.value(u"message"_s).isUndefined()
                   && !answer.value(u"message"_s).isNull()) {
            const QStringList codes = recoveryCodesOf(answer);
            if (!codes.isEmpty())
                co_await showRecoveryCodes(codes);
            if (isScreenShown(self) && Navigator::current()) {
                Navigator::current()->remove(self, true);
                co_return;
            }
        } else {
            showAuthenticatorMessage(verificationRefusalText(answer));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && isScreenShown(self))
        showAuthenticatorMessage(verificationFailureText(failure));
    d->busy = false;
    render();
}

} // namespace vantorel
