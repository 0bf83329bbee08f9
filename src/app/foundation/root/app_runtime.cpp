/*
 * Brings the application up in a fixed order: server registry, session restore, region check,
 * settings, services, then the root. It also links a refused request to the sign-in screen: the
 * unauthorized hook expires the session, and the session's expiry callback opens sign-in and shows
 * the message. The start-up is a coroutine that can outlive its object, so it checks for that
 * after each wait.
 */
#include "foundation/root/app_runtime.h"

#include <QLocale>

#include "alerts/price_alert_session.h"
#include "alerts/services/data_sync_notification_service.h"
#include "alerts/services/data_sync_session.h"
#include "build_config.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/activity_window_watch.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/root/app_root.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/net/request_hooks.h"
#include "foundation/navigation/root_view.h"
#include "foundation/settings/secure_store.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/update/update_checker.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AppRuntime::AppRuntime(RootView &root)
    : QObject(&root)
    , m_root(root)
{
}

AppRuntime::~AppRuntime()
{
    // The hook captures this object, so it must be emptied before the object is gone; a later 401
    // would otherwise call into freed memory.
    setUnauthorizedHook({});
}

QCoro::Task<> AppRuntime::start()
{
    // The window may close during any of the waits below and take this object with it. The pointer
    // then reads null, and the coroutine returns before touching a member.
    QPointer self(this);
    PreferencesStore &preferences = PreferencesStore::shared();

    // Nothing to do in the desktop build when the region changes.
    setServerChangedHook([] {});

    m_registry = std::make_unique<ServerRegistry>(preferences);
    co_await m_registry->initServerRegistry();
    if (!self)
        co_return;

    // The background data-sync service cannot run on the desktop; the in-app monitor does its work.
    (void)DataSyncNotificationService::canRunHere();

    // Window events feed the activity state; the root intercepts the close itself.
    if (QWidget *window = m_root.window())
        m_windowWatch = std::make_unique<ActivityWindowWatch>(window, ActivityTracker::instance());

    m_secureStore = std::make_unique<KeychainSecureStore>();
    m_session = std::make_unique<SessionStore>(*m_secureStore, preferences);
    // Where the background service runs, its session record must not outlive a sign-out. The
    // desktop never writes it, so nothing is read here.
    if (DataSyncNotificationService::canRunHere()) {
        // The signal can fire without the token having changed, so the closure remembers the last
        // state and acts only when a token disappears: true then false ends the session record,
        // another false does nothing.
        connect(m_session.get(), &SessionStore::changed, this, [this, hadToken = false]() mutable {
            const bool hasToken = m_session->hasToken();
            if (hadToken && !hasToken)
                QCoro::Task<> ending = endDataSyncSessionQuietly(*m_secureStore);
            hadToken = hasToken;
        });
    }
    co_await m_session->restoreRememberedSession();
    if (!self)
        co_return;
    co_await m_registry->checkRestoredSessionRegion(m_session->token());
    if (!self)
        co_return;
    // Both callbacks read the state when they are called, so a refresh sees the token of that
    // moment and not the one restored at start-up.
    m_registry->startRegistryRefreshTimer([] { return !ActivityTracker::instance().idle(); },
                                          [this] { return m_session->token(); });

    m_locale = std::make_unique<LocaleSettings>(preferences);
    m_theme = std::make_unique<ThemeSettings>(preferences);
    m_textSize = std::make_unique<TextSizeSettings>(preferences);
    // Built from the objects owned here, so it comes after all five. The member order in the class
    // also destroys it before them.
    m_services = std::make_unique<AppServices>(
        AppServices{*m_session, *m_registry, *m_locale, *m_theme, *m_textSize});

    setUnauthorizedHook([this] { onUnauthorized(); });
    m_session->setOnExpired([this] { onSessionExpired(); });

    // The root is created before the settings load but started after them, so its first build
    // already has the stored language, theme and text size.
    m_appRoot = new AppRoot(*m_services, m_root, std::make_unique<UpdateChecker>(preferences));
    m_locale->load(QLocale::system().uiLanguages());
    m_theme->load();
    m_textSize->load();
    m_appRoot->start();
    if (const std::optional<PreferencesRecovery> recovery = preferences.takeRecoveryNotice())
        showPreferencesRecovery(this, *recovery);
}

void showPreferencesRecovery(QObject *context, const PreferencesRecovery &recovery)
{
    // It names a path and counts: it stays until the user has read it.
    runAfterFrame(context, [recovery] {
        // The record was copied into this deferred call because the one in start() is gone by now.
        // The empty action only provides the button that dismisses the bar.
        if (Messenger *messenger = Messenger::current())
            messenger->show({.text = preferencesRecoveryText(recovery),
                             .actionLabel = preferencesRecoveryDismiss(),
                             .action = [] {}});
    });
}

void AppRuntime::onUnauthorized()
{
    clearPriceAlertSession();
    if (m_session)
        m_session->expireSession();
}

void AppRuntime::onSessionExpired()
{
    // Sign-in opens first and older messages are cleared before the new one, so the expiry notice
    // is not queued behind them. Without a navigator or services the message is still shown.
    runAfterFrame(this, [this] {
        if (Navigator::current() && m_services)
            openSignIn(*m_services);
        if (Messenger *messenger = Messenger::current()) {
            messenger->clearAll();
            messenger->showMessage(AppLocalizations::current().pick(
                u"Your session has expired. Please log in again.", u"Sesi anda telah tamat. Sila log masuk semula.",
                u"您的会话已过期，请重新登录。", u"您的工作階段已過期，請重新登入。"));
        }
    });
}

} // namespace vantorel
