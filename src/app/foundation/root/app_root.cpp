/*
 * Ties the application's settings, session and services to the window. The constructor connects
 * signals and registers callbacks, start() applies language and appearance and shows the first
 * screen, and later changes repeat the step they affect. A session change passes through
 * rebuild(), which queues work for after the frame: alert session, update check and the choice
 * between sign-in screen and home shell. Closing the window is held back while the session ends,
 * for a limited time.
 */
#include "foundation/root/app_root.h"
#include "foundation/root/app_routes.h"
#include "foundation/root/qt_translations.h"

#include <QCloseEvent>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "alerts/alert_coin_opener.h"
#include "alerts/alert_payload.h"
#include "alerts/desktop_notifications.h"
#include "alerts/in_app_notification.h"
#include "alerts/price_alert_notification.h"
#include "alerts/price_alert_service.h"
#include "dashboard/selection/open_in_chart_request.h"
#include "dashboard/selection/open_in_my_chart.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/app_services.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/home_route.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/observable.h"
#include "foundation/root/exchange_ticker_source.h"
#include "foundation/net/request_hooks.h"
#include "foundation/navigation/root_view.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/rising_color_settings.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/update/update_checker.h"
#include "foundation/update/update_prompt_dialog.h"
#include "foundation/widgets/rising_color_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/region_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The system's own text scale: its point size for a 14-point text over 14, as near as Qt tells.
double systemTextScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    // 96 dots per inch counts as scale 1, so a screen at 120 gives 1.25. No screen, or a ratio of
    // zero, falls back to 1.
    const double ratio = screen->logicalDotsPerInch() / 96.0;
    return ratio > 0 ? ratio : 1.0;
}

ThemeMode resolvedTheme(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::Light: return ThemeMode::Light;
    case AppThemeMode::Dark: return ThemeMode::Dark;
    // Leaves the switch for the palette test below. Lightness runs from 0 to 255, so a window
    // colour of 50 gives Dark and one of 240 gives Light.
    case AppThemeMode::System: break;
    }
    // Qt 6.4 has no colour-scheme hint; the platform palette's window colour tells light from dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? ThemeMode::Dark : ThemeMode::Light;
}

// The tail of a tap: the chart opens only while someone is signed in and a navigator shows.
QCoro::Task<> openTappedAlertCoin(AppServices &services, QString symbol)
{
    if (!Navigator::current() || !services.session.token())
        co_return;
    QCoro::Task<> opened = openInMyChart(std::move(symbol));
    co_await opened;
}
} // namespace

AppRoot::AppRoot(AppServices &services, RootView &root, std::unique_ptr<UpdateChecker> updateChecker)
    : QObject(&root)
    , m_services(services)
    , m_root(&root)
    , m_updateChecker(std::move(updateChecker))
{
    installAppRoutes();
    installAppPanels(services);
    // Connected before any screen listens, so the language is in force when screens rebuild.
    connect(&m_services.locale, &LocaleSettings::changed, this, [this] { applyLanguage(); });
    connect(&m_services.theme, &ThemeSettings::changed, this, [this] { applyAppearance(); });
    connect(&m_services.textSize, &TextSizeSettings::changed, this, [this] { applyAppearance(); });
    // Created here, before the first screen, so screens build with the stored choice; a change
    // applies the style sheet again, which restyles every screen.
    connect(&RisingColorSettings::instance(), &RisingColorSettings::changed, this, [this] {
        applyAppearance();
        // Also the widgets that read the process-wide choice rather than their scope.
        if (m_root)
            rebuildAllElements(m_root->window());
    });
    connect(&m_services.session, &SessionStore::changed, this, [this] { rebuild(); });
    setSlowServerNotifier([this] { maybeShowSlowServerNotice(); });
    PriceAlertService::instance().setTriggeredAlertCallback(showPriceAlertNotification);
    PriceAlertService::instance().setTickerSource(exchangeTickerSource());
    // The lambda holds the services by reference, so the destructor has to replace this seam.
    AlertCoinOpener::instance().setSeam(&OpenInChartRequest::instance().available(),
                                        [&services = m_services](QString symbol) {
                                            return openTappedAlertCoin(services, std::move(symbol));
                                        });
    // The task that onNotificationTapped() returns is dropped here: a QCoro task starts at once
    // and runs on without being held.
    connect(DesktopNotifications::instance().taps().notifier(), &Notifier::changed, this,
            [this] { onNotificationTapped(); });
    // Where no desktop service shows a firing, the window's message bar does.
    DesktopNotifications::instance().setInAppFallback(showInAppNotification);
}

AppRoot::~AppRoot()
{
    // Signal connections end with this object by themselves, but plain callbacks do not. The
    // slow-server notifier captures this, so it must be cleared before the object goes.
    setSlowServerNotifier({});
    setServerChangedHook({});
    AlertCoinOpener::instance().setSeam(nullptr, {});
    DesktopNotifications::instance().setInAppFallback({});
    if (m_window)
        m_window->removeEventFilter(this);
}

// Needs the root to sit in its final window already, because window() is read once here and kept
// for the event filter and the delayed close. Language and appearance come before
// showBaseScreen(), so the first screen is built with them.
void AppRoot::start()
{
    m_window = m_root->window();
    // On the window, so dialogs and sheets over the screens share the scope.
    setRisingColorScope(m_root->window(), &RisingColorSettings::instance());
    // When the root is itself the top-level window no filter is installed, and a close goes
    // through without waiting for the session.
    if (m_window && m_window != m_root)
        m_window->installEventFilter(this);
    applyLanguage();
    applyAppearance();
    rebuild();
    // Shows the screen now instead of waiting for the call that rebuild() has just queued; that
    // later call returns early if the wanted screen is already at the bottom.
    showBaseScreen(m_services.session.token().has_value());
}

double AppRoot::effectiveTextScale() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSizeF size = screen ? QSizeF(screen->availableSize()) : QSizeF(1280, 800);
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // arguments, and hides the free function.
    return vantorel::effectiveTextScale(m_services.textSize.appTextScale(size), systemTextScale());
}

void AppRoot::applyLanguage()
{
    try {
        AppLocalizations::setCurrent(lookupAppLocalizations(m_services.locale.locale()).language());
    } catch (const UnsupportedLocaleError &) {
        AppLocalizations::setCurrent(AppLanguage::English);
    }
    // Reads back the language in force rather than the stored locale, so after the fallback above
    // Qt's own texts are asked for in English too.
    applyQtTranslations(AppLocalizations::current().language());
}

QCoro::Task<> AppRoot::onNotificationTapped()
{
    Navigator *navigator = Navigator::current();
    // The payload has not been taken at this point, so without a navigator or a session it stays
    // pending.
    if (!navigator || !m_services.session.token())
        co_return;
    // Comes before the payload is parsed, so a tap with no payload, or one that names no symbol,
    // still returns to the first screen.
    navigator->popToFirst();
    const std::optional<QString> payload = DesktopNotifications::instance().takePendingPayload();
    const std::optional<QString> symbol = payload ? parseAlertPayload(*payload) : std::nullopt;
    if (symbol) {
        QCoro::Task<> opening = AlertCoinOpener::instance().openAlertCoin(*symbol);
        co_await opening;
    }
}

void AppRoot::applyAppearance()
{
    applyTheme(resolvedTheme(m_services.theme.themeMode()), effectiveTextScale());
}

void AppRoot::rebuild()
{
    const std::optional<QString> token = m_services.session.token();
    // Compared with the token the alert service holds, so a session signal that leaves the token
    // alone does not touch the alerts. The queued step reads the token again because it may have
    // changed by then: a sign-in followed at once by a sign-out ends in clearing.
    if (token != PriceAlertService::instance().token()) {
        runAfterFrame(this, [this] {
            const std::optional<QString> now = m_services.session.token();
            if (now)
                updateAlertSession(*now);
            else
                clearPriceAlertSession();
        });
    }
    // Schedules one update check per sign-in. If the token is A and the session signals again with
    // A, nothing is queued; a sign-out resets the memory, so signing in with A afterwards counts
    // as new.
    if (!token) {
        m_lastScheduledToken.reset();
    } else if (token != m_lastScheduledToken) {
        m_lastScheduledToken = token;
        runAfterFrame(this, [this] { triggerUpdateCheck(); });
    }
    // After the frame: a sign-in that is still running opens its own home shell (with what the
    // answer asked for), so one sign-in builds one shell.
    runAfterFrame(this, [this] { showBaseScreen(m_services.session.token().has_value()); });
}

void AppRoot::showBaseScreen(bool signedIn)
{
    Navigator *navigator = m_root ? m_root->navigator() : nullptr;
    if (!navigator)
        return;
    const QWidget *base = navigator->screenAt(0);
    const QString wanted = signedIn ? u"home_shell"_s : u"sign_in_screen"_s;
    // The bottom screen is recognised by its object name, so these two strings must match what the
    // screens set. If it is already the wanted one, it and any screens above it stay. An empty
    // navigator or the starting screen matches neither name and goes on to open one.
    if (base && base->objectName() == wanted)
        return;
    if (signedIn)
        openHomeShell(m_services, false, std::nullopt);
    else
        openSignIn(m_services);
}

QCoro::Task<> AppRoot::triggerUpdateCheck()
{
    // This object may be destroyed while the check is awaited. The guard lives in the coroutine's
    // frame, and both hooks and the code after the await test it before touching a member.
    QPointer self(this);
    if (m_checkingForUpdate || !m_updateChecker || !m_root)
        co_return;
    m_checkingForUpdate = true;
    UpdateCheckHooks hooks;
    hooks.stillWanted = [self] { return self && self->m_services.session.token().has_value(); };
    hooks.checked = [self] {
        if (self)
            self->m_lastUpdateCheckAt = Clock::now();
    };
    co_await runUpdateCheck(*m_updateChecker, m_root, hooks);
    if (!self)
        co_return;
    m_checkingForUpdate = false;
}

void AppRoot::maybeShowSlowServerNotice()
{
    if (!m_services.session.token())
        return;
    // The notice's one action is a region switch, so it is held back without a region choice or
    // while the registry is busy.
    if (!m_services.registry.hasRegionChoice() || m_services.registry.isBusy())
        return;
    const qint64 now = Clock::nowEpochMs();
    // Spacing counts from the last scheduled notice, not from the last slow request, so a steady
    // run of failures still brings one notice per interval. The first has no stored time and
    // passes.
    if (m_lastSlowServerNoticeAtMs && now - *m_lastSlowServerNoticeAtMs < kSlowNoticeSpacingMs)
        return;
    // Stored before the notice is shown, so several requests that fail within one frame queue a
    // single notice.
    m_lastSlowServerNoticeAtMs = now;
    runAfterFrame(this, [this] { showSlowServerNotice(); });
}

void AppRoot::showSlowServerNotice()
{
    Messenger *messenger = Messenger::current();
    if (!Navigator::current() || !messenger)
        return;
    const AppLocalizations &l10n = AppLocalizations::current();
    QPointer self(this);
    messenger->show({
        .text = l10n.pick(u"The current server is responding slowly or is unavailable.",
                          u"Pelayan semasa bertindak balas dengan perlahan atau tidak tersedia.",
                          u"当前服务器响应缓慢或不可用。", u"目前伺服器回應緩慢或無法使用。"),
        .actionLabel = l10n.pick(u"Try other server", u"Cuba pelayan lain", u"尝试其他服务器", u"嘗試其他伺服器"),
        .action =
            [self] {
                if (!self)
                    return;
                // The pointer is passed as a parameter, not captured: this temporary lambda, and
                // any captures with it, is gone once the coroutine first suspends, while
                // parameters are kept in the coroutine's frame. It is tested again after the await
                // because the switch may outlast this object.
                [](QPointer<AppRoot> root) -> QCoro::Task<> {
                    const RegionChangeOutcome outcome =
                        co_await root->m_services.registry.switchServerRegion(root->m_services.session.token());
                    if (root && Messenger::current())
                        Messenger::current()->showMessage(regionChangeMessage(outcome, AppLocalizations::current()));
                }(self);
            },
    });
}

bool AppRoot::eventFilter(QObject *watched, QEvent *event)
{
    // A close passes here twice. The first is swallowed and starts handleWindowClose(), which sets
    // m_allowClose and closes the window again; that second event falls through to the default
    // handling.
    if (watched == m_window && event->type() == QEvent::Close && !m_allowClose) {
        // The close waits for the session's close handling, then goes ahead.
        event->ignore();
        handleWindowClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> AppRoot::handleWindowClose()
{
    QPointer self(this);
    // Repeated close attempts during the wait are still swallowed by the filter and end here, so
    // the session's close is started once.
    if (m_closingWindow)
        co_return;
    m_closingWindow = true;
    // Shared: the session's close may outlive this wait when the server hangs.
    auto finished = std::make_shared<bool>(false);
    // Captures nothing and takes the session and the flag as parameters, so both stay valid in its
    // frame after handleWindowClose() has returned.
    auto ending = [](SessionStore *session, std::shared_ptr<bool> done) -> QCoro::Task<> {
        // A failure is logged and then counts as finished, so it does not use up the rest of the
        // wait.
        try {
            co_await session->endSessionOnClose();
        } catch (const std::exception &error) {
            debugLog(u"Session close failed: "_s + QString::fromUtf8(error.what()));
        }
        *done = true;
    };
    // Started but not awaited, since awaiting it would tie the window to the server's answer; the
    // loop below watches the shared flag instead.
    auto running = ending(&m_services.session, finished);
    // At most 250 ms: the window closes whatever the server does.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kCloseWaitMs;
    // Each sleep returns to the event loop, which the session's request needs in order to make
    // progress. A blocking wait would hold up the very answer it waits for.
    while (!*finished && QDateTime::currentMSecsSinceEpoch() < deadline)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    if (!self)
        co_return;
    // Must be set before close(), which sends its Close event at once; otherwise the filter would
    // swallow that one too.
    m_allowClose = true;
    if (m_window)
        m_window->close();
    m_closingWindow = false;
}

} // namespace vantorel
