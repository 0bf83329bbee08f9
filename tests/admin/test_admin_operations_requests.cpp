/*
 * Sends each admin request to a local TLS server and compares what arrived, byte for byte where
 * the body is concerned. Every row gets a new server, and the client's base address is pointed at
 * it before the request and reset after. The tables hold the calls together with what they should
 * produce, so a new request is covered by adding a row.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "admin/operations/announcement_admin_requests.h"
#include "admin/operations/app_display_settings_requests.h"
#include "admin/operations/region_admin_requests.h"
#include "admin/operations/release_admin_requests.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "request_outcome.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// writes() expects this token after "Bearer" in the authorization header, where it is written out
// again, so the two change together.
const QString kToken = u"tok-7"_s;
// JSON text whose member order is not the sorted one: it must reach the wire as it is.
const QByteArray kOrdered = R"({"region_code":"a_b","display_name":"A","is_default":false})";

using Write = std::function<QCoro::Task<QJsonObject>()>;
} // namespace

// The requests of the API servers, releases, announcements and display settings: methods,
// addresses, headers and bodies as they go out, and what their answers must be.
class TestAdminOperationsRequests final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row, not once for the class. The list of received requests therefore
    // starts empty, which lets writes() expect exactly one.
    void init()
    {
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        // The address is allowed first and chosen second, and the server is already listening when
        // it is read.
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    }

    // The base address is shared by the whole program, so it is reset before the server behind it
    // goes away. This also runs after a failed row.
    void cleanup()
    {
        resetApiBaseUrlState();
        m_server.reset();
    }

    // The table is built before init() has made the server for a row. Each call is therefore
    // wrapped in a function, so that no request starts until writes() runs it.
    void writes_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // Captured by value below, because this local is gone by the time the rows run.
        const ApiClient api;
        QTest::newRow("create region") << Write([api] { return createAppRegion(api, kToken, kOrdered); })
                                       << QByteArray("POST") << QByteArray("/admin/app-regions") << kOrdered;
        QTest::newRow("update region") << Write([api] { return updateAppRegion(api, kToken, 12, kOrdered); })
                                       << QByteArray("PUT") << QByteArray("/admin/app-regions/12") << kOrdered;
        // For the status calls the caller passes a plain value and the function makes the body, so
        // the expected text is written out here.
        QTest::newRow("region status") << Write([api] { return updateAppRegionStatus(api, kToken, 12, false); })
                                       << QByteArray("PUT") << QByteArray("/admin/app-regions/12/status")
                                       << QByteArray(R"({"is_enabled":false})");
        QTest::newRow("create release") << Write([api] { return createAppRelease(api, kToken, kOrdered); })
                                        << QByteArray("POST") << QByteArray("/admin/app-releases") << kOrdered;
        QTest::newRow("update release") << Write([api] { return updateAppRelease(api, kToken, 3, kOrdered); })
                                        << QByteArray("PUT") << QByteArray("/admin/app-releases/3") << kOrdered;
        QTest::newRow("release status") << Write([api] { return updateAppReleaseStatus(api, kToken, 3, u"SUPERSEDED"_s); })
                                        << QByteArray("PUT") << QByteArray("/admin/app-releases/3/status")
                                        << QByteArray(R"({"status":"SUPERSEDED"})");
        QTest::newRow("announcement") << Write([api] { return createAnnouncement(api, kToken, u"Hi"_s); })
                                      << QByteArray("POST") << QByteArray("/admin/announcements")
                                      << QByteArray(R"({"message":"Hi"})");
        QTest::newRow("announcement enabled") << Write([api] { return setAnnouncementEnabled(api, kToken, 9, true); })
                                              << QByteArray("PUT") << QByteArray("/admin/announcements/9/enabled")
                                              << QByteArray(R"({"is_enabled":true})");
        QTest::newRow("display settings")
            << Write([api] { return saveAppDisplaySettings(api, kToken, {{u"summary_top_limit"_s, 13}}); })
            << QByteArray("PUT") << QByteArray("/admin/app-display-settings") << QByteArray(R"({"summary_top_limit":13})");
    }
    void writes()
    {
        QFETCH(Write, write);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        TlsFixtureServer::Reply reply;
        reply.body = R"({"id":1})";
        // The answer is registered for the expected path before the request is made.
        m_server->reply(path, reply);
        // The id can only be 1 if the parsed answer is handed back to the caller.
        QCOMPARE(test::runTask(write()).value(u"id"_s).toInt(), 1);
        // One call must make one request, with no repeat and no extra fetch.
        QCOMPARE(m_server->requests.size(), 1);
        const TlsFixtureServer::Request &sent = m_server->requests.first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        // Compares bytes, not parsed JSON. Reading kOrdered into a QJsonObject and writing it
        // again would put display_name before region_code and fail here.
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.headers.value("authorization"), QByteArray("Bearer tok-7"));
        // Only the start is compared, so a charset after the type is allowed.
        QVERIFY(sent.headers.value("content-type").startsWith("application/json"));
    }

    void answersMustBeOfTheirKind_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("size");
        // The entries are not filtered by kind: the number 1 counts as well as the empty object,
        // which gives 2.
        QTest::newRow("regions: a list") << QByteArray("/admin/app-regions") << 200 << QByteArray("[{},1]") << false << 2;
        QTest::newRow("regions: an object fails") << QByteArray("/admin/app-regions") << 200 << QByteArray("{}") << true << 0;
        QTest::newRow("regions: 404 fails") << QByteArray("/admin/app-regions") << 404 << QByteArray("{}") << true << 0;
        // The two lists differ on 404: for announcements it means an empty list, for regions it is
        // a failure. The next row shows that announcements still fail on 500.
        QTest::newRow("announcements: 404 is none") << QByteArray("/admin/announcements") << 404 << QByteArray("{}")
                                                    << false << 0;
        QTest::newRow("announcements: 500 fails") << QByteArray("/admin/announcements") << 500 << QByteArray("{}")
                                                  << true << 0;
        QTest::newRow("announcements: not JSON fails") << QByteArray("/admin/announcements") << 200 << QByteArray("<html>")
                                                       << true << 0;
    }
    void answersMustBeOfTheirKind()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        QFETCH(int, size);
        TlsFixtureServer::Reply reply;
        reply.status = status;
        reply.body = body;
        m_server->reply(path, reply);
        const ApiClient api;
        // Each call starts a new request. A passing row makes two, one for the outcome and one for
        // the size, and the registered reply serves both.
        const auto fetch = [&] {
            return path == "/admin/app-regions" ? fetchAppRegions(api, kToken) : fetchAnnouncementsAdmin(api, kToken);
        };
        QCOMPARE(test::requestOutcome(fetch()) != u"ok"_s, fails);
        if (!fails)
            QCOMPARE(test::runTask(fetch()).size(), size);
    }

private:
    std::unique_ptr<TlsFixtureServer> m_server;
};

// The requests need an event loop but no window, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestAdminOperationsRequests)
#include "test_admin_operations_requests.moc"
