/*
 * Shows one button per provider and keeps no state of its own: each change in the controller makes
 * render throw the widgets away and build them again. A click goes to the controller, whose change
 * signal then brings back the same buttons disabled, with an indicator on the one that runs. A
 * language change keeps the widgets and finds them by the object names render gave them, so the
 * names in both places must agree.
 */
#include "account/browser_sign_in/browser_sign_in_buttons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/tinted_icon.h"
#include "account/browser_sign_in/browser_sign_in_provider_icon.h"
#include "account/browser_sign_in/browser_sign_in_system_window.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/after_first_paint.h"
#include "foundation/navigation/messenger.h"
#include "l10n/api_message_texts.h"
#include "l10n/app_localizations.h"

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
    // The texts stand in the order English, Malay, Simplified and Traditional Chinese; the last
    // two share one word here.
    return l10n.pick(u"or", u"atau", u"或", u"或");
}
} // namespace

// The controller is a child of this widget and goes with it. The window is handed over as a shared
// pointer, because a running sign-in holds on to it even after both are gone.
BrowserSignInButtons::BrowserSignInButtons(LocaleSettings &locale, FinishedHandler onSignedIn,
                                           TimeZoneSource timeZone, QWidget *parent)
    : QWidget(parent)
    , m_controller(new BrowserSignInController(locale, std::make_shared<SystemBrowserSignInWindow>(),
                                               std::move(onSignedIn), std::move(timeZone), this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"browser_sign_in_buttons"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(m_controller, &BrowserSignInController::changed, this, &BrowserSignInButtons::render);
    connect(m_controller, &BrowserSignInController::messageRequested, this, &Messenger::tellCurrent);
    connect(&locale, &LocaleSettings::changed, this, &BrowserSignInButtons::retranslate);
    // The provider list is still empty at this point, so this first call leaves the widget without
    // content.
    render();
    // The list comes from the server: the screen paints first, and its request starts the
    // authorities' read only then.
    runAfterFirstPaint(this, [this] { loadSignInProviders(); });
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
    co_await m_controller->loadSignInProviders();
}

QCoro::Task<> BrowserSignInButtons::signInWithProvider(QString provider)
{
    co_await m_controller->signInWithProvider(std::move(provider));
}

void BrowserSignInButtons::render()
{
    // takeAt passes ownership of the item to the caller, and deleting an item does not delete its
    // widget, so the two are disposed of separately. Spacers have no widget and need only the
    // item's deletion.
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
    const QStringList &providers = m_controller->providers();
    if (providers.isEmpty())
        return;
    const std::optional<QString> &running = m_controller->runningProvider();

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
    // Equal stretch on both lines keeps the word in the middle at any width.
    row->addWidget(divider(orRow), 1);
    row->addWidget(word);
    row->addWidget(divider(orRow), 1);
    m_layout->addWidget(orRow);
    m_layout->addSpacing(12);

    const QColor iconColor = accountIconColor();
    for (const QString &provider : providers) {
        auto *button = new QPushButton(buttonText(provider), this);
        button->setObjectName(u"oidc-sign-in:"_s + provider);
        button->setProperty("role", u"outlined"_s);
        button->setMinimumHeight(40);
        // This asks whether any provider runs, while the next test asks whether it is this one.
        // With "google" running, "google" and "apple" are both disabled, but only "google" gets
        // the indicator. An empty optional equals no provider, so an idle list shows icons
        // throughout.
        button->setEnabled(!running);
        if (running == provider) {
            // The progress indicator stands where the icon would be.
            auto *inner = new QHBoxLayout(button);
            inner->setContentsMargins(12, 0, 0, 0);
            inner->addWidget(new BusyIndicator(18, 2, button), 0, Qt::AlignVCenter);
            inner->addStretch(1);
        } else {
            button->setIcon(providerIcon(provider, iconColor));
        }
        // The coroutine runs at once up to its first wait, so the controller's change signal
        // reaches render while this click is still being delivered. The provider is captured by
        // value because the button can outlast the list it was built from.
        connect(button, &QPushButton::clicked, this, [this, provider] { signInWithProvider(provider); });
        m_layout->addWidget(button);
        m_layout->addSpacing(8);
    }
}

void BrowserSignInButtons::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    // With an empty provider list neither the word nor a button exists, hence the null checks.
    // Widgets that render has discarded are no longer children and cannot be found here.
    if (auto *word = findChild<QLabel *>(u"browser_sign_in_or"_s))
        word->setText(orWord(l10n));
    for (const QString &provider : m_controller->providers()) {
        if (auto *button = findChild<QPushButton *>(u"oidc-sign-in:"_s + provider))
            button->setText(buttonText(provider));
    }
}

} // namespace vantorel
