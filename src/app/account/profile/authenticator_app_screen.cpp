/*
 * Shows whether the account has an authenticator and runs the interactive parts of setting one up.
 * The constructor builds the widgets, hands the controller a password prompt, an enrolment step
 * and a check that the page is still shown, then connects the signals and starts the first load.
 * From then on the controller holds the state: a click calls into it, its changed signal leads to
 * render, and its messages go to the Messenger. Language and theme changes go through retranslate,
 * which ends in render.
 */
#include "account/profile/authenticator_app_screen.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "account/profile/authenticator_app_controller.h"
#include "account/profile/profile_texts.h"
#include "account/second_factor/authenticator_outcome.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "account/sign_in/account_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/password_field.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/tinted_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 24;

// The fixed plain format stops QLabel from guessing, so a text that looks like markup is shown
// literally. The key becomes the object name; icons that need no name pass an empty one.
QLabel *plainLabel(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The password prompt: the text as typed, or none when it was closed.
QCoro::Task<std::optional<QString>> askForPassword()
{
    // With no navigator to show the dialog, the answer is none, which the controller handles like
    // a closed prompt: it ends the configure flow.
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return std::nullopt;
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString key = u"configure_authenticator_dialog"_s;
    auto *body = new QWidget();
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    QDialog *dialog = buildModalDialog({.key = key,
                                        .title = profileText::configureAuthenticator(l10n),
                                        .body = body,
                                        .mainAction = profileText::continueAction(l10n),
                                        .dismissAction = profileText::close(l10n)});
    // The buttons keep the keys the page has always given them.
    dialog->findChild<QPushButton *>(key + u"_main"_s)->setObjectName(u"configure_authenticator_continue"_s);
    // The lookup relies on the dialog naming its buttons after its key, here
    // configure_authenticator_dialog_dismiss. A change of that naming has to be followed here.
    dialog->findChild<QPushButton *>(key + u"_dismiss"_s)->setObjectName(u"configure_authenticator_close"_s);
    dialog->setMinimumWidth(340);
    QLabel *caption = fieldCaption(body);
    caption->setText(accountText::password(l10n));
    // Submitting from the keyboard accepts the dialog, so it also triggers the accepted handler
    // below that stores the text.
    auto *field = new PasswordField({.key = u"configure_authenticator_password"_s,
                                     .label = caption->text(),
                                     .icon = AccountIcon::Lock,
                                     .autofocus = true,
                                     .keyboardAction = KeyboardAction::Done,
                                     .onSubmit = [dialog] { dialog->accept(); },
                                     .autofillHints = {u"password"_s}},
                                    body);
    bodyLayout->addWidget(captionedField(caption, field, body));
    // Read before the dialog is deleted.
    auto typed = std::make_shared<QString>();
    // The text is copied while the field still exists, and the shared string stays alive in the
    // coroutine frame after the dialog is gone. With the field as context, the connection ends
    // when the field does.
    QObject::connect(dialog, &QDialog::accepted, field, [typed, field] { *typed = field->text(); });
    // Any code but Accepted gives none. An accepted empty field gives an empty string instead,
    // which the controller also takes as a reason to stop.
    const int code = co_await navigator->showDialog(dialog);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return *typed;
}

// The setup screen in profile mode; true once the new authenticator was confirmed.
QCoro::Task<bool> enrolOnSetupScreen(AppServices *services, AuthenticatorEnrolment enrolment)
{
    QPointer<Navigator> navigator = Navigator::current();
    if (!navigator)
        co_return false;
    auto *setup = new AuthenticatorSetupScreen(*services, enrolment.email, enrolment.otpauthUri,
                                               AuthenticatorSetupScreen::ProfileEnrolment{enrolment.token});
    const QVariant result = co_await navigator->pushForResult(setup);
    // An invalid QVariant is not equal to true, so it counts as not enrolled, and the controller
    // then skips reading the profile again.
    co_return result == QVariant(true);
}
} // namespace

AuthenticatorAppScreen::AuthenticatorAppScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new AuthenticatorAppController(services.session, this))
{
    setObjectName(u"authenticator_app_screen"_s);
    build();
    // The guarded pointer becomes null when the screen is destroyed, so the check never holds a
    // dangling address. The controller asks it after each wait, before it takes over a profile or
    // shows a message.
    QPointer<QWidget> self(this);
    m_controller->setShownCheck([self] { return isScreenShown(self); });
    // Both flow lambdas only call a free coroutine function and return its task. The arguments are
    // copied into that function's frame, so a suspended flow does not depend on the lambda or on
    // this screen. The services are reached by pointer and have to outlive the flow.
    m_controller->setAskPassword([] { return askForPassword(); });
    AppServices *shared = &services;
    m_controller->setRunEnrolment(
        [shared](AuthenticatorEnrolment enrolment) { return enrolOnSetupScreen(shared, std::move(enrolment)); });
    connect(m_controller, &AuthenticatorAppController::changed, this, &AuthenticatorAppScreen::render);
    connect(m_controller, &AuthenticatorAppController::messageRequested, this, &Messenger::tellCurrent);
    connect(&services.locale, &LocaleSettings::changed, this, &AuthenticatorAppScreen::retranslate);
    connect(&services.theme, &ThemeSettings::changed, this, &AuthenticatorAppScreen::retranslate);
    // Fills in the texts and icons that build leaves empty, so it has to follow build.
    retranslate();
    // Comes last because the answer is reported through the connections made above. A QCoro task
    // starts at once and runs on when the returned object is dropped, so nothing awaits it here.
    m_controller->loadAuthenticatorStatus();
}

AuthenticatorAppScreen::~AuthenticatorAppScreen() = default;

bool AuthenticatorAppScreen::isLoading() const
{
    return m_controller->isLoading();
}

const QJsonObject &AuthenticatorAppScreen::profile() const
{
    return m_controller->profile();
}

// Creates the widgets once, without texts or pixmaps. The order in which the two pages are added
// matters, because render selects them by index.
void AuthenticatorAppScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar(this, this);
    layout->addWidget(m_titleBar);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    auto *loadingPage = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    auto *indicator = new BusyIndicator(36, 3, loadingPage);
    indicator->setObjectName(u"authenticator_loading_indicator"_s);
    loadingLayout->addWidget(indicator, 0, Qt::AlignCenter);
    // Added first, so this is page 0, the one shown while loading; the list added at the end is
    // page 1.
    m_pages->addWidget(loadingPage);

    auto *list = new QWidget(m_pages);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 8, 0, 0);
    rows->setSpacing(0);

    auto *status = new QWidget(list);
    status->setObjectName(u"authenticator_status_entry"_s);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(16, 12, 16, 12);
    statusLayout->setSpacing(16);
    m_statusIcon = plainLabel(u"authenticator_status_icon"_s, status);
    statusLayout->addWidget(m_statusIcon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_statusTitle = plainLabel(u"authenticator_status_title"_s, status);
    m_statusSubtitle = plainLabel(u"authenticator_status_subtitle"_s, status);
    m_statusSubtitle->setProperty("role", u"muted"_s);
    texts->addWidget(m_statusTitle);
    texts->addWidget(m_statusSubtitle);
    statusLayout->addLayout(texts, 1);
    rows->addWidget(status);

    auto *divider = new QFrame(list);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    rows->addWidget(divider);

    m_configure = new QPushButton(list);
    m_configure->setObjectName(u"authenticator_configure_entry"_s);
    m_configure->setFlat(true);
    m_configure->setCursor(Qt::PointingHandCursor);
    // QPushButton takes its size hint from its own text and icon, not from a layout placed inside
    // it. The explicit minimum leaves room for the row: 12 + 24 + 12 = 48 for margins and icon,
    // within 52.
    m_configure->setMinimumHeight(52);
    auto *configureLayout = new QHBoxLayout(m_configure);
    configureLayout->setContentsMargins(16, 12, 16, 12);
    configureLayout->setSpacing(16);
    m_configureIcon = plainLabel({}, m_configure);
    m_configureTitle = plainLabel(u"authenticator_configure_title"_s, m_configure);
    m_chevron = plainLabel({}, m_configure);
    // The labels cover the button, so mouse events pass through them and the whole row acts as one
    // click target.
    for (QLabel *label : {m_configureIcon, m_configureTitle, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    configureLayout->addWidget(m_configureIcon);
    configureLayout->addWidget(m_configureTitle, 1);
    configureLayout->addWidget(m_chevron);
    // The button stays enabled during a configure flow; the controller itself ignores a second
    // click until the first flow has finished.
    connect(m_configure, &QPushButton::clicked, this, [this] { m_controller->configureAuthenticator(); });
    rows->addWidget(m_configure);
    rows->addStretch(1);
    m_pages->addWidget(list);
}

void AuthenticatorAppScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_titleBar->setTitle(profileText::authenticatorApp(l10n));
    m_statusTitle->setText(profileText::authenticatorApp(l10n));
    m_configureTitle->setText(profileText::configureAuthenticator(l10n));
    // Pixmaps keep the colour they were drawn with, so a theme change needs them made again. That
    // is why theme and language changes share this method.
    const QColor color = palette().color(QPalette::WindowText);
    m_statusIcon->setPixmap(accountIcon(AccountIcon::Shield, color).pixmap(kIconSize, kIconSize));
    m_configureIcon->setPixmap(accountIcon(AccountIcon::QrCode, color).pixmap(kIconSize, kIconSize));
    m_chevron->setPixmap(accountIcon(AccountIcon::ChevronRight, accountIconColor()).pixmap(kIconSize, kIconSize));
    // The subtitle is localized too but depends on the controller's state, so render sets it.
    render();
}

// Takes everything from the controller and keeps no state, so it can run after any change. A
// failed load also ends the loading state: the list then appears with whatever profile the
// controller still holds.
void AuthenticatorAppScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_pages->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
    m_statusSubtitle->setText(m_controller->isAuthenticatorEnabled() ? profileText::authenticatorEnabled(l10n)
                                                                      : profileText::authenticatorNotConfigured(l10n));
}

} // namespace vantorel
