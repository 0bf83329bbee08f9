/*
 * Runs the price-alert operations against a local TLS server and checks both directions: the exact
 * request each one sends, and how each answer ends. Operations differ in what they return, so the
 * tables hold them as Call, a function that takes a client and yields a JSON object. outcomeOf()
 * runs one and gives its end as text, such as ok or general:404. Allowing the server's address and
 * installing the 401 hook happen once for the class, while the recorded requests and the hook
 * counter start afresh for every row.
 */
#include <functional>

#include <QJsonDocument>
#include <QTest>

#include "alerts/price_alert_requests.h"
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
const QString kToken = u"tok-7"_s;

// Every operation's result as an object ({} for those that return none).
using Call = std::function<QCoro::Task<QJsonObject>(const ApiClient &)>;

// Fits operations without a result into Call. An error thrown by the awaited task passes straight
// through, so a failed delete is still seen as a failure and not as an empty object.
QCoro::Task<QJsonObject> emptyAfter(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return QJsonObject();
}

Call fetchCall()
{
    return [](const ApiClient &api) { return fetchPriceAlerts(api, kToken); };
}

// The texts are captured by value because the row is built in the data function and run later,
// when the arguments are long gone.
Call createCall(QString symbol, QString direction, QString target, QString frequency)
{
    return [=](const ApiClient &api) { return emptyAfter(createPriceAlert(api, kToken, symbol, direction, target, frequency)); };
}

// The temporary client lives until the whole expression ends, so it is still there while
// requestOutcome() works on the task.
QString outcomeOf(const Call &run)
{
    return test::requestOutcome(run(ApiClient()));
}

} // namespace
// Lets a test table carry a Call as a column. It stands outside the unnamed namespace because the
// macro specializes a Qt template.
Q_DECLARE_METATYPE(Call)

// What the price-alert operations put on the wire, and which answers they take.
class PriceAlertRequestsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        setAllowedBaseUrls({m_server.baseUrl()});
        QVERIFY(setApiBaseUrl(m_server.baseUrl()));
        // The hook captures this object, so cleanupTestCase() has to clear it before the object
        // goes away.
        setUnauthorizedHook([this] { ++m_unauthorized; });
    }

    void cleanupTestCase()
    {
        setUnauthorizedHook({});
        resetApiBaseUrlState();
    }

    void init()
    {
        // Runs before every data row, so a count of one request means one for that row. Replies
        // are not cleared here; each test sets the one it needs.
        m_server.requests.clear();
        m_unauthorized = 0;
    }

    void sendsExactRequests_data()
    {
        QTest::addColumn<Call>("run");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body"); // empty: no body and no Content-Type

        QTest::newRow("list") << fetchCall() << QByteArray("GET") << QByteArray("/users/me/price-alerts")
                              << QByteArray();
        // The body is compared byte for byte, so member order counts: a QJsonObject would sort the
        // keys and put direction first. The typed target loses its spaces and comma, from "
        // 65,000.5 " to "65000.5".
        QTest::newRow("create keeps its member order")
            << createCall(u"BTC/USDT"_s, u"UP"_s, u" 65,000.5 "_s, u"DAILY"_s) << QByteArray("POST")
            << QByteArray("/users/me/price-alerts")
            << QByteArray(R"({"symbol":"BTC/USDT","direction":"UP","target_price":"65000.5","frequency":"DAILY"})");
        // A price passed through a double could come out as 1.23e-05; the text must arrive digit
        // for digit.
        QTest::newRow("create sends texts as they are")
            << createCall(u"1000PEPEUSDT"_s, u"DOWN"_s, u"0.0000123"_s, u"EVERY_TIME"_s) << QByteArray("POST")
            << QByteArray("/users/me/price-alerts")
            << QByteArray(R"({"symbol":"1000PEPEUSDT","direction":"DOWN","target_price":"0.0000123","frequency":"EVERY_TIME"})");
        QTest::newRow("delete a coin's alerts, symbol encoded")
            << Call([](const ApiClient &api) { return emptyAfter(deleteSymbolPriceAlerts(api, kToken, u"BTC/USDT"_s)); })
            << QByteArray("DELETE") << QByteArray("/users/me/price-alerts?symbol=BTC%2FUSDT") << QByteArray();
        QTest::newRow("switch off")
            << Call([](const ApiClient &api) { return setPriceAlertEnabled(api, kToken, 42, false); })
            << QByteArray("PATCH") << QByteArray("/users/me/price-alerts/42") << QByteArray(R"({"enabled":false})");
        // This id is 2^53 + 1, which a double cannot hold: a detour through one would address
        // 9007199254740992 instead.
        QTest::newRow("switch on, a large id in decimal")
            << Call([](const ApiClient &api) { return setPriceAlertEnabled(api, kToken, 9007199254740993, true); })
            << QByteArray("PATCH") << QByteArray("/users/me/price-alerts/9007199254740993")
            << QByteArray(R"({"enabled":true})");
        QTest::newRow("delete one")
            << Call([](const ApiClient &api) { return emptyAfter(deletePriceAlert(api, kToken, 42)); })
            << QByteArray("DELETE") << QByteArray("/users/me/price-alerts/42") << QByteArray();
        QTest::newRow("rearm has no body")
            << Call([](const ApiClient &api) { return rearmPriceAlert(api, kToken, 42); }) << QByteArray("POST")
            << QByteArray("/users/me/price-alerts/42/rearm") << QByteArray();
        // The price is a JSON string, so its trailing ".0" has to survive.
        QTest::newRow("trigger")
            << Call([](const ApiClient &api) { return triggerPriceAlert(api, kToken, 42, u"65000.0"_s); })
            << QByteArray("POST") << QByteArray("/users/me/price-alerts/42/trigger") << QByteArray(R"({"price":"65000.0"})");
    }

    void sendsExactRequests()
    {
        QFETCH(Call, run);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        // The reply is filed under what targetPath() makes of the target, while the check below
        // compares the full target, including a query such as ?symbol=BTC%2FUSDT.
        m_server.reply(test::targetPath(target), {.body = "{}"});

        QCOMPARE(outcomeOf(run), u"ok"_s);
        // Guards first() below, which must not be called on an empty list, and shows that nothing
        // was sent twice.
        QCOMPARE(m_server.requests.size(), 1);
        const TlsFixtureServer::Request &sent = m_server.requests.first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.target, target);
        QCOMPARE(sent.headers.value("authorization"), QByteArray("Bearer tok-7"));
        QCOMPARE(sent.body, body);
        // A request without a body must not name a content type either; the expected value is then
        // empty.
        QCOMPARE(sent.headers.value("content-type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
    }

    // Only a 200 with a JSON object is an answer; the rest is thrown as decodeApiError makes it.
    void judgesAnswers_data()
    {
        QTest::addColumn<Call>("run");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("unauthorized");

        const Call create = createCall(u"BTCUSDT"_s, u"UP"_s, u"1"_s, u"ONCE"_s);
        QTest::newRow("200") << create << 200 << QByteArray("{}") << u"ok"_s << 0;
        QTest::newRow("201 to a create fails") << create << 201 << QByteArray("{}") << u"general:201"_s << 0;
        QTest::newRow("204 fails") << fetchCall() << 204 << QByteArray() << u"general:204"_s << 0;
        // An error with a code is known by that code alone; its message "x" does not appear in the
        // outcome. The rows below show the other forms: the detail text where there is one, else
        // the status number.
        QTest::newRow("coded error") << create << 409
                                     << QByteArray(R"({"error":{"code":"price_alert_duplicate","message":"x"}})")
                                     << u"api:price_alert_duplicate"_s << 0;
        QTest::newRow("detail text") << fetchCall() << 404 << QByteArray(R"({"detail":"Price alert not found"})")
                                     << u"general:Price alert not found"_s << 0;
        // The only row that expects the hook to run, and exactly once. The error still reaches the
        // caller as well.
        QTest::newRow("401 runs the hook") << fetchCall() << 401 << QByteArray(R"({"detail":"Not authenticated"})")
                                           << u"general:Not authenticated"_s << 1;
        QTest::newRow("500 without a body") << fetchCall() << 500 << QByteArray() << u"general:500"_s << 0;
        QTest::newRow("200 that is no JSON") << fetchCall() << 200 << QByteArray("<html>")
                                             << u"general:FormatException"_s << 0;
        QTest::newRow("200 with a list") << fetchCall() << 200 << QByteArray("[]") << u"general:FormatException"_s
                                         << 0;
    }

    void judgesAnswers()
    {
        QFETCH(Call, run);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(int, unauthorized);
        // Creating and listing share this path and differ only in method, so one reply serves
        // every row.
        m_server.reply("/users/me/price-alerts", {.status = status, .body = body});

        const QString actual = outcomeOf(run);
        // Parse failures carry the parser's words after the kind.
        QVERIFY2(actual == outcome || (outcome.endsWith(u"FormatException"_s) && actual.startsWith(outcome)),
                 qPrintable(actual));
        QCOMPARE(m_unauthorized, unauthorized);
    }

    void decodesTheAnswersCharset()
    {
        // The byte E9 is é in ISO-8859-1 but malformed on its own in UTF-8, so the text comes out
        // right only if the charset in the header is honoured.
        m_server.reply("/users/me/price-alerts",
                       {.body = "{\"note\":\"caf\xe9\"}", .contentType = "application/json; charset=iso-8859-1"});
        const QJsonObject answer = test::runTask(fetchPriceAlerts(ApiClient(), kToken));
        QCOMPARE(answer.value(u"note"_s).toString(), u"café"_s);
    }

private:
    TlsFixtureServer m_server;
    int m_unauthorized = 0;
};

QTEST_GUILESS_MAIN(PriceAlertRequestsTest)
#include "test_price_alert_requests.moc"
