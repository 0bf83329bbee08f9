#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "dashboard/page/dashboard_page.h"
#include "fake_clock.h"
#include "foundation/app_services.h"
#include "foundation/net/api_base_url.h"
#include "foundation/root/home_shell.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preference_sync_service.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
const QByteArray kBundlePath = "/users/me/ui-preferences/dashboard.widget_settings";

// A signed-in user's services over the fixture server. Each test signs in as its own user, so
// the shared store's sync records of one test never count as another's earlier sync.
struct SignedIn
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

    SignedIn(const QString &baseUrl, const QString &email)
    {
        registry = std::make_unique<ServerRegistry>(
            preferences, ServerRegistry::Options{.production = false, .buildBaseUrl = baseUrl});
        test::runTask(registry->initServerRegistry());
        services = std::make_unique<AppServices>(AppServices{session, *registry, locale, theme, textSize});
        SessionSignIn signIn;
        signIn.token = u"token-"_s + email;
        signIn.email = email;
        test::runTask(session.signInSession(signIn));
    }
};

// The server's bundle holds one synced key newer than anything on the device.
QByteArray remoteBundle()
{
    const QJsonObject entry{{u"t"_s, 1000}, {u"type"_s, u"s"_s}, {u"v"_s, u"remote"_s}};
    const QJsonObject bundle{{u"dashboard_market_pulse_view"_s, entry}};
    return QJsonDocument(QJsonObject{{u"value"_s, bundle}}).toJson(QJsonDocument::Compact);
}

const DashboardPage *page(const HomeShell &shell)
{
    return qobject_cast<const DashboardPage *>(shell.dashboard());
}
} // namespace

class HomeShellTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TlsFixtureServer> m_server;
    int m_bundleDelayMs = 0;

    int pulls() const
    {
        int count = 0;
        for (const auto &request : m_server->requests)
            count += request.path == kBundlePath && request.method == "GET" ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The shell syncs through the shared store; an earlier run's records would make this a known device.
        PreferencesStore &shared = PreferencesStore::shared();
        shared.removeAll(shared.keys());
    }

    void init()
    {
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        m_bundleDelayMs = 0;
        m_server->route(kBundlePath, [this](const TlsFixtureServer::Request &request) {
            if (request.method == "PUT")
                return TlsFixtureServer::Reply{.body = R"({"key":"dashboard.widget_settings"})"};
            return TlsFixtureServer::Reply{.body = remoteBundle(), .delayMs = m_bundleDelayMs};
        });
        m_server->reply("/users/me/agreement-status", {.body = R"({"agreement_required":false})"});
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    }

    void cleanup()
    {
        m_server.reset();
        resetApiBaseUrlState();
    }

    // A slow first pull holds the dashboard back 2 s at most; when the pull lands later with
    // preferences from the server, the dashboard is built again at revision 1, and the first-login
    // tips, which belong to the first build only, are not asked for again.
    void slowFirstPullThenRebuildAtRevisionOne()
    {
        SignedIn user(m_server->baseUrl(), u"slow-pull@vantorel.local"_s);
        m_bundleDelayMs = 4000;
        QElapsedTimer clock;
        clock.start();
        HomeShell shell(*user.services, true, std::nullopt);
        QVERIFY(shell.isStarting());
        QVERIFY(!shell.dashboard());

        QVERIFY(QTest::qWaitFor([&] { return shell.dashboard() != nullptr; }, 3900));
        // It waited for the pull, then gave up on it well before the pull's answer came.
        QVERIFY2(clock.elapsed() >= HomeShell::kFirstPullWaitMs - 100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 3900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!shell.isStarting());
        QVERIFY(page(shell));
        QCOMPARE(page(shell)->identity(), u"dashboard-settings-0"_s);
        QVERIFY(page(shell)->showFirstLoginTips());
        QPointer<QWidget> first = shell.dashboard();

        QVERIFY(QTest::qWaitFor([&] { return shell.preferenceSync().revision() == 1; }, 8000));
        QVERIFY(page(shell));
        QCOMPARE(page(shell)->identity(), u"dashboard-settings-1"_s);
        QVERIFY(!page(shell)->showFirstLoginTips());
        QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }, 1000)); // the old page goes
    }

    // Coming back from idle pulls once; coming back again within 30 s of that pull does not.
    void onePullOnReturnFromIdle()
    {
        test::FakeClock clock;
        SignedIn user(m_server->baseUrl(), u"idle-return@vantorel.local"_s);
        HomeShell shell(*user.services, false, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return shell.dashboard() != nullptr; }, 3000));
        QCOMPARE(pulls(), 1);

        ActivityTracker &tracker = ActivityTracker::instance();
        const auto idleThenBack = [&tracker] {
            tracker.setActive(false);
            tracker.onIdleTimer();
            QVERIFY(tracker.idle());
            tracker.setActive(true);
        };
        clock.advanceSeconds(31);
        idleThenBack();
        QVERIFY(QTest::qWaitFor([&] { return pulls() == 2; }, 3000));

        clock.advanceSeconds(10);
        idleThenBack();
        QTest::qWait(300);
        QCOMPARE(pulls(), 2);
    }
};

QTEST_MAIN(HomeShellTest)
#include "test_home_shell.moc"
