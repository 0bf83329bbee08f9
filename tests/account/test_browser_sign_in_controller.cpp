#include <chrono>

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "account/browser_sign_in/browser_sign_in_controller.h"
#include "account/browser_sign_in/browser_sign_in_window.h"
#include "account/device_context.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// A sign-in window that returns a callback, or fails with a platform code, after a while.
class ScriptedWindow final : public BrowserSignInWindow
{
public:
    // The handoff value h1 is what outcomes() later expects as handoff_code in the exchange
    // request.
    QString callback = u"vantorel://oidc/callback?handoff=h1"_s;
    QString failureCode;
    // Milliseconds; at 0 the coroutine does not suspend, so the window answers at once.
    int holdMs = 0;
    // Filled before any wait or failure, so a sign-in that fails still shows which address it
    // opened.
    QStringList opened;

    // The address is taken by value because the coroutine's own copy has to outlive a suspension.
    QCoro::Task<QUrl> authenticate(QUrl address, QString) override
    {
        opened.append(address.toString());
        if (holdMs > 0) {
            const std::chrono::milliseconds hold(holdMs);
            co_await QCoro::sleepFor(hold);
        }
        // Thrown inside the coroutine, so it reaches the caller when the task is awaited.
        if (!failureCode.isEmpty())
            throw PlatformException(failureCode, u"window said no"_s);
        co_return QUrl(callback);
    }
};

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

// The browser sign-in buttons' controller with a scripted window over a fixture server: what each
// end of a press shows, and that one press at a time runs and always ends.
class BrowserSignInControllerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The base URL is read only after listening has succeeded; QVERIFY leaves the function on
        // failure.
        QVERIFY(m_server.listen());
        setAllowedBaseUrls({m_server.baseUrl()});
        setApiBaseUrl(m_server.baseUrl());
        m_device = std::make_unique<DeviceContext>(m_secure, m_preferences);
        // Only a raw pointer is installed; m_device keeps the ownership, so cleanupTestCase()
        // takes the pointer back.
        DeviceContext::install(m_device.get());
        m_server.reply("/auth/oidc/providers", {.body = json({{u"providers"_s, QJsonArray{u"google"_s, u"apple"_s}}})});
        // Both providers get the same authorization URL. The scripted window records it and never
        // requests it, so it needs no reply.
        for (const QByteArray provider : {QByteArray("google"), QByteArray("apple")}) {
            m_server.reply("/auth/oidc/" + provider + "/start",
                           {.body = json({{u"authorization_url"_s, QString(m_server.baseUrl() + u"/authorize"_s)}})});
        }
    }

    void cleanupTestCase()
    {
        DeviceContext::install(nullptr);
        resetApiBaseUrlState();
    }

    // Runs before each data row too, so request counts start at zero for every row.
    void init() { m_server.requests.clear(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("windowFailure"); // a platform code; empty: the window returns
        QTest::addColumn<bool>("handlerFails");
        QTest::addColumn<bool>("exchanged");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::newRow("signed in") << QString() << false << true << QString();
        // CANCELED is the one window failure here that ends without a message.
        QTest::newRow("window closed") << u"CANCELED"_s << false << false << QString();
        QTest::newRow("window broken") << u"WINDOW_FAILED"_s << false << false
                                       << u"The sign-in page could not be opened. Please try again."_s;
        // The handler throws only after it has received the answer, so the exchange still counts
        // as made, and the error code appears as readable text after "Login failed: ".
        QTest::newRow("handler failed") << QString() << true << true
                                        << u"Login failed: The sign-in request expired. Please try again."_s;
    }
    void outcomes()
    {
        QFETCH(QString, windowFailure);
        QFETCH(bool, handlerFails);
        QFETCH(bool, exchanged);
        QFETCH(QString, message);
        m_server.reply("/auth/oidc/exchange", {.body = R"({"access_token":"tok","email":"a@b.c"})"});
        // Shared with the controller, so the test can still read what was opened after the run.
        auto window = std::make_shared<ScriptedWindow>();
        window->failureCode = windowFailure;
        QList<QJsonObject> answers;
        BrowserSignInController controller(
            m_locale, window,
            [&answers, handlerFails](QJsonObject answer) -> QCoro::Task<> {
                answers.append(answer);
                if (handlerFails)
                    throw ApiError(u"oidc_request_expired"_s);
                co_return;
            },
            [] { return u"Europe/Berlin"_s; });
        QStringList messages;
        connect(&controller, &BrowserSignInController::messageRequested, this,
                [&messages](const QString &text) { messages.append(text); });

        controller.signInWithProvider(u"google"_s);
        // Checked without waiting: the provider must be marked as running before
        // signInWithProvider() returns.
        QCOMPARE(controller.runningProvider(), std::optional(u"google"_s));
        // The cleared provider marks the end of the run, so the checks below need no further
        // waiting.
        QTRY_VERIFY(!controller.runningProvider());
        QCOMPARE(window->opened, QStringList{m_server.baseUrl() + u"/authorize"_s});
        QCOMPARE(m_server.requestCount("/auth/oidc/exchange"), exchanged ? 1 : 0);
        QCOMPARE(answers.size(), exchanged ? 1 : 0);
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (exchanged) {
            // The request count checked above guarantees a match; without one, the iterator could
            // not be dereferenced.
            const auto exchange = std::find_if(m_server.requests.cbegin(), m_server.requests.cend(),
                                               [](const auto &r) { return r.path == "/auth/oidc/exchange"; });
            const QJsonObject body = QJsonDocument::fromJson(exchange->body).object();
            QCOMPARE(body.value(u"handoff_code"_s).toString(), u"h1"_s);
            QCOMPARE(body.value(u"timezone"_s).toString(), u"Europe/Berlin"_s);
            QCOMPARE(answers.first().value(u"access_token"_s).toString(), u"tok"_s);
        }
    }

    // While one provider runs, presses of it or another start nothing; after it, a press works.
    void onePressAtATime()
    {
        m_server.reply("/auth/oidc/exchange", {.body = R"({"access_token":"tok"})"});
        auto window = std::make_shared<ScriptedWindow>();
        window->holdMs = 200;
        int answers = 0;
        int changes = 0;
        BrowserSignInController controller(m_locale, window, [&answers](QJsonObject) -> QCoro::Task<> {
            ++answers;
            co_return;
        });
        connect(&controller, &BrowserSignInController::changed, this, [&changes] { ++changes; });

        controller.signInWithProvider(u"google"_s);
        // The event loop does not turn between these presses, so both arrive while the first run
        // is still open.
        controller.signInWithProvider(u"google"_s);
        controller.signInWithProvider(u"apple"_s);
        QCOMPARE(controller.runningProvider(), std::optional(u"google"_s));
        QTRY_VERIFY(!controller.runningProvider());
        QCOMPARE(window->opened.size(), 1);
        QCOMPARE(m_server.requestCount("/auth/oidc/apple/start"), 0);
        QCOMPARE(answers, 1);
        // One run accounts for both signals, as it starts and as it ends; the ignored presses add
        // none.
        QCOMPARE(changes, 2);

        window->holdMs = 0;
        controller.signInWithProvider(u"apple"_s);
        QTRY_VERIFY(!controller.runningProvider());
        // The request log is not cleared inside a test, so this count goes from 0 to 1 and the
        // answers from 1 to 2.
        QCOMPARE(m_server.requestCount("/auth/oidc/apple/start"), 1);
        QCOMPARE(answers, 2);
    }

    void providersLoad()
    {
        auto window = std::make_shared<ScriptedWindow>();
        // The handler can stay empty because loading providers never reaches a sign-in answer.
        BrowserSignInController controller(m_locale, window, {});
        QVERIFY(controller.providers().isEmpty());
        int changes = 0;
        connect(&controller, &BrowserSignInController::changed, this, [&changes] { ++changes; });
        controller.loadSignInProviders();
        QTRY_COMPARE(controller.providers(), (QStringList{u"google"_s, u"apple"_s}));
        QCOMPARE(changes, 1);
    }

private:
    TlsFixtureServer m_server;
    // Declared before m_preferences, whose initializer takes its file path from this directory.
    QTemporaryDir m_dir;
    PreferencesStore m_preferences{m_dir.filePath(u"preferences.json"_s)};
    MemorySecureStore m_secure;
    LocaleSettings m_locale{m_preferences};
    // Declared last and so destroyed first, before the stores it was built on.
    std::unique_ptr<DeviceContext> m_device;
};

// Needs no GUI, but still gets the application object and event loop that the timers and network
// replies depend on.
QTEST_GUILESS_MAIN(BrowserSignInControllerTest)
#include "test_browser_sign_in_controller.moc"
