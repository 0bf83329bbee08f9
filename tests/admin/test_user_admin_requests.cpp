/*
 * Sends the user administration's requests to a local TLS server and checks both directions: what
 * reached the server, and what the caller gets from the prepared answer. Every test and every data
 * row starts with a new server, the API base address pointed at it and the count of unauthorized
 * answers at zero; cleanup undoes the global parts. A test first registers a reply for a path,
 * then runs the request to its end, then looks at the last recorded request.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "admin/user_admin_requests.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/net/request_hooks.h"
#include "request_outcome.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// The header checks spell out "Bearer tok-9", so they must change along with this value.
const QString kToken = u"tok-9"_s;

// Sets only the status and the body; everything else in the reply keeps the fixture's defaults.
TlsFixtureServer::Reply json(int status, const QByteArray &body)
{
    TlsFixtureServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}
} // namespace

// The user administration's requests: addresses, bodies and what their answers must be.
class UserAdminRequestsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row as well, so requests.last() cannot pick up a request from an
    // earlier row.
    void init()
    {
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        // The server's address has to be on the allowed list before it is set as the base address.
        // Both steps that can fail are verified, because a failure in init keeps the test itself
        // from running against the wrong address.
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
        m_unauthorized = 0;
        setUnauthorizedHook([this] { ++m_unauthorized; });
    }

    void cleanup()
    {
        // The hook captures this object and is global, so it is removed first. The server goes
        // last, once the base address no longer points to it.
        setUnauthorizedHook({});
        resetApiBaseUrlState();
        m_server.reset();
    }

    // A filter set to "all" and a search of blanks add nothing, and with no filter left even the
    // question mark is missing. The participation filter keeps its name in the query, while the
    // status is sent as account_status. The parameters have a fixed order, which the comparison of
    // the whole target depends on.
    void listQuery_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("participation");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("all All, no query at all") << QString() << u"all"_s << u"all"_s << u"all"_s
                                                 << QByteArray("/admin/users");
        QTest::newRow("blanks only") << u"   "_s << u"all"_s << u"all"_s << u"all"_s << QByteArray("/admin/users");
        QTest::newRow("search trimmed") << u"  new@vantorel.local "_s << u"all"_s << u"all"_s << u"all"_s
                                        << QByteArray("/admin/users?search=new%40vantorel.local");
        QTest::newRow("PREMIUM") << QString() << u"all"_s << u"vip"_s << u"all"_s
                                 << QByteArray("/admin/users?participation=vip");
        // The & inside the search has to become %26, otherwise it would end the value and start a
        // new parameter.
        QTest::newRow("every filter") << u"a&b"_s << u"subadmin"_s << u"free"_s << u"pending"_s
                                      << QByteArray("/admin/users?search=a%26b&role=subadmin&participation=free"
                                                    "&account_status=pending");
        QTest::newRow("role and status") << QString() << u"admin"_s << u"all"_s << u"inactive"_s
                                         << QByteArray("/admin/users?role=admin&account_status=inactive");
    }
    void listQuery()
    {
        QFETCH(QString, search);
        QFETCH(QString, role);
        QFETCH(QString, participation);
        QFETCH(QString, status);
        QFETCH(QByteArray, target);
        // The reply is registered under the bare path, while the recorded target compared below
        // includes the query.
        m_server->reply("/admin/users", json(200, R"([{"id":1},{"id":2}])"));
        const QJsonArray users = test::runTask(fetchAdminUsers(ApiClient(), kToken, search, role, participation, status));
        QCOMPARE(users.size(), 2);
        QCOMPARE(m_server->requests.last().method, QByteArray("GET"));
        QCOMPARE(m_server->requests.last().target, target);
        QCOMPARE(m_server->requests.last().headers.value("authorization"), QByteArray("Bearer tok-9"));
    }

    // The kind is a number that write() turns into a call, since a started request cannot be kept
    // in a data row. The flags differ in type: is_subadmin and is_active are JSON booleans, is_vip
    // is the number 1 or 0.
    void writes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body"); // empty: no body and no Content-Type
        QTest::newRow("grant SubAdmin") << 0 << QByteArray("PUT") << QByteArray("/admin/users/42/subadmin")
                                        << QByteArray(R"({"is_subadmin":true})");
        QTest::newRow("grant PREMIUM") << 1 << QByteArray("PUT") << QByteArray("/admin/users/42/vip")
                                       << QByteArray(R"({"is_vip":1})");
        QTest::newRow("remove PREMIUM") << 2 << QByteArray("PUT") << QByteArray("/admin/users/42/vip")
                                        << QByteArray(R"({"is_vip":0})");
        // A reset carries its whole meaning in the path, so there is no body, and no Content-Type
        // may be sent for one.
        QTest::newRow("reset authenticator") << 3 << QByteArray("POST") << QByteArray("/admin/users/42/totp/reset")
                                             << QByteArray();
        QTest::newRow("deactivate") << 4 << QByteArray("PUT") << QByteArray("/admin/users/42/active")
                                    << QByteArray(R"({"is_active":false})");
    }
    void writes()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        m_server->reply(path, json(200, R"({"id":42,"email":"u@example.com"})"));
        const QJsonObject answer = test::runTask(write(kind));
        QCOMPARE(answer.value(u"id"_s).toInt(), 42);
        // Refers into the server's list of requests, which is sound as long as no further request
        // is made in this test.
        const TlsFixtureServer::Request &sent = m_server->requests.last();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.target, path);
        QCOMPARE(sent.body, body);
        // A header that was not sent reads as an empty value, which is what the row without a body
        // expects.
        QCOMPARE(sent.headers.value("content-type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
        QCOMPARE(sent.headers.value("authorization"), QByteArray("Bearer tok-9"));
    }

    // The outcome is written as text: "api:" and the code when the answer carries an error code,
    // "general:" and the message for anything else, including a 200 whose JSON has the wrong
    // shape. Only the 401 raises the unauthorized count; 400, 403, 404 and 409 leave it at 0.
    void refusedAnswers_data()
    {
        QTest::addColumn<int>("kind"); // -1: the list
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("unauthorized");
        QTest::newRow("list that is an object") << -1 << 200 << QByteArray(R"({"data":[]})")
                                                << u"general:FormatException: the answer is not a JSON list"_s << 0;
        QTest::newRow("unknown filter") << -1 << 400 << QByteArray(R"({"error":{"code":"user_role_filter_invalid"}})")
                                        << u"api:user_role_filter_invalid"_s << 0;
        QTest::newRow("no administrator") << -1 << 403
                                          << QByteArray(R"({"error":{"code":"administrator_access_required"}})")
                                          << u"api:administrator_access_required"_s << 0;
        QTest::newRow("dead token") << -1 << 401 << QByteArray(R"({"detail":"Invalid token"})")
                                    << u"general:Invalid token"_s << 1;
        QTest::newRow("update answers a list") << 0 << 200 << QByteArray("[]")
                                               << u"general:FormatException: the answer is not a JSON object"_s << 0;
        QTest::newRow("reset answers a text") << 3 << 200 << QByteArray(R"("done")")
                                              << u"general:FormatException: the answer is not a JSON object"_s << 0;
        QTest::newRow("self deactivation") << 4 << 409
                                           << QByteArray(R"({"error":{"code":"administrator_self_deactivation_forbidden"}})")
                                           << u"api:administrator_self_deactivation_forbidden"_s << 0;
        QTest::newRow("unknown user") << 1 << 404 << QByteArray(R"({"error":{"code":"user_not_found"}})")
                                      << u"api:user_not_found"_s << 0;
    }
    void refusedAnswers()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(int, unauthorized);
        // All five paths get the same reply, so a row needs to name only the kind of request and
        // not its address.
        for (const QByteArray path : {"/admin/users", "/admin/users/42/subadmin", "/admin/users/42/vip",
                                      "/admin/users/42/totp/reset", "/admin/users/42/active"})
            m_server->reply(path, json(status, body));
        // The list has its own branch because write() has no case for it: -1 would fall to the
        // default there and send a deactivation.
        if (kind < 0)
            QCOMPARE(test::requestOutcome(fetchAdminUsers(ApiClient(), kToken, {}, u"all"_s, u"all"_s, u"all"_s)),
                     outcome);
        else
            QCOMPARE(test::requestOutcome(write(kind)), outcome);
        QCOMPARE(m_unauthorized, unauthorized);
    }

    void auditLogs()
    {
        // The details hold "os" before "agent" on purpose. QJsonObject sorts its keys, so the
        // order sent by the server would be lost in the parsed body; detailsKeyOrder keeps it
        // apart, one list of keys for each entry.
        m_server->reply("/admin/users/7/audit-logs",
                        json(200, R"({"data":[{"action":"auth.login","details":{"os":"macOS","agent":"x"}}],
                                      "total":1,"page":2})"));
        const AuditLogAnswer answer = test::runTask(fetchUserAuditLogs(ApiClient(), kToken, 7, 2, u"Asia/Kuala_Lumpur"_s));
        // The page comes from the caller and the size of 50 from the request function. The slash
        // in the time zone is sent as %2F.
        QCOMPARE(m_server->requests.last().target,
                 QByteArray("/admin/users/7/audit-logs?page=2&page_size=50&timezone=Asia%2FKuala_Lumpur"));
        QCOMPARE(answer.body.value(u"total"_s).toInt(), 1);
        QCOMPARE(answer.detailsKeyOrder, (QList<QStringList>{{u"os"_s, u"agent"_s}}));
        // An empty list is refused too: the answer must be an object even when there is nothing to
        // report.
        m_server->reply("/admin/users/7/audit-logs", json(200, R"([])"));
        QCOMPARE(test::requestOutcome(fetchUserAuditLogs(ApiClient(), kToken, 7, 1, u"UTC"_s)),
                 u"general:FormatException: the answer is not a JSON object"_s);
    }

private:
    // Starts the request that belongs to a row's kind, always for user 42, which is the number in
    // the expected paths. Any number outside 0 to 3 ends in the deactivation, so a new kind needs
    // its own case.
    QCoro::Task<QJsonObject> write(int kind)
    {
        const ApiClient &api = m_api;
        switch (kind) {
        case 0: return setUserSubadmin(api, kToken, 42, true);
        case 1: return setUserVip(api, kToken, 42, 1);
        case 2: return setUserVip(api, kToken, 42, 0);
        case 3: return resetUserAuthenticator(api, kToken, 42);
        default: return setUserActive(api, kToken, 42, false);
        }
    }

    // A member and not a local in write(), because the returned task can still be running after
    // write() has ended and the client has to outlive it.
    const ApiClient m_api;
    std::unique_ptr<TlsFixtureServer> m_server;
    // Counts the calls of the hook set in init, so a test can tell one call from none or several.
    int m_unauthorized = 0;
};

// Sockets and coroutines need an event loop but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(UserAdminRequestsTest)
#include "test_user_admin_requests.moc"
