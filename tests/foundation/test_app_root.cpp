#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "test_paths.h"
#include "alerts/alert_payload.h"
#include "alerts/desktop_notifications.h"
#include "await.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "fake_clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/root/app_root.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/net/request_hooks.h"
#include "foundation/navigation/root_view.h"
#include "foundation/settings/secure_store.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_apply.h"
#include "session_sign_in.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/update/update_checker.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kNotice = u"The current server is responding slowly or is unavailable."_s;

// The services of a signed-in production build with the stand-in's regions.
struct Fixture
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    std::unique_ptr<ServerRegistry> registry;
    SessionStore session{secure, preferences};
    LocaleSettings locale{preferences};
    ThemeSettings theme{preferences};
    TextSizeSettings textSize{preferences};
    std::unique_ptr<AppServices> services;

    void start(test::StandinProcess &standin, bool production)
    {
        registry = std::make_unique<ServerRegistry>(
            preferences, ServerRegistry::Options{.production = production, .buildBaseUrl = standin.backendUrl()});
        test::runTask(registry->initServerRegistry());
        services = std::make_unique<AppServices>(AppServices{session, *registry, locale, theme, textSize});
    }

    void signIn(test::StandinProcess &standin)
    {
        test::signInAs(standin, session, u"demo@vantorel.local"_s);
    }
};
} // namespace

// A signed-in user (without Remember Me) in a shown main window whose root has started.
struct SignedInWindow
{
    test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
    Fixture fixture;
    QMainWindow window;
    RootView *root = new RootView();
    std::unique_ptr<AppRoot> appRoot;

    bool open()
    {
        if (!standin.start())
            return false;
        setAllowedBaseUrls({standin.backendUrl()});
        if (!setApiBaseUrl(standin.backendUrl()))
            return false;
        fixture.start(standin, false);
        fixture.signIn(standin);
        window.setCentralWidget(root);
        window.show();
        appRoot = std::make_unique<AppRoot>(*fixture.services, *root, nullptr);
        appRoot->start();
        return true;
    }
};

// Pictures of the root in both themes for looking at, in the shots folder.
void saveThemedShots(QWidget &root, const QString &name)
{
    root.resize(900, 600);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
        applyTheme(theme);
        QTest::qWait(50);
        const QString file = name + (theme == ThemeMode::Dark ? u"_dark.png"_s : u"_light.png"_s);
        QVERIFY(root.grab().save(vantorel::test::shotsDir() + u"/"_s + file));
    }
    applyTheme(ThemeMode::Dark);
}

class AppRootTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { resetApiBaseUrlState(); }

    void slowServerNoticeAtMostOncePerMinute()
    {
        test::StandinProcess standin(test::StandinProcess::Options{.regions = 2});
        QVERIFY(standin.start());
        test::FakeClock clock;
        Fixture fixture;
        fixture.start(standin, true);
        QVERIFY(fixture.registry->hasRegionChoice());
        fixture.signIn(standin);
        RootView root;
        AppRoot appRoot(*fixture.services, root, nullptr);

        for (int i = 0; i < 10; ++i)
            notifySlowServer();
        QTest::qWait(20);
        QCOMPARE(root.messenger()->currentText(), kNotice);
        QCOMPARE(root.messenger()->queuedCount(), 0);
        saveThemedShots(root, u"slow_server"_s);

        root.messenger()->clearAll();
        clock.advanceSeconds(59);
        notifySlowServer();
        QTest::qWait(20);
        QVERIFY(!root.messenger()->isShowingMessage());
        clock.advanceSeconds(1);
        notifySlowServer();
        QTest::qWait(20);
        QCOMPARE(root.messenger()->currentText(), kNotice);
    }

    void noNoticeWithoutAChoiceOrASession()
    {
        test::StandinProcess standin(test::StandinProcess::Options{.regions = 2});
        QVERIFY(standin.start());
        Fixture fixture;
        fixture.start(standin, false);
        fixture.signIn(standin);
        RootView root;
        AppRoot appRoot(*fixture.services, root, nullptr);
        notifySlowServer();
        QTest::qWait(20);
        QVERIFY(!root.messenger()->isShowingMessage()); // not a production build

        Fixture signedOut;
        signedOut.start(standin, true);
        RootView other;
        AppRoot otherRoot(*signedOut.services, other, nullptr);
        notifySlowServer();
        QTest::qWait(20);
        QVERIFY(!other.messenger()->isShowingMessage());
    }

    void closeEndsTheSessionOnceThenCloses()
    {
        SignedInWindow app;
        QVERIFY(app.open());
        test::StandinProcess &standin = app.standin;
        QMainWindow &window = app.window;
        AppRoot &appRoot = *app.appRoot;
        Fixture &fixture = app.fixture;

        window.close();
        window.close(); // a second request while the first runs does nothing more
        QVERIFY(window.isVisible());
        QVERIFY(appRoot.isClosingWindow());
        QVERIFY(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
        // Without Remember Me the close signs out, which ends the session on the server once. On a
        // busy machine the window may go before the sign-out's answer; the sign-out still ends.
        QVERIFY(QTest::qWaitFor([&] { return !fixture.session.token(); }, 5000));
        const QJsonArray log = standin.control("GET", u"/control/log"_s).value(u"requests"_s).toArray();
        int logouts = 0;
        for (const QJsonValue &entry : log)
            logouts += entry.toObject().value(u"path"_s).toString() == u"/logout"_s ? 1 : 0;
        QCOMPARE(logouts, 1);
    }

    // The close waits at most 250 ms for the session's end: a server that holds "/logout" for 2 s
    // does not hold the window (the bound below stays well under that delay).
    void closeDoesNotWaitForASlowLogout()
    {
        SignedInWindow app;
        QVERIFY(app.open());
        app.standin.control("POST", u"/control/faults"_s,
                            {{u"path"_s, u"/logout"_s}, {u"delay_ms"_s, 2000}, {u"count"_s, 1}});
        QMainWindow &window = app.window;
        Fixture &fixture = app.fixture;

        window.close();
        QVERIFY(QTest::qWaitFor([&] { return !window.isVisible(); }, 1200));
        // The sign-out goes on after the window has gone.
        QVERIFY(QTest::qWaitFor([&] { return !fixture.session.token(); }, 6000));
    }

    // The desktop's close button reaches the root while a dialog is open.
    void closeWhileADialogIsOpenEndsTheSessionAndCloses()
    {
        SignedInWindow app;
        QVERIFY(app.open());
        QMainWindow &window = app.window;
        AppRoot &appRoot = *app.appRoot;
        Fixture &fixture = app.fixture;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QDialog> dialog = new QDialog();
        auto shown = app.root->navigator()->showDialog(dialog);
        QVERIFY(QTest::qWaitFor([&] { return dialog->isVisible(); }));

        // Qt drops the desktop's close request for a window while a modal window blocks it; the
        // dialog leaves none.
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        window.windowHandle()->close();
        QVERIFY(appRoot.isClosingWindow());
        QVERIFY(QTest::qWaitFor([&] { return !window.isVisible(); }, 1200));
        QVERIFY(!dialog || !dialog->isVisible()); // nothing keeps the program from quitting
        QVERIFY(QTest::qWaitFor([&] { return !fixture.session.token(); }, 6000));
    }

    // One sign-in builds one home shell: the root's swap waits for the frame, and by then the
    // sign-in has opened the shell it asked for.
    void oneSignInBuildsOneHomeShell()
    {
        test::StandinProcess standin(test::StandinProcess::Options{.regions = 0});
        QVERIFY(standin.start());
        setAllowedBaseUrls({standin.backendUrl()});
        QVERIFY(setApiBaseUrl(standin.backendUrl()));
        Fixture fixture;
        fixture.start(standin, false);
        QMainWindow window;
        auto *root = new RootView();
        window.setCentralWidget(root);
        window.show();
        AppRoot appRoot(*fixture.services, *root, nullptr);
        appRoot.start();
        QCOMPARE(root->navigator()->screenAt(0)->objectName(), u"sign_in_screen"_s);

        int shellsBuilt = 0;
        QPointer<QWidget> shell;
        connect(root->navigator(), &Navigator::stackChanged, &window, [&] {
            QWidget *base = root->navigator()->screenAt(0);
            if (base && base->objectName() == u"home_shell"_s && base != shell) {
                shell = base;
                ++shellsBuilt;
            }
        });
        fixture.signIn(standin);
        openHomeShell(*fixture.services, true, std::nullopt);
        QTest::qWait(100);
        QCOMPARE(shellsBuilt, 1);
        QVERIFY(shell);
        QCOMPARE(root->navigator()->screenAt(0), shell.data());
    }

    // A tap on a price-alert notification closes the screens above the dashboard and opens the
    // alert's coin there; a tap on anything else only closes them.
    void notificationTapOpensTheAlertCoin_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("opened");
        QTest::newRow("price alert") << alertNotificationPayload(u"17"_s, 2, u"ETHUSDT"_s) << u"ETH/USDT"_s;
        QTest::newRow("three parts") << u"price-alert:17:ETHUSDT"_s << QString();
        QTest::newRow("other kind") << u"market-brief:17:2:ETHUSDT"_s << QString();
    }
    void notificationTapOpensTheAlertCoin()
    {
        QFETCH(QString, payload);
        QFETCH(QString, opened);
        test::StandinProcess standin(test::StandinProcess::Options{.regions = 0});
        QVERIFY(standin.start());
        setAllowedBaseUrls({standin.backendUrl()});
        QVERIFY(setApiBaseUrl(standin.backendUrl()));
        Fixture fixture;
        fixture.start(standin, false);
        fixture.signIn(standin);
        QMainWindow window;
        auto *root = new RootView();
        window.setCentralWidget(root);
        window.show();
        AppRoot appRoot(*fixture.services, *root, nullptr);
        appRoot.start();
        PreferencesStore &shared = PreferencesStore::shared();
        const QString chartKey = u"dashboard_price_candles_symbol_demo@vantorel.local"_s;
        shared.remove(chartKey);
        DashboardPage *dashboard = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dashboard = root->findChild<DashboardPage *>()) != nullptr; }, 5000));
        root->navigator()->push(new QWidget());
        QCOMPARE(root->navigator()->depth(), 2);

        DesktopNotifications::instance().deliverTap(payload);
        QTRY_COMPARE(root->navigator()->depth(), 1);
        if (opened.isEmpty()) {
            QTest::qWait(300);
            // Nothing opened afresh. (The dashboard may come back to the chart section the last
            // row left open, and that chart stores its own coin again by itself.)
            QCOMPARE(dashboard->state().state().chartGeneration, 0);
        } else {
            // The chart's coin is stored for the user and the chart section opens afresh.
            QTRY_COMPARE(shared.getString(chartKey), std::optional(opened));
            QTRY_COMPARE(dashboard->state().state().selectedSection, u"price_candlestick"_s);
            QCOMPARE(dashboard->state().state().chartGeneration, 1);
        }
        // The payload is handed out once.
        QVERIFY(!DesktopNotifications::instance().takePendingPayload());
    }
};

QTEST_MAIN(AppRootTest)
#include "test_app_root.moc"
