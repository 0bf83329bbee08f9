#include "account/second_factor/authenticator_challenge_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/second_factor/authenticator_outcome.h"
#include "account/second_factor/authenticator_texts.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/code_entry_field.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/net/api_client.h"
#include "l10n/app_localizations.h"
#include "account/second_factor/authenticator_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

struct AuthenticatorChallengeScreen::State
{
    AppServices &services;
    QString email;
    QString challengeToken;
    bool rememberMe = false;

    QString enteredCode;
    bool busy = false;
    bool useRecoveryCode = false;
    ApiClient api;

    QLabel *prompt = nullptr;
    QWidget *codeSlot = nullptr;
    CodeEntryField *codeField = nullptr;
    QLineEdit *recoveryInput = nullptr;
    QPushButton *verify = nullptr;
    BusyIndicator *progress = nullptr;
    QPushButton *toggle = nullptr;
};

AuthenticatorChallengeScreen::AuthenticatorChallengeScreen(AppServices &services, QString email,
                                                           QString challengeToken, bool rememberMe, QWidget *parent)
    : QWidget(parent)
    , d(new State{services, std::move(email), std::move(challengeToken), rememberMe})
{
    build();
}

AuthenticatorChallengeScreen::~AuthenticatorChallengeScreen() = default;

bool AuthenticatorChallengeScreen::isBusy() const
{
    return d->busy;
}

bool AuthenticatorChallengeScreen::usesRecoveryCode() const
{
    return d->useRecoveryCode;
}

void AuthenticatorChallengeScreen::build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"authenticator_challenge_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleBar = new ScreenTitleBar(this, this);
    titleBar->setTitle(authenticatorText::challengeTitle(l10n));
    layout->addWidget(titleBar);

    auto *page = new FormPage(420, this);
    layout->addWidget(page, 1);
    QWidget *column = page->column();
    QVBoxLayout *body = page->columnLayout();

    d->prompt = new QLabel(column);
    d->prompt->setObjectName(u"authenticator_challenge_prompt"_s);
    d->prompt->setTextFormat(Qt::PlainText);
    d->prompt->setWordWrap(true);
    d->prompt->setAlignment(Qt::AlignCenter);
    body->addWidget(d->prompt);
    body->addSpacing(24);

    d->codeSlot = new QWidget(column);
    auto *slotLayout = new QVBoxLayout(d->codeSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    d->recoveryInput = new QLineEdit(d->codeSlot);
    d->recoveryInput->setObjectName(u"authenticator_recovery_code_field"_s);
    d->recoveryInput->setPlaceholderText(authenticatorText::recoveryCodeLabel(l10n));
    d->recoveryInput->setAccessibleName(authenticatorText::recoveryCodeLabel(l10n));
    d->recoveryInput->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    d->recoveryInput->setMinimumHeight(40);
    connect(d->recoveryInput, &QLineEdit::returnPressed, this, [this] { submitAuthenticatorCode(); });
    slotLayout->addWidget(d->recoveryInput);
    body->addWidget(d->codeSlot);
    replaceCodeField();
    body->addSpacing(24);

    d->verify = new QPushButton(authenticatorText::verify(l10n), column);
    d->verify->setObjectName(u"authenticator_challenge_verify_button"_s);
    d->verify->setProperty("role", u"primary"_s);
    d->verify->setMinimumHeight(40);
    connect(d->verify, &QPushButton::clicked, this, [this] { submitAuthenticatorCode(); });
    d->progress = new BusyIndicator(28, 3, column);
    body->addWidget(d->verify);
    body->addWidget(d->progress, 0, Qt::AlignHCenter);

    d->toggle = new QPushButton(column);
    d->toggle->setObjectName(u"authenticator_recovery_toggle"_s);
    d->toggle->setProperty("role", u"text"_s);
    d->toggle->setFlat(true);
    connect(d->toggle, &QPushButton::clicked, this, [this] { toggleRecoveryCode(); });
    body->addSpacing(8);
    body->addWidget(d->toggle, 0, Qt::AlignHCenter);
    body->addStretch(1);
    render();
}

// A new, empty field each time: the field cannot be cleared from outside.
void AuthenticatorChallengeScreen::replaceCodeField()
{
    if (d->codeField)
        d->codeField->deleteLater();
    d->codeField = new CodeEntryField(
        CodeEntryField::Options{
            .onChanged = [this](const QString &code) { d->enteredCode = code; },
            .onCompleted = [this](const QString &) { submitAuthenticatorCode(); },
        },
        d->codeSlot);
    d->codeSlot->layout()->addWidget(d->codeField);
}

void AuthenticatorChallengeScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    d->prompt->setText(d->useRecoveryCode ? authenticatorText::enterRecoveryCode(l10n)
                                          : authenticatorText::enterSixDigitCode(l10n));
    d->codeField->setVisible(!d->useRecoveryCode);
    d->codeField->setInputEnabled(!d->busy);
    d->recoveryInput->setVisible(d->useRecoveryCode);
    d->recoveryInput->setEnabled(!d->busy);
    d->verify->setVisible(!d->busy);
    d->progress->setVisible(d->busy);
    d->toggle->setText(d->useRecoveryCode ? authenticatorText::useAuthenticatorCode(l10n)
                                          : authenticatorText::useRecoveryCode(l10n));
    d->toggle->setEnabled(!d->busy);
}

void AuthenticatorChallengeScreen::toggleRecoveryCode()
{
    if (d->busy)
        return;
    d->useRecoveryCode = !d->useRecoveryCode;
    d->enteredCode.clear();
    d->recoveryInput->clear();
    if (!d->useRecoveryCode)
        replaceCodeField();
    render();
    if (d->useRecoveryCode)
        d->recoveryInput->setFocus();
}

QCoro::Task<> AuthenticatorChallengeScreen::submitAuthenticatorCode()
{
    QPointer<QWidget> self(this);
    // No length test: what was typed is sent, and the server judges it.
    const QString value = d->useRecoveryCode ? d->recoveryInput->text().trimmed().toUpper() : d->enteredCode;
    if (d->busy || value.isEmpty())
        co_return;
    d->busy = true;
    render();

    State &state = *d;
    std::exception_ptr failure;
    try {
        const QJsonObject answer = co_await verifyAuthenticatorCode(state.api, state.email, value, state.challengeToken);
        if (!isScreenShown(self))
            co_return;
        if (answer.contains(u"access_token"_s)) {
            // Recovery codes in this answer are not shown.
            // Named: GCC 12 destroys an aggregate temporary inside a co_await expression twice.
            SignInContext context{state.services, self, state.rememberMe};
            co_await finishSecondFactorSignIn(context, answer, state.email, false);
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
