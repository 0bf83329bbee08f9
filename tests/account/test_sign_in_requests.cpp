/*
 * Checks the exact bytes that the account requests send and what their callers get back, using a
 * local server that records requests and plays set replies. The server and one installed
 * DeviceContext serve the whole class, and init() clears the recorded requests before each row.
 * bodies() takes each operation as a function from its table and compares the request it produced;
 * answers() varies the reply to one sign-in call and tells a returned object from the two kinds of
 * exception.
 */
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "account/device_context.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "tls_fixture_server.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// The same text is repeated inside kDeviceContext, so the two must be changed together.
const QString kInstallationId = u"AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-AbCdE"_s;
// Compared byte by byte, so key order and the absence of spaces matter. The order is not
// alphabetical: a body written from a QJsonObject, which sorts its keys, would start with
// app_version and fail.
const QByteArray kDeviceContext = "{\"installation_id\":\"AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-AbCdE\","
                                  "\"platform\":\"linux\",\"device_type\":\"desktop\",\"app_version\":\"1.0.0\","
                                  "\"os_name\":\"debian\",\"os_version\":\"12\"}";

using Operation = std::function<QCoro::Task<QJsonObject>(const ApiClient &)>;
} // namespace
// Lets a function be a table column. The alias also gives the macro a single plain name to work
// with.
Q_DECLARE_METATYPE(Operation)

// What the sign-in, registration and reset operations put on the wire, and how they read answers.
class SignInRequestsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Has to succeed before baseUrl() is read on the next lines.
        QVERIFY(m_server.listen());
        setAllowedBaseUrls({m_server.baseUrl()});
        setApiBaseUrl(m_server.baseUrl());
        // Stored before the DeviceContext is made, so that the requests carry this known id and
        // not one the expected bodies could not foresee.
        m_secure.entries.insert(DeviceContext::kInstallationIdKey, kInstallationId);
        DeviceFacts facts{.platform = u"linux"_s, .deviceType = u"desktop"_s, .appVersion = u"1.0.0"_s,
                          .osName = u"debian"_s, .osVersion = u"12"_s};
        m_device = std::make_unique<DeviceContext>(m_secure, m_preferences, facts);
        // Passes a plain pointer; m_device keeps the ownership.
        DeviceContext::install(m_device.get());
    }

    void cleanupTestCase()
    {
        // Withdraws the pointer while the object still exists; otherwise it would dangle once the
        // members are destroyed.
        DeviceContext::install(nullptr);
        resetApiBaseUrlState();
    }

    // The server outlives the rows, and bodies() expects exactly one recorded request.
    void init() { m_server.requests.clear(); }

    void bodies_data()
    {
        // Each row wraps its call in a lambda, so one slot can run four operations with different
        // argument lists.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // The blanks around the password must arrive untouched, and the locale keeps its
        // underscore.
        QTest::newRow("sign-in")
            << Operation([](const ApiClient &api) {
                   return requestSignIn(api, u"demo@vantorel.local"_s, u" pass word "_s, u"zh_Hant"_s);
               })
            << QByteArray("/login")
            << QByteArray("{\"email\":\"demo@vantorel.local\",\"password\":\" pass word \",\"locale\":\"zh_Hant\",\"device_context\":"
                          + kDeviceContext + "}");
        // The body order differs from the argument order: name is passed after the password but
        // written before it. The quotes in the name must arrive escaped, as \"Ana\".
        QTest::newRow("registration")
            << Operation([](const ApiClient &api) {
                   return requestRegistration(api, u"new@vantorel.local"_s, u"12345678"_s, u"ms"_s, u"Siti \"Ana\""_s,
                                                  u"Asia/Kuala_Lumpur"_s);
               })
            << QByteArray("/register")
            << QByteArray("{\"email\":\"new@vantorel.local\",\"name\":\"Siti \\\"Ana\\\"\",\"password\":\"12345678\","
                          "\"timezone\":\"Asia/Kuala_Lumpur\",\"locale\":\"ms\",\"device_context\":"
                          + kDeviceContext + "}");
        QTest::newRow("reset code")
            << Operation([](const ApiClient &api) { return requestResetCode(api, u"demo@vantorel.local"_s); })
            << QByteArray("/request-account-reset") << QByteArray("{\"email\":\"demo@vantorel.local\"}");
        // The code travels as a string, since a number would lose the leading zero of "012345".
        // Neither reset body carries a device context.
        QTest::newRow("reset access")
            << Operation([](const ApiClient &api) {
                   return resetAccountAccess(api, u"demo@vantorel.local"_s, u"012345"_s, u"new secret"_s);
               })
            << QByteArray("/reset-account-access")
            << QByteArray("{\"email\":\"demo@vantorel.local\",\"code\":\"012345\",\"new_password\":\"new secret\"}");
    }
    void bodies()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        m_server.reply(path, {.status = 200, .body = "{\"ok\":true}"});
        // The temporary client lives until the end of this full expression, that is, until
        // runTask() returns. Keeping the task in a variable and running it on a later line would
        // leave it with a dangling reference.
        const QJsonObject answer = test::runTask(operation(ApiClient()));
        QCOMPARE(answer.value(u"ok"_s).toBool(), true);
        QCOMPARE(m_server.requests.size(), 1);
        const TlsFixtureServer::Request &request = m_server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, path);
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // Header names are looked up in lower case here.
        QVERIFY(!request.headers.contains("authorization"));
        QCOMPARE(request.body, body);
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorCode"); // empty: the answer comes back
        // A refusal sent with status 200 is not thrown: the object comes back as it is, and the
        // caller has to look for detail itself.
        QTest::newRow("refusal as 200 detail") << 200 << QByteArray("{\"detail\":\"Incorrect email or password\"}")
                                               << QString();
        QTest::newRow("created") << 201 << QByteArray("{\"id\":7}") << QString();
        QTest::newRow("coded error") << 401
                                     << QByteArray("{\"error\":{\"code\":\"login_attempts_remaining\",\"message\":\"m\","
                                                   "\"params\":{\"count\":2}}}")
                                     << u"login_attempts_remaining"_s;
        // Valid JSON, but an array cannot become the QJsonObject the caller expects. Here
        // "general" is no code from the server; it marks the row that must end in GeneralFailure.
        QTest::newRow("not an object") << 200 << QByteArray("[1,2]") << u"general"_s;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, errorCode);
        m_server.reply("/login", {.status = status, .body = body});
        try {
            const QJsonObject answer =
                test::runTask(requestSignIn(ApiClient(), u"a@b.c"_s, u"x"_s, u"en"_s));
            // A non-empty errorCode means the call had to throw, so reaching this line fails the
            // row.
            QVERIFY2(errorCode.isEmpty(), "an answer came back");
            // Writing the object back in compact form gives the same bytes because the bodies have
            // a single key and no spaces.
            QCOMPARE(QJsonDocument(answer).toJson(QJsonDocument::Compact), body);
        } catch (const ApiError &error) {
            QCOMPARE(error.code(), errorCode);
        } catch (const GeneralFailure &) {
            QCOMPARE(errorCode, u"general"_s);
        }
    }

private:
    TlsFixtureServer m_server;
    // Must stay above m_preferences, whose initialiser already asks this directory for a path.
    QTemporaryDir m_dir;
    PreferencesStore m_preferences{m_dir.filePath(u"preferences.json"_s)};
    MemorySecureStore m_secure;
    // Declared last and so destroyed first, before the store and the preferences it was built on.
    std::unique_ptr<DeviceContext> m_device;
};

// No widgets are used, so a QCoreApplication with its event loop is enough and no display is
// needed.
QTEST_GUILESS_MAIN(SignInRequestsTest)
#include "test_sign_in_requests.moc"
