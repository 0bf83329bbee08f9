#include "account/profile/authenticator_app_screen.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/widgets/tinted_icon.h"
#include "account/sign_in/account_texts.h"
#include "account/second_factor/authenticator_outcome.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/password_field.h"
#include "account/profile/profile_texts.h"
#include "account/profile/profile_values.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/net/api_client.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_settings.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "account/profile/profile_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 24;

QLabel *plainLabel(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The password prompt; the typed text is read before the dialog is deleted.
QDialog *passwordDialog(QWidget *parent, PasswordField *&field)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(u"configure_authenticator_dialog"_s);
    dialog->setWindowTitle(profileText::configureAuthenticator(l10n));
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(profileText::configureAuthenticator(l10n), dialog);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", u"title"_s);
    layout->addWidget(title);
    auto *caption = fieldCaption(dialog);
    caption->setText(accountText::password(l10n));
    field = new PasswordField({.key = u"configure_authenticator_password"_s,
                               .label = caption->text(),
                               .icon = AccountIcon::Lock,
                               .autofocus = true,
                               .keyboardAction = KeyboardAction::Done,
                               .onSubmit = [dialog] { dialog->accept(); },
                               .autofillHints = {u"password"_s}},
                              dialog);
    layout->addWidget(captionedField(caption, field, dialog));
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *close = buttons->addButton(profileText::close(l10n), QDialogButtonBox::RejectRole);
    close->setObjectName(u"configure_authenticator_close"_s);
    close->setAutoDefault(false);
    QPushButton *proceed = buttons->addButton(profileText::continueAction(l10n), QDialogButtonBox::AcceptRole);
    proceed->setObjectName(u"configure_authenticator_continue"_s);
    proceed->setProperty("role", u"primary"_s);
    proceed->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->setMinimumWidth(340);
    return dialog;
}
} // namespace

AuthenticatorAppScreen::AuthenticatorAppScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(u"authenticator_app_screen"_s);
    build();
    connect(&services.locale, &LocaleSettings::changed, this, &AuthenticatorAppScreen::retranslate);
    connect(&services.theme, &ThemeSettings::changed, this, &AuthenticatorAppScreen::retranslate);
    retranslate();
    loadAuthenticatorStatus();
}

AuthenticatorAppScreen::~AuthenticatorAppScreen() = default;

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
    m_configure->setMinimumHeight(52);
    auto *configureLayout = new QHBoxLayout(m_configure);
    configureLayout->setContentsMargins(16, 12, 16, 12);
    configureLayout->setSpacing(16);
    m_configureIcon = plainLabel({}, m_configure);
    m_configureTitle = plainLabel(u"authenticator_configure_title"_s, m_configure);
    m_chevron = plainLabel({}, m_configure);
    for (QLabel *label : {m_configureIcon, m_configureTitle, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    configureLayout->addWidget(m_configureIcon);
    configureLayout->addWidget(m_configureTitle, 1);
    configureLayout->addWidget(m_chevron);
    connect(m_configure, &QPushButton::clicked, this, [this] { configureAuthenticator(); });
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
    const QColor color = palette().color(QPalette::WindowText);
    m_statusIcon->setPixmap(accountIcon(AccountIcon::Shield, color).pixmap(kIconSize, kIconSize));
    m_configureIcon->setPixmap(accountIcon(AccountIcon::QrCode, color).pixmap(kIconSize, kIconSize));
    m_chevron->setPixmap(accountIcon(AccountIcon::ChevronRight, accountIconColor()).pixmap(kIconSize, kIconSize));
    render();
}

void AuthenticatorAppScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_pages->setCurrentIndex(m_loading ? 0 : 1);
    m_statusSubtitle->setText(profileFlag(m_profile, u"totp_enabled"_s) ? profileText::authenticatorEnabled(l10n)
                                                                        : profileText::authenticatorNotConfigured(l10n));
}

void AuthenticatorAppScreen::showError(const std::exception_ptr &failure)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    if (Messenger *messenger = Messenger::current())
        messenger->showMessage(profileText::errorMessage(l10n, localizeApiError(l10n, failure)));
}

QCoro::Task<> AuthenticatorAppScreen::loadAuthenticatorStatus()
{
    QPointer<QWidget> self(this);
    const std::optional<QString> token = m_services.session.token();
    // Without a session the page keeps its indicator.
    if (!token)
        co_return;
    const ApiClient api;
    std::exception_ptr failure;
    QJsonObject answer;
    try {
        answer = co_await fetchProfile(api, *token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isScreenShown(self))
        co_return;
    m_loading = false;
    if (failure)
        showError(failure);
    else
        m_profile = answer;
    render();
}

QCoro::Task<> AuthenticatorAppScreen::configureAuthenticator()
{
    QPointer<QWidget> self(this);
    QPointer<Navigator> navigator = Navigator::current();
    if (m_configuring || !navigator)
        co_return;
    m_configuring = true;

    PasswordField *field = nullptr;
    QDialog *dialog = passwordDialog(this, field);
    QPointer<PasswordField> fieldGuard(field);
    QString password;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&password, fieldGuard] {
        if (fieldGuard)
            password = fieldGuard->text();
    });
    const int code = co_await navigator->showDialog(dialog);
    if (!self || !navigator)
        co_return;
    // The password is sent as typed: it is never trimmed.
    const std::optional<QString> token = m_services.session.token();
    if (code != QDialog::Accepted || password.isEmpty() || !isScreenShown(self) || !token) {
        m_configuring = false;
        co_return;
    }

    std::exception_ptr failure;
    try {
        const ApiClient api;
        const QJsonObject answer = co_await startProfileAuthenticatorSetup(api, *token, password);
        password.clear();
        if (!isScreenShown(self) || !navigator)
            co_return;
        auto *setup = new AuthenticatorSetupScreen(m_services, profileValueText(m_profile, u"email"_s),
                                                   profileValueText(answer, u"otpauth_uri"_s),
                                                   AuthenticatorSetupScreen::ProfileEnrolment{*token});
        const QVariant result = co_await navigator->pushForResult(setup);
        if (result == QVariant(true) && isScreenShown(self))
            co_await loadAuthenticatorStatus();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_configuring = false;
    if (failure && isScreenShown(self))
        showError(failure);
}

} // namespace vantorel
