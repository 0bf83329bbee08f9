/*
 * Builds the signed-in page with its account entries, chart label and logout button, and runs the
 * flows that start from it. The constructor begins the first-login check, which asks the agreement
 * controller and may lead to a dialog whose buttons call back into the page. Screens are pushed on
 * whichever navigator is current at that moment. The flows are coroutines that can outlive the
 * page, so they hold a guarded pointer and test it after a wait before touching members. A count
 * of live pages drives the readiness flag that other code waits on.
 */
#include "dashboard/dashboard_page.h"

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/profile/active_devices_screen.h"
#include "account/profile/active_devices_texts.h"
#include "account/profile/authenticator_app_screen.h"
#include "account/first_login/first_login_dialog.h"
#include "account/profile/profile_menu.h"
#include "account/profile/profile_texts.h"
#include "dashboard/agreement_controller.h"
#include "dashboard/alert_symbol_opener.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/observable.h"
#include "foundation/session/session_store.h"
#include "l10n/app_localizations.h"
#include "settings/contact_us_screen.h"
#include "settings/my_coins_screen.h"
#include "account/telegram/telegram_texts.h"
#include "account/telegram/telegram_trend_info_screen.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Shared by all pages: the constructor raises it and the destructor lowers it, so the two must
// stay paired.
int DashboardPage::s_livePages = 0;

DashboardPage::DashboardPage(AppServices &services, QString identity, bool showFirstLoginTips,
                             std::optional<QString> supportEmail, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_identity(std::move(identity))
    , m_showFirstLoginTips(showFirstLoginTips)
    , m_supportEmail(std::move(supportEmail))
    , m_agreement(new AgreementController(services.session, this))
{
    setObjectName(u"dashboard_page"_s);
    setProperty("identity", m_identity);
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *title = new QLabel(l10n.pick(u"Dashboard", u"Papan Pemuka", u"仪表板", u"儀表板"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    auto *who = new QLabel(services.session.email().value_or(QString()), this);
    who->setObjectName(u"dashboard_user_email"_s);
    // Without this QLabel would guess the format and could render markup-like text in the address
    // as rich text.
    who->setTextFormat(Qt::PlainText);
    who->setProperty("role", u"muted"_s);
    auto *signOut = new QPushButton(l10n.pick(u"Logout", u"Log keluar", u"退出登录", u"登出"), this);
    signOut->setObjectName(u"dashboard_logout_button"_s);
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle.
    connect(signOut, &QPushButton::clicked, this, [this] { logoutToSignIn(); });
    layout->addWidget(title);
    layout->addWidget(who);
    layout->addSpacing(16);
    layout->addWidget(buildMeEntries(l10n));
    m_chartLabel = new QLabel(this);
    m_chartLabel->setObjectName(u"dashboard_chart_symbol"_s);
    m_chartLabel->setTextFormat(Qt::PlainText);
    m_chartLabel->hide();
    layout->addWidget(m_chartLabel);
    layout->addStretch();
    layout->addWidget(signOut, 0, Qt::AlignLeft);
    showFirstLoginDialogIfNeeded();
    // A rebuilt page is made before the one it replaces goes, so readiness counts live pages.
    dashboardReady().set(++s_livePages > 0);
}

DashboardPage::~DashboardPage()
{
    // When a page is replaced the count goes 1, 2, 1 and the flag stays true; it turns false only
    // when the last page goes and the count reaches 0.
    dashboardReady().set(--s_livePages > 0);
}

// The symbol is kept and shown exactly as given, and a later call replaces the earlier one.
void DashboardPage::openInMyChart(const QString &symbol)
{
    m_chartSymbol = symbol;
    m_chartLabel->setText(AppLocalizations::current().pick(u"Chart: ", u"Carta: ", u"图表：", u"圖表：") + symbol);
    m_chartLabel->show();
}

// The account entries of the Me page; the panels of the dashboard come later.
QWidget *DashboardPage::buildMeEntries(const AppLocalizations &l10n)
{
    auto *box = new QWidget(this);
    box->setObjectName(u"dashboard_me_entries"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Takes a factory and not a finished screen, so each click builds a new one. An empty hint
    // leaves the label on a single line.
    const auto addEntry = [this, box, column](const QString &key, const QString &label, const QString &hint,
                                              std::function<QWidget *()> makeScreen) {
        auto *entry = new QPushButton(hint.isEmpty() ? label : label + u"\n"_s + hint, box);
        entry->setObjectName(key);
        entry->setToolTip(hint);
        entry->setMinimumWidth(320);
        entry->setStyleSheet(u"text-align: left; padding: 10px 14px;"_s);
        connect(entry, &QPushButton::clicked, this, [makeScreen = std::move(makeScreen)] {
            // The screen is made only once a navigator is found, so none is created without an
            // owner to take it.
            if (Navigator *navigator = Navigator::current())
                navigator->push(makeScreen());
        });
        column->addWidget(entry, 0, Qt::AlignLeft);
    };
    // The lambdas below capture this reference, which binds them to the services object itself and
    // not to a local or the page; they stay valid after this method returns as long as the
    // services live.
    AppServices &services = m_services;
    addEntry(u"dashboard_me_profiles"_s, l10n.pick(u"Profiles", u"Profil", u"个人资料", u"個人資料"), QString(),
             [&services] { return new ProfileMenu(services); });
    addEntry(u"dashboard_me_authenticator"_s,
             profileText::authenticatorApp(l10n), QString(),
             [&services] { return new AuthenticatorAppScreen(services); });
    addEntry(u"dashboard_me_active_devices"_s,
             activeDevicesText::title(l10n), QString(),
             [&services] { return new ActiveDevicesScreen(services); });
    addEntry(u"dashboard_me_telegram"_s,
             telegramText::screenTitle(l10n),
             telegramText::entrySubtitle(l10n), [&services] { return new TelegramTrendInfoScreen(services); });
    return box;
}

QCoro::Task<> DashboardPage::showFirstLoginDialogIfNeeded()
{
    // The page may be destroyed while the agreement status is awaited; the pointer then turns
    // null.
    QPointer self(this);
    const bool required = co_await m_agreement->agreementRequired();
    // The null test must come first, since m_showFirstLoginTips is a member. Either reason alone
    // opens the dialog: required with the tips off still does, and only both being false ends
    // here.
    if (!self || (!required && !m_showFirstLoginTips))
        co_return;
    // The check can finish while the constructor is still running, and openFirstLoginDialog gives
    // up on a page that is not visible, so the call is deferred. The page passed along is the one
    // just checked.
    runAfterFrame(this, [this, required] { openFirstLoginDialog(required); });
}

// Gives up without a navigator or when the page is not visible, for instance because another
// screen covers it by then. The callbacks hold the guarded pointer because they run later, when
// the page may be gone.
QCoro::Task<> DashboardPage::openFirstLoginDialog(bool requiresAgreement)
{
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator || !isVisible())
        co_return;
    FirstLoginDialog::Actions actions;
    actions.supportEmail = m_supportEmail;
    actions.onSetUpAuthenticator = [self] {
        if (self && Navigator::current())
            Navigator::current()->push(new AuthenticatorAppScreen(self->m_services));
    };
    actions.onConfigureMyCoins = [self] {
        if (self)
            self->openMyCoinsFromDashboard();
    };
    actions.onContactUs = [self] {
        if (self && Navigator::current())
            Navigator::current()->push(new ContactUsScreen(self->m_services));
    };
    actions.requiresAgreement = requiresAgreement;
    // The accept and disagree callbacks are set only when the agreement is required; for tips
    // alone they stay empty.
    if (requiresAgreement) {
        actions.onAcceptAgreement = [self]() -> QCoro::Task<> {
            if (self)
                co_await self->m_agreement->accept();
        };
        // Refusing the agreement takes the same path as the logout button.
        actions.onDisagree = [self] {
            if (self)
                self->logoutToSignIn();
        };
    }
    auto *dialog = new FirstLoginDialog(std::move(actions));
    co_await navigator->showDialog(dialog);
}

QCoro::Task<> DashboardPage::openMyCoinsFromDashboard()
{
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    if (Messenger *messenger = Messenger::current())
        messenger->hideCurrent();
    // Resumes when My Coins closes. The page may have been destroyed or hidden meanwhile, so both
    // are checked before the refresh.
    co_await navigator->pushForResult(new MyCoinsScreen(m_services));
    if (self && self->isVisible())
        refreshDashboard();
}

void DashboardPage::refreshDashboard()
{
    // The sections that reload after My Coins are not built yet.
}

// Reached from the logout button and from refusing the agreement. The sign-out completes before
// the sign-in screen opens; if the page has gone by then, the session is still ended but no screen
// is opened from here.
QCoro::Task<> DashboardPage::logoutToSignIn()
{
    QPointer self(this);
    co_await m_services.session.signOut();
    if (self)
        openSignIn(m_services);
}

} // namespace vantorel
