#include "account/sign_in/registration_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "account/sign_in/account_texts.h"
#include "account/browser_sign_in/browser_sign_in_buttons.h"
#include "foundation/widgets/busy_indicator.h"
#include "account/sign_in/device_time_zone.h"
#include "account/sign_in/input_problem_label.h"
#include "foundation/widgets/form_page.h"
#include "account/sign_in/legal_links_row.h"
#include "foundation/widgets/password_field.h"
#include "account/sign_in/registration_controller.h"
#include "foundation/widgets/screen_title_bar.h"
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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar(this, this);
    layout->addWidget(m_titleBar);
    m_page = new FormPage(440, this);
    layout->addWidget(m_page, 1);
    buildBody();

    connect(m_controller, &RegistrationController::changed, this, &RegistrationScreen::render);
    connect(m_controller, &RegistrationController::messageRequested, this, [](const QString &text) {
        if (Messenger *messenger = Messenger::current())
            messenger->showMessage(text);
    });
    connect(m_controller, &RegistrationController::closeRequested, this, &RegistrationScreen::close);
    connect(&services.locale, &LocaleSettings::changed, this, &RegistrationScreen::retranslate);
    connect(&services.theme, &ThemeSettings::changed, this, &RegistrationScreen::retranslate);
    retranslate();
    render();
    m_controller->prefillRegistrationTimezone();
}

RegistrationScreen::~RegistrationScreen() = default;

void RegistrationScreen::buildBody()
{
    QWidget *column = m_page->column();
    QVBoxLayout *body = m_page->columnLayout();

    m_emailCaption = fieldCaption(column);
    m_email = new TextInput(u"register_email_field"_s, AccountIcon::Email,
                            Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText, column);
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

    m_passwordCaption = fieldCaption(column);
    m_password = new PasswordField({.key = u"register_password_field"_s,
                                    .icon = AccountIcon::Lock,
                                    .keyboardAction = KeyboardAction::Next,
                                    .autofillHints = {u"newPassword"_s}},
                                   column);
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller->setPassword(text); });
    body->addWidget(captionedField(m_passwordCaption, m_password, column));
    body->addSpacing(16);

    m_confirmationCaption = fieldCaption(column);
    m_confirmation = new PasswordField({.key = u"register_confirm_password_field"_s,
                                        .icon = AccountIcon::LockOutline,
                                        .keyboardAction = KeyboardAction::Done,
                                        .onSubmit = [this] { m_controller->submitRegistration(); },
                                        .autofillHints = {u"newPassword"_s}},
                                       column);
    connect(m_confirmation, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller->setConfirmation(text); });
    body->addWidget(captionedField(m_confirmationCaption, m_confirmation, column));
    body->addSpacing(16);

    m_timeZone = new TimeZoneDropdown({.value = m_controller->timeZone(),
                                       .onChanged = [this](const QString &zone) { m_controller->pickTimeZone(zone); }},
                                      column);
    m_timeZone->setObjectName(u"register_timezone_dropdown"_s);
    body->addWidget(m_timeZone);
    body->addSpacing(16);
    m_problem = inputProblemLabel(u"register_input_problem"_s, column);
    body->addWidget(m_problem);
    body->addSpacing(16);

    m_submit = new QPushButton(column);
    m_submit->setObjectName(u"register_submit_button"_s);
    m_submit->setProperty("role", u"primary"_s);
    m_submit->setMinimumHeight(40);
    connect(m_submit, &QPushButton::clicked, this, [this] { m_controller->submitRegistration(); });
    m_busy = new BusyIndicator(28, 3, column);
    body->addWidget(m_submit);
    body->addWidget(m_busy, 0, Qt::AlignHCenter);
    body->addSpacing(12);

    m_browserSignIn = new QWidget(column);
    m_browserSignIn->setObjectName(u"browser_sign_in_slot"_s);
    auto *browserLayout = new QVBoxLayout(m_browserSignIn);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    const auto onBrowserSignIn = [this](QJsonObject answer) -> QCoro::Task<> {
        m_controller->onRegistrationBrowserSignIn(answer);
        co_return;
    };
    browserLayout->addWidget(
        new BrowserSignInButtons(m_services.locale, onBrowserSignIn, deviceTimeZone, m_browserSignIn));
    body->addWidget(m_browserSignIn);
    body->addSpacing(8);

    m_legal = new LegalLinksRow(column);
    body->addWidget(m_legal);
    body->addStretch(1);
}

void RegistrationScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_titleBar->setTitle(accountText::registerAction(l10n));
    m_emailCaption->setText(accountText::emailAddress(l10n));
    m_email->setAccessibleName(m_emailCaption->text());
    m_email->refresh();
    m_nameCaption->setText(accountText::name(l10n));
    m_name->setAccessibleName(m_nameCaption->text());
    m_name->refresh();
    m_passwordCaption->setText(accountText::password(l10n));
    m_password->setLabel(m_passwordCaption->text());
    m_password->refresh();
    m_confirmationCaption->setText(accountText::confirmPassword(l10n));
    m_confirmation->setLabel(m_confirmationCaption->text());
    m_confirmation->refresh();
    m_timeZone->setLabel(accountText::timezone(l10n));
    m_submit->setText(accountText::registerAction(l10n));
    m_legal->retranslate();
    render();
}

void RegistrationScreen::render()
{
    const bool busy = m_controller->isBusy();
    m_submit->setVisible(!busy);
    m_busy->setVisible(busy);
    if (m_timeZone->value() != m_controller->timeZone())
        m_timeZone->setValue(m_controller->timeZone());
    m_timeZone->setInputEnabled(!busy);
    showInputProblem(m_problem, m_controller->problem());
}

void RegistrationScreen::close(const QVariant &result)
{
    if (Navigator *navigator = Navigator::current())
        navigator->remove(this, result);
}

void RegistrationScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    QTimer::singleShot(0, m_email, [email = m_email] { email->setFocus(Qt::OtherFocusReason); });
}

} // namespace vantorel
