/*
 * Builds the sign-in page and connects its inputs to the controller, which owns the input state
 * and the password request. Edits flow from the widgets into the controller, and its changed
 * signal flows back through render. Password answers, browser answers and the result of the
 * registration screen all meet in handleAnswer, which adds the services, this screen and the
 * Remember Me choice and leaves the interpretation to handleSignInResult. Language and theme
 * changes go through retranslate, so the widgets have to exist before it first runs.
 */
#include "account/sign_in/sign_in_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "account/sign_in/account_reset_screen.h"
#include "account/sign_in/account_texts.h"
#include "account/browser_sign_in/browser_sign_in_buttons.h"
#include "foundation/widgets/attempt.h"
#include "foundation/widgets/check_box.h"
#include "account/sign_in/device_time_zone.h"
#include "account/sign_in/input_problem_label.h"
#include "foundation/widgets/form_page.h"
#include "account/sign_in/legal_links_row.h"
#include "foundation/widgets/password_field.h"
#include "foundation/widgets/submit_button.h"
#include "account/sign_in/registration_screen.h"
#include "account/sign_in/sign_in_controller.h"
#include "account/sign_in/sign_in_language_menu.h"
#include "account/sign_in/sign_in_outcome.h"
#include "foundation/widgets/text_input.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/theme_settings.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "foundation/widgets/server_region_selector.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QPushButton *textButton(const QString &key, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(key);
    button->setProperty("role", u"text"_s);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

// Without a given preferences store the shared one is used. The controller is a child of this
// screen and is destroyed with it, which is why its coroutine guards itself with a QPointer.
SignInScreen::SignInScreen(AppServices &services, PreferencesStore *preferences, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new SignInController(services.session, services.locale,
                                        preferences ? *preferences : PreferencesStore::shared(), this))
{
    setObjectName(u"sign_in_screen"_s);
    // Set before any input exists, so no submit can find the controller without a handler.
    m_controller->setOutcomeHandler(
        [this](QJsonObject answer, QString email) { return handleAnswer(std::move(answer), std::move(email)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The flat top bar holds only the language menu at its right end.
    auto *topBar = new QWidget(this);
    topBar->setObjectName(u"sign_in_top_bar"_s);
    auto *topRow = new QHBoxLayout(topBar);
    topRow->setContentsMargins(16, 8, 16, 0);
    topRow->addStretch(1);
    m_languageMenu = new SignInLanguageMenu(services.locale, topBar);
    topRow->addWidget(m_languageMenu);
    layout->addWidget(topBar);

    m_page = new FormPage(440, this);
    layout->addWidget(m_page, 1);
    // Creates the widgets that the slots below and retranslate use without a null check.
    buildBody();

    connect(m_controller, &SignInController::changed, this, &SignInScreen::render);
    connect(m_controller, &SignInController::messageRequested, this, &Messenger::tellCurrent);
    // The text set here comes back through textChanged into setEmail with the same value, which
    // changes nothing further.
    connect(m_controller, &SignInController::emailPrefilled, this, [this](const QString &email) {
        m_email->setText(email);
    });
    connect(&services.locale, &LocaleSettings::changed, this, &SignInScreen::retranslate);
    connect(&services.theme, &ThemeSettings::changed, this, &SignInScreen::retranslate);
    retranslate();
    render();
    // Comes after the connections because a QCoro task starts running at the call; signals emitted
    // before its first wait would otherwise reach nobody.
    m_controller->prefillRememberedEmail();
}

SignInScreen::~SignInScreen() = default;

// Fills the column from top to bottom, so the order of the addWidget calls is the order on the
// page. Captions and button texts stay empty here and are set by retranslate.
void SignInScreen::buildBody()
{
    QWidget *column = m_page->column();
    QVBoxLayout *body = m_page->columnLayout();

    m_heading = new QLabel(u"Vantorel"_s, column);
    m_heading->setObjectName(u"sign_in_heading"_s);
    m_heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = m_heading->font();
    // Scales with the application font: 10 pt gives a heading of 22 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 2.2);
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    body->addWidget(m_heading);
    body->addSpacing(12);

    m_region = new ServerRegionSelector(m_services.registry, true, std::nullopt, column);
    body->addWidget(m_region, 0, Qt::AlignHCenter);
    body->addSpacing(20);

    m_emailCaption = fieldCaption(column);
    m_email = new TextInput(u"login_email_field"_s, AccountIcon::Email,
                            Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText, column);
    applyKeyboardAction(m_email, KeyboardAction::Next);
    connect(m_email, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller->setEmail(text); });
    body->addWidget(captionedField(m_emailCaption, m_email, column));
    body->addSpacing(16);

    m_passwordCaption = fieldCaption(column);
    // Enter in this input takes the same path as the button, including the busy test that stops a
    // second request.
    m_password = new PasswordField({.key = u"login_password_field"_s,
                                    .icon = AccountIcon::Lock,
                                    .keyboardAction = KeyboardAction::Done,
                                    .onSubmit = [this] { m_controller->submitSignIn(); },
                                    .autofillHints = {u"password"_s}},
                                   column);
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller->setPassword(text); });
    body->addWidget(captionedField(m_passwordCaption, m_password, column));
    body->addSpacing(8);

    m_rememberMe = new CheckBox(column);
    m_rememberMe->setObjectName(u"login_remember_me"_s);
    connect(m_rememberMe, &QCheckBox::toggled, this, [this](bool on) { m_controller->setRememberMe(on); });
    body->addWidget(m_rememberMe);
    body->addSpacing(8);

    m_problem = inputProblemLabel(u"login_input_problem"_s, column);
    body->addWidget(m_problem);
    body->addSpacing(8);

    m_submit = new SubmitButton(u"login_submit_button"_s, column);
    connect(m_submit, &QPushButton::clicked, this, [this] { m_controller->submitSignIn(); });
    body->addWidget(m_submit);

    m_browserSignIn = new QWidget(column);
    m_browserSignIn->setObjectName(u"browser_sign_in_slot"_s);
    auto *browserLayout = new QVBoxLayout(m_browserSignIn);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    // The buttons deliver their answer to onBrowserSignIn, not to the controller, so its busy flag
    // does not cover a browser sign-in.
    browserLayout->addWidget(new BrowserSignInButtons(
        m_services.locale, [this](QJsonObject answer) { return onBrowserSignIn(std::move(answer)); },
        deviceTimeZone, m_browserSignIn));
    body->addWidget(m_browserSignIn);
    body->addSpacing(16);

    auto *links = new QWidget(column);
    auto *linksRow = new QHBoxLayout(links);
    linksRow->setContentsMargins(0, 0, 0, 0);
    linksRow->setSpacing(4);
    m_reset = textButton(u"login_reset_link"_s, links);
    m_register = textButton(u"login_register_link"_s, links);
    auto *divider = new QLabel(u"|"_s, links);
    divider->setProperty("role", u"muted"_s);
    linksRow->addStretch(1);
    linksRow->addWidget(m_reset);
    linksRow->addWidget(divider);
    linksRow->addWidget(m_register);
    linksRow->addStretch(1);
    connect(m_reset, &QPushButton::clicked, this, &SignInScreen::openAccountReset);
    connect(m_register, &QPushButton::clicked, this, [this] { openRegistration(); });
    body->addWidget(links);
    body->addSpacing(8);

    m_legal = new LegalLinksRow(column);
    body->addWidget(m_legal);
    // Takes up the spare height, which keeps the form at the top of a tall window.
    body->addStretch(1);
}

// Runs for theme changes too, which is why inputs, region selector and language menu are refreshed
// along with the texts.
void SignInScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_emailCaption->setText(accountText::emailAddress(l10n));
    // Reuses the caption's text, so the caption has to be set first; the password label below
    // works the same way.
    m_email->setAccessibleName(m_emailCaption->text());
    m_email->refresh();
    m_passwordCaption->setText(accountText::password(l10n));
    m_password->setLabel(m_passwordCaption->text());
    m_password->refresh();
    m_rememberMe->setText(accountText::rememberMe(l10n));
    m_submit->setText(accountText::login(l10n));
    m_reset->setText(accountText::reset(l10n));
    m_register->setText(accountText::registerAction(l10n));
    m_legal->retranslate();
    m_region->rebuild();
    m_languageMenu->rebuild();
    render();
}

// Copies the controller's state into the widgets and can be called at any time. The e-mail and
// password texts are left out, as writing them back could disturb the cursor while the user types.
void SignInScreen::render()
{
    m_submit->setBusy(m_controller->isBusy());
    showInputProblem(m_problem, m_controller->problem());
    // setChecked would emit toggled and send the controller's own value back to it.
    const QSignalBlocker blocker(m_rememberMe);
    m_rememberMe->setChecked(m_controller->rememberMe());
}

// Focuses the e-mail input on the first show only; when the user returns from another screen, the
// focus is left alone.
void SignInScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // Delayed to the next turn of the event loop, when the show event has been handled. With the
    // input as context object, the timer is dropped if the input is destroyed first.
    QTimer::singleShot(0, m_email, [email = m_email] { email->setFocus(Qt::OtherFocusReason); });
}

QCoro::Task<> SignInScreen::handleAnswer(QJsonObject answer, QString email)
{
    // Remember Me is read when the answer arrives, so a change made during the request still
    // counts. The context is complete before the wait, and this screen is not touched afterwards,
    // since the outcome may close it.
    SignInContext context{m_services, QPointer<QWidget>(this), m_controller->rememberMe()};
    co_await handleSignInResult(context, std::move(answer), std::move(email));
}

QCoro::Task<> SignInScreen::onBrowserSignIn(QJsonObject answer)
{
    // Has to be read before the answer is moved away in the next statement. An answer without an
    // e-mail gives an empty text.
    const QString email = jsonTextForm(answer.value(u"email"_s)).value_or(QString());
    co_await handleAnswer(std::move(answer), email);
}

// Waits for the registration screen to close and, if it returns a browser answer, signs in with it
// as if the answer had come from the buttons on this page.
QCoro::Task<> SignInScreen::openRegistration()
{
    // This screen can be destroyed while the registration screen is open, so the pointer is tested
    // as soon as the wait ends.
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    const QVariant result = co_await navigator->pushForResult(new RegistrationScreen(m_services));
    // A finished registration closes without a result, which leaves an invalid QVariant and ends
    // here. Only a JSON object is taken as a browser answer.
    if (!self || result.userType() != QMetaType::QJsonObject)
        co_return;
    // Failures of the outcome are sign-in failures, as on the browser sign-in buttons. The task is
    // made before the co_await: GCC 12 destroys the temporaries of a call inside one twice.
    auto signingIn = attempt(onBrowserSignIn(result.value<QJsonObject>()), [self](const std::exception &error) {
        // The failure may arrive after this screen has gone; it is not reported then.
        if (!self)
            return;
        const AppLocalizations &l10n = AppLocalizations::current();
        Messenger::tellCurrent(accountText::loginFailed(l10n) + words::kPrefixSeparator + localizeApiError(l10n, error));
    });
    co_await std::move(signingIn);
}

void SignInScreen::openAccountReset()
{
    if (Navigator *navigator = Navigator::current())
        navigator->push(new AccountResetScreen(m_services, m_email->text().trimmed()));
}

} // namespace vantorel
