/*
 * Lays out the registration form and binds it to RegistrationController. Typed text and the picked
 * zone go to the controller; its changed signal runs render(), which writes back the busy state,
 * the zone and the input problem. Texts that depend on the language alone are set in
 * retranslate(), which also runs on a theme change. The inputs are not filled from the controller,
 * so it learns of the text through their textChanged signals.
 */
#include "account/sign_in/registration_screen.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "account/sign_in/account_texts.h"
#include "account/browser_sign_in/browser_sign_in_buttons.h"
#include "account/sign_in/device_time_zone.h"
#include "account/sign_in/input_problem_label.h"
#include "account/sign_in/legal_links_row.h"
#include "account/sign_in/new_password_fields.h"
#include "account/sign_in/registration_controller.h"
#include "foundation/widgets/password_field.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/submit_button.h"
#include "foundation/widgets/text_input.h"
#include "account/sign_in/time_zone_dropdown.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_settings.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

RegistrationScreen::RegistrationScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new RegistrationController(services.locale, this))
{
    setObjectName(u"registration_screen"_s);
    m_frame = new ScreenFrame(this, 440);
    // Has to precede the connections and retranslate(), which use the widgets without null tests.
    buildBody();

    connect(m_controller, &RegistrationController::changed, this, &RegistrationScreen::render);
    connect(m_controller, &RegistrationController::messageRequested, this, &Messenger::tellCurrent);
    // Goes through close() so that the result of a browser sign-in travels with the removal of the
    // screen.
    connect(m_controller, &RegistrationController::closeRequested, this, &RegistrationScreen::close);
    connect(&services.locale, &LocaleSettings::changed, this, &RegistrationScreen::retranslate);
    connect(&services.theme, &ThemeSettings::changed, this, &RegistrationScreen::retranslate);
    retranslate();
    render();
    // Comes after the connections, so the changed signal it emits reaches render() and the
    // device's zone appears in the drop-down.
    m_controller->prefillRegistrationTimezone();
}

RegistrationScreen::~RegistrationScreen() = default;

// Adds the widgets in the order they appear. The layout's own spacing is 0, so the gaps are
// exactly the ones added here.
void RegistrationScreen::buildBody()
{
    QWidget *column = m_frame->page()->column();
    QVBoxLayout *body = m_frame->body();
    body->setSpacing(0);

    m_emailCaption = fieldCaption(column);
    m_email = new TextInput(u"register_email_field"_s, AccountIcon::Email,
                            Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText, column);
    // Next and not Done, because more inputs follow; submitting by keyboard belongs to the
    // confirmation.
    applyKeyboardAction(m_email, KeyboardAction::Next);
    connect(m_email, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller->setEmail(text); });
    body->addWidget(captionedField(m_emailCaption, m_email, column));
    body->addSpacing(16);

    m_nameCaption = fieldCaption(column);
    m_name = new TextInput(u"register_name_field"_s, AccountIcon::Person, Qt::ImhNone, column);
    applyKeyboardAction(m_name, KeyboardAction::Next);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller->setName(text); });
    body->addWidget(captionedField(m_nameCaption, m_name, column));
    body->addSpacing(16);

    // The confirmation's submit action and the button below call the same method, which ignores a
    // second call while the first is busy.
    m_newPassword = new NewPasswordFields(
        {.passwordKey = u"register_password_field"_s,
         .confirmationKey = u"register_confirm_password_field"_s,
         .onPasswordChanged = [this](const QString &text) { m_controller->setPassword(text); },
         .onConfirmationChanged = [this](const QString &text) { m_controller->setConfirmation(text); },
         .onSubmit = [this] { m_controller->submitRegistration(); }},
        column);
    body->addWidget(m_newPassword);
    body->addSpacing(16);

    // Starts with the controller's zone, "UTC" until the prefill has run. A choice made here goes
    // through pickTimeZone(), which marks it as the user's own.
    m_timeZone = new TimeZoneDropdown({.value = m_controller->timeZone(),
                                       .onChanged = [this](const QString &zone) { m_controller->pickTimeZone(zone); }},
                                      column);
    m_timeZone->setObjectName(u"register_timezone_dropdown"_s);
    body->addWidget(m_timeZone);
    body->addSpacing(16);
    // A hidden problem line takes no room but its two spacings do, leaving 16 + 16 = 32 pixels
    // between drop-down and button.
    m_problem = inputProblemLabel(u"register_input_problem"_s, column);
    body->addWidget(m_problem);
    body->addSpacing(16);

    m_submit = new SubmitButton(u"register_submit_button"_s, column);
    connect(m_submit, &QPushButton::clicked, this, [this] { m_controller->submitRegistration(); });
    body->addWidget(m_submit);
    body->addSpacing(12);

    // A holder with zero margins, so the browser buttons line up with the inputs above.
    m_browserSignIn = new QWidget(column);
    m_browserSignIn->setObjectName(u"browser_sign_in_slot"_s);
    auto *browserLayout = new QVBoxLayout(m_browserSignIn);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    // The co_return makes this lambda a coroutine with the Task result declared here, although it
    // waits for nothing. The answer is taken by value and so lives in the coroutine's own frame.
    const auto onBrowserSignIn = [this](QJsonObject answer) -> QCoro::Task<> {
        m_controller->onRegistrationBrowserSignIn(answer);
        co_return;
    };
    // deviceTimeZone is passed as a function and not called here, so the zone is not fixed when
    // the screen is built.
    browserLayout->addWidget(
        new BrowserSignInButtons(m_services.locale, onBrowserSignIn, deviceTimeZone, m_browserSignIn));
    body->addWidget(m_browserSignIn);
    body->addSpacing(8);

    m_legal = new LegalLinksRow(column);
    body->addWidget(m_legal);
}

// Sets captions first and copies them into the accessible names, so both stay in the same
// language. The closing render() rewords a problem that is on show, since the controller stores
// the problem and not its text.
void RegistrationScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_frame->setTitle(accountText::registerAction(l10n));
    m_emailCaption->setText(accountText::emailAddress(l10n));
    m_email->setAccessibleName(m_emailCaption->text());
    m_email->refresh();
    m_nameCaption->setText(accountText::name(l10n));
    m_name->setAccessibleName(m_nameCaption->text());
    m_name->refresh();
    m_newPassword->retranslate();
    m_timeZone->setLabel(accountText::timezone(l10n));
    // Set here and not in render() because this label does not depend on the controller's state.
    m_submit->setText(accountText::registerAction(l10n));
    m_legal->retranslate();
    render();
}

// Can run at any time after buildBody() and repeats without harm, since it derives what it shows
// from the controller.
void RegistrationScreen::render()
{
    const bool busy = m_controller->isBusy();
    m_submit->setBusy(busy);
    // Compared first, so a redraw for another reason, such as a change of busy, leaves the
    // drop-down's value untouched.
    if (m_timeZone->value() != m_controller->timeZone())
        m_timeZone->setValue(m_controller->timeZone());
    // The zone cannot be changed while a request is under way; the text inputs are not disabled
    // here.
    m_timeZone->setInputEnabled(!busy);
    showInputProblem(m_problem, m_controller->problem());
}

// An empty result means the user still has to sign in; otherwise it carries the browser sign-in
// answer. Without a current navigator nothing happens.
void RegistrationScreen::close(const QVariant &result)
{
    if (Navigator *navigator = Navigator::current())
        navigator->remove(this, result);
}

void RegistrationScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is given on the first show alone, so returning to the screen does not move the user
    // out of another input.
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // Deferred to the next turn of the event loop, after the show event is handled; the field as
    // context cancels the call if it is destroyed before then.
    QTimer::singleShot(0, m_email, [email = m_email] { email->setFocus(Qt::OtherFocusReason); });
}

} // namespace vantorel
