#include "account/browser_sign_in/browser_sign_in_buttons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/tinted_icon.h"
#include "account/sign_in/account_texts.h"
#include "account/browser_sign_in/browser_sign_in.h"
#include "account/browser_sign_in/browser_sign_in_provider_icon.h"
#include "account/browser_sign_in/browser_sign_in_system_window.h"
#include "foundation/widgets/busy_indicator.h"
#include "account/sign_in/device_time_zone.h"
#include "account/browser_sign_in/oidc_error.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "l10n/api_error_texts.h"
#include "l10n/api_message_texts.h"
#include "l10n/app_localizations.h"
#include "account/browser_sign_in/browser_sign_in_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setProperty("role", u"divider"_s);
    return line;
}

QString orWord(const AppLocalizations &l10n)
{
    return l10n.pick(u"or", u"atau", u"或", u"或");
}

// What a failed press shows: nothing for a cancelled window, the flow's own errors alone, and
// "Login failed: " before anything else; a refusal that names no provider names the one pressed.
std::optional<QString> failureMessage(const AppLocalizations &l10n, const std::exception_ptr &failure,
                                      const QString &provider)
{
    try {
        std::rethrow_exception(failure);
    } catch (const OidcError &error) {
        if (error.isCancelled())
            return std::nullopt;
        return oidcFailureText(l10n, failure, provider);
    } catch (...) {
    }
    return accountText::loginFailed(l10n) + u": "_s + oidcFailureText(l10n, failure, provider);
}
} // namespace

BrowserSignInButtons::BrowserSignInButtons(LocaleSettings &locale, FinishedHandler onSignedIn,
                                           TimeZoneSource timeZone, QWidget *parent)
    : QWidget(parent)
    , m_locale(locale)
    , m_onSignedIn(std::move(onSignedIn))
    , m_timeZone(timeZone ? std::move(timeZone) : TimeZoneSource(deviceTimeZone))
    , m_window(std::make_shared<SystemBrowserSignInWindow>())
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"browser_sign_in_buttons"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&m_locale, &LocaleSettings::changed, this, &BrowserSignInButtons::retranslate);
    render();
    loadSignInProviders();
}

BrowserSignInButtons::~BrowserSignInButtons() = default;

QString BrowserSignInButtons::buttonText(const QString &provider)
{
    return AppLocalizations::current()
        .pick(u"Continue with %1", u"Teruskan dengan %1", u"使用 %1 继续", u"使用 %1 繼續")
        .arg(signInProviderLabel(provider));
}

QCoro::Task<> BrowserSignInButtons::loadSignInProviders()
{
    QPointer self(this);
    QStringList providers;
    bool loaded = false;
    try {
        const ApiClient api;
        providers = co_await fetchSignInProviders(api);
        loaded = true;
    } catch (...) {
        // No buttons and no retry: password sign-in still works.
    }
    if (!self || !loaded)
        co_return;
    m_providers = providers;
    render();
}

QCoro::Task<> BrowserSignInButtons::signInWithProvider(QString provider)
{
    if (m_running)
        co_return;
    QPointer self(this);
    const QPointer<Messenger> messenger(Messenger::current());
    const QString localeTag = m_locale.currentLocaleTag();
    // The flow keeps what it needs in its own frame, so it ends safely if the buttons go first.
    const std::shared_ptr<SystemBrowserSignInWindow> window = m_window;
    const FinishedHandler onSignedIn = m_onSignedIn;
    const TimeZoneSource timeZone = m_timeZone;
    m_running = provider;
    render();

    std::exception_ptr failure;
    try {
        BrowserSignIn flow(ApiClient(), *window);
        const QString purpose = u"login"_s;
        const BrowserSignInResult result = co_await flow.startBrowserSignIn(provider, purpose);
        const QString zone = timeZone();
        const ApiClient api;
        const QJsonObject answer =
            co_await exchangeBrowserSignIn(api, result.handoffCode, result.codeVerifier, localeTag, zone);
        if (onSignedIn)
            co_await onSignedIn(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Worded in the language of the moment the answer came, not of the press.
        const AppLocalizations &now = AppLocalizations::current();
        if (const std::optional<QString> text = failureMessage(now, failure, provider); text && messenger)
            messenger->showMessage(*text);
    }
    if (!self)
        co_return;
    m_running.reset();
    render();
}

void BrowserSignInButtons::render()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the tree at once, so a search by name finds only the new ones; a click
            // being handled keeps its button until the event loop deletes it.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    if (m_providers.isEmpty())
        return;

    const AppLocalizations &l10n = AppLocalizations::current();
    m_layout->addSpacing(12);
    auto *orRow = new QWidget(this);
    auto *row = new QHBoxLayout(orRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *word = new QLabel(orWord(l10n), orRow);
    word->setObjectName(u"browser_sign_in_or"_s);
    word->setTextFormat(Qt::PlainText);
    word->setProperty("role", u"muted"_s);
    row->addWidget(divider(orRow), 1);
    row->addWidget(word);
    row->addWidget(divider(orRow), 1);
    m_layout->addWidget(orRow);
    m_layout->addSpacing(12);

    const QColor iconColor = accountIconColor();
    for (const QString &provider : std::as_const(m_providers)) {
        auto *button = new QPushButton(buttonText(provider), this);
        button->setObjectName(u"oidc-sign-in:"_s + provider);
        button->setProperty("role", u"outlined"_s);
        button->setMinimumHeight(40);
        button->setEnabled(!m_running);
        if (m_running == provider) {
            // The progress indicator stands where the icon would be.
            auto *inner = new QHBoxLayout(button);
            inner->setContentsMargins(12, 0, 0, 0);
            inner->addWidget(new BusyIndicator(18, 2, button), 0, Qt::AlignVCenter);
            inner->addStretch(1);
        } else {
            button->setIcon(providerIcon(provider, iconColor));
        }
        connect(button, &QPushButton::clicked, this, [this, provider] { signInWithProvider(provider); });
        m_layout->addWidget(button);
        m_layout->addSpacing(8);
    }
}

void BrowserSignInButtons::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    if (auto *word = findChild<QLabel *>(u"browser_sign_in_or"_s))
        word->setText(orWord(l10n));
    for (const QString &provider : std::as_const(m_providers)) {
        if (auto *button = findChild<QPushButton *>(u"oidc-sign-in:"_s + provider))
            button->setText(buttonText(provider));
    }
}

} // namespace vantorel
