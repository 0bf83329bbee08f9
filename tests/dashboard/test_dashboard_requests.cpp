/*
 * Sends the dashboard and table requests to a local TLS server and checks both directions: the
 * exact target and authorization header that go out, and how status, body and charset of the
 * answer become a value or an error. Rows carry a Call, which gives any request the same
 * QJsonValue result, so one test body can run them all. initTestCase points the API client at the
 * server once for the whole run. init clears the recorded requests and the hook counter before
 * each row, and a row registers its reply before it runs its Call.
 */
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "admin/table_requests.h"
#include "await.h"
#include "dashboard/page/dashboard_requests.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/net/request_hooks.h"
#include "request_outcome.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// The token and the header have to agree: the calls pass tok-1, and the rows expect "Bearer "
// followed by the same text.
const QString kToken = u"tok-1"_s;
const QByteArray kBearer = "Bearer tok-1";

using Call = std::function<QCoro::Task<QJsonValue>(const ApiClient &)>;

// Waits for a request and wraps its object or array in a QJsonValue, so that requests with
// different answer types fit one column. The task is taken by value, so the coroutine owns it
// while suspended. An exception from the request passes through to whoever awaits this.
template <typename T>
QCoro::Task<QJsonValue> asJson(QCoro::Task<T> task)
{
    const T value = co_await std::move(task);
    co_return QJsonValue(value);
}

// T can't be deduced from a bare lambda, so the rows wrap theirs in Obj or List first, which
// settles T as QJsonObject or QJsonArray.
template <typename T>
Call call(std::function<QCoro::Task<T>(const ApiClient &)> operation)
{
    // The operation is captured by value and started anew each time the Call runs, so a Call can
    // be copied into test rows and outlive the function that built it.
    return [operation](const ApiClient &api) { return asJson(operation(api)); };
}

// path has no query, because replies are registered by path alone. answersList tells whether the
// request takes a JSON array or an object, and so which body counts as the right one.
struct Operation
{
    QString name;
    QByteArray path;
    bool answersList = false;
    Call run;
};

// Each operation once, with ordinary arguments: for the rules every one of them shares.
QList<Operation> everyOperation()
{
    using Obj = std::function<QCoro::Task<QJsonObject>(const ApiClient &)>;
    using List = std::function<QCoro::Task<QJsonArray>(const ApiClient &)>;
    // An entry added here gets the six rows of judgesStatusAndBody and the one of
    // readsBodiesByTheirCharset without further work. Its path must match the one the request
    // builds from the arguments given beside it.
    return {
        {u"dashboard data"_s, "/dashboard-data", false,
         call(Obj([](const ApiClient &api) { return fetchDashboardData(api, kToken); }))},
        {u"user coins"_s, "/vantorel-coins", true,
         call(List([](const ApiClient &api) { return fetchUserCoins(api, kToken); }))},
        {u"daily report"_s, "/generic/daily-report", false,
         call(Obj([](const ApiClient &api) { return fetchDailyReport(api, u"2024-05-01"_s, u"UTC"_s, kToken); }))},
        {u"market pulse"_s, "/dashboard/market-pulse", false,
         call(Obj([](const ApiClient &api) { return fetchMarketPulse(api, kToken, u"UTC"_s); }))},
        {u"coin status"_s, "/dashboard/coin-status", false,
         call(Obj([](const ApiClient &api) { return fetchCoinStatus(api, kToken, u"1h"_s, u"UTC"_s); }))},
        {u"price candles"_s, "/dashboard/price-candles", false,
         call(Obj([](const ApiClient &api) { return fetchPriceCandles(api, kToken, u"BTC/USDT"_s, u"UTC"_s); }))},
        {u"common announcements"_s, "/dashboard/common-announcements", false,
         call(Obj([](const ApiClient &api) { return fetchCommonAnnouncements(api, kToken, u"UTC"_s); }))},
        {u"tables"_s, "/generic/tables", true, call(List([](const ApiClient &api) { return fetchTables(api, kToken); }))},
        {u"table data"_s, "/generic/data/strategy_trades", false,
         call(Obj([](const ApiClient &api) {
             // The table id is also the last segment of the path above, so the two have to change
             // together.
             return fetchTableData(api, u"strategy_trades"_s, 20, u"open"_s, u"UTC"_s, kToken);
         }))},
    };
}

QString outcomeOf(const Call &run)
{
    // The temporary ApiClient lives until the end of this full expression, which covers the whole
    // run of the request that holds it by reference.
    return test::requestOutcome(run(ApiClient()));
}

} // namespace
// Test columns and QFETCH pass values through the meta-type system, which gets to know Call here.
// The macro specialises a Qt template, so it stands at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Call)

// What the dashboard's and the data tables' requests put on the wire, and which answers they take.
class DashboardRequestsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The server listens first, so that baseUrl() names one that is up. The list of allowed
        // URLs is set before the URL itself. If either check fails, Qt Test runs none of the tests
        // that follow.
        QVERIFY(m_server.listen());
        setAllowedBaseUrls({m_server.baseUrl()});
        QVERIFY(setApiBaseUrl(m_server.baseUrl()));
        // The hook counts its calls, and judgesStatusAndBody compares the count with what each row
        // expects.
        setUnauthorizedHook([this] { ++m_unauthorized; });
    }

    // The hook captures this, so it is taken out before the test object goes away. The URL
    // settings are global as well and are reset with it.
    void cleanupTestCase()
    {
        setUnauthorizedHook({});
        resetApiBaseUrlState();
    }

    // Qt Test calls this before each data row, not once per test function. The checks for exactly
    // one request, or for none, depend on that.
    void init()
    {
        m_server.requests.clear();
        m_unauthorized = 0;
    }

    // The target is compared byte for byte, so the order of the parameters and their percent
    // encoding are part of what each row pins down, not just their values.
    void sendsExactRequests_data()
    {
        using Obj = std::function<QCoro::Task<QJsonObject>(const ApiClient &)>;
        using List = std::function<QCoro::Task<QJsonArray>(const ApiClient &)>;
        QTest::addColumn<Call>("run");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("authorization"); // empty: no header at all
        QTest::addColumn<bool>("answersList");

        QTest::newRow("dashboard data")
            << call(Obj([](const ApiClient &api) { return fetchDashboardData(api, kToken); }))
            << QByteArray("/dashboard-data") << kBearer << false;
        QTest::newRow("user coins")
            << call(List([](const ApiClient &api) { return fetchUserCoins(api, kToken); }))
            << QByteArray("/vantorel-coins") << kBearer << true;

        // The slash in the time zone has to arrive as %2F.
        QTest::newRow("daily report")
            << call(Obj([](const ApiClient &api) {
                   return fetchDailyReport(api, u"2024-05-01"_s, u"Asia/Kuala_Lumpur"_s, kToken);
               }))
            << QByteArray("/generic/daily-report?date=2024-05-01&timezone=Asia%2FKuala_Lumpur") << kBearer << false;
        // The same plus sign is treated in two ways: in the date it stays +, in the zone it
        // becomes %2B.
        QTest::newRow("daily report date as it stands, zone encoded")
            << call(Obj([](const ApiClient &api) {
                   return fetchDailyReport(api, u"2024-05-01T00:00+08:00"_s, u"Etc/GMT+8"_s, kToken);
               }))
            << QByteArray("/generic/daily-report?date=2024-05-01T00:00+08:00&timezone=Etc%2FGMT%2B8") << kBearer
            << false;
        // A null token leaves out the whole header, and an empty time zone leaves out its
        // parameter; neither goes out as an empty value.
        QTest::newRow("daily report without token or time zone")
            << call(Obj([](const ApiClient &api) {
                   return fetchDailyReport(api, u"2024-05-01"_s, QString(), std::nullopt);
               }))
            << QByteArray("/generic/daily-report?date=2024-05-01") << QByteArray() << false;

        // The call names no window, so window_minutes=120 is added by the request itself.
        QTest::newRow("market pulse")
            << call(Obj([](const ApiClient &api) { return fetchMarketPulse(api, kToken, u"America/New_York"_s); }))
            << QByteArray("/dashboard/market-pulse?window_minutes=120&timezone=America%2FNew_York") << kBearer << false;
        QTest::newRow("market pulse, empty time zone")
            << call(Obj([](const ApiClient &api) { return fetchMarketPulse(api, kToken, QString()); }))
            << QByteArray("/dashboard/market-pulse?window_minutes=120") << kBearer << false;

        QTest::newRow("coin status")
            << call(Obj([](const ApiClient &api) { return fetchCoinStatus(api, kToken, u"4h"_s, u"Asia/Tokyo"_s); }))
            << QByteArray("/dashboard/coin-status?timeframe=4h&timezone=Asia%2FTokyo") << kBearer << false;
        QTest::newRow("coin status, time zone only")
            << call(Obj([](const ApiClient &api) { return fetchCoinStatus(api, kToken, QString(), u"UTC"_s); }))
            << QByteArray("/dashboard/coin-status?timezone=UTC") << kBearer << false;
        // With both texts empty, the question mark goes as well, not just the parameters.
        QTest::newRow("coin status, nothing to send")
            << call(Obj([](const ApiClient &api) { return fetchCoinStatus(api, kToken, QString(), QString()); }))
            << QByteArray("/dashboard/coin-status") << kBearer << false;

        // limit=120 is sent even though the call passes no options, while the missing symbol is
        // left out.
        QTest::newRow("price candles, defaults")
            << call(Obj([](const ApiClient &api) {
                   return fetchPriceCandles(api, kToken, std::nullopt, u"Europe/London"_s);
               }))
            << QByteArray("/dashboard/price-candles?limit=120&timezone=Europe%2FLondon") << kBearer << false;
        // The request fixes the order of the query, not the struct: before_time_ms comes after
        // timeframe here, although beforeTimeMs stands before it in the options.
        QTest::newRow("price candles, every option")
            << call(Obj([](const ApiClient &api) {
                   const PriceCandlesOptions options{.limit = 25, .beforeTimeMs = 1714521600000, .timeframe = u"1h"_s};
                   return fetchPriceCandles(api, kToken, u"BTC/USDT"_s, u"Asia/Kuala_Lumpur"_s, options);
               }))
            << QByteArray("/dashboard/price-candles?limit=25&symbol=BTC%2FUSDT&timeframe=1h&before_time_ms=1714521600000"
                          "&timezone=Asia%2FKuala_Lumpur")
            << kBearer << false;
        // Empty texts count as not given and are dropped, but a time of 0 is a real value and is
        // sent. A test for zero in place of a test for presence would break this row.
        QTest::newRow("price candles, empty texts and a zero before time")
            << call(Obj([](const ApiClient &api) {
                   const PriceCandlesOptions options{.limit = 300, .beforeTimeMs = 0, .timeframe = QString()};
                   return fetchPriceCandles(api, kToken, QString(), QString(), options);
               }))
            << QByteArray("/dashboard/price-candles?limit=300&before_time_ms=0") << kBearer << false;

        QTest::newRow("common announcements, default window")
            << call(Obj([](const ApiClient &api) { return fetchCommonAnnouncements(api, kToken, u"Asia/Singapore"_s); }))
            << QByteArray("/dashboard/common-announcements?window_minutes=30&timezone=Asia%2FSingapore") << kBearer
            << false;
        // The 1440 passed here replaces the 30 that the row above gets without naming a window.
        QTest::newRow("common announcements, own window, empty time zone")
            << call(Obj([](const ApiClient &api) { return fetchCommonAnnouncements(api, kToken, QString(), 1440); }))
            << QByteArray("/dashboard/common-announcements?window_minutes=1440") << kBearer << false;

        QTest::newRow("tables")
            << call(List([](const ApiClient &api) { return fetchTables(api, kToken); }))
            << QByteArray("/generic/tables") << kBearer << true;
        // Without options the page is 1. The paging parameters lead, and status and time zone
        // follow.
        QTest::newRow("open trades page")
            << call(Obj([](const ApiClient &api) {
                   return fetchTableData(api, u"strategy_trades"_s, 20, u"open"_s, u"Asia/Kuala_Lumpur"_s, kToken);
               }))
            << QByteArray("/generic/data/strategy_trades?page=1&page_size=20&status=open&timezone=Asia%2FKuala_Lumpur")
            << kBearer << false;
        QTest::newRow("table without token, status or time zone")
            << call(Obj([](const ApiClient &api) {
                   return fetchTableData(api, u"strategy_trades"_s, 50, std::nullopt, QString(), std::nullopt);
               }))
            << QByteArray("/generic/data/strategy_trades?page=1&page_size=50") << QByteArray() << false;
        // An empty status or date is treated like a missing one, while page 2 from the same
        // options still goes out.
        QTest::newRow("table with empty status and date")
            << call(Obj([](const ApiClient &api) {
                   return fetchTableData(api, u"signals"_s, 10, QString(), u"UTC"_s, kToken,
                                         TableDataOptions{.page = 2, .date = QString()});
               }))
            << QByteArray("/generic/data/signals?page=2&page_size=10&timezone=UTC") << kBearer << false;
        // Unencoded, the slash would split the id into two segments and the question mark would
        // start the query, so a/b?c becomes a%2Fb%3Fc. The ampersand in the status is encoded too,
        // or "closed" would read as a parameter of its own.
        QTest::newRow("table id stays one path segment")
            << call(Obj([](const ApiClient &api) {
                   return fetchTableData(api, u"a/b?c"_s, 10, u"open&closed"_s, u"UTC"_s, kToken);
               }))
            << QByteArray("/generic/data/a%2Fb%3Fc?page=1&page_size=10&status=open%26closed&timezone=UTC") << kBearer
            << false;
        // A blank is sent as %20 and not as a plus sign. A bare hash would start the fragment, and
        // the paging parameters after it would not reach the server.
        QTest::newRow("table id with blank, hash and quote")
            << call(Obj([](const ApiClient &api) {
                   return fetchTableData(api, u"x y#z'"_s, 10, std::nullopt, QString(), kToken);
               }))
            << QByteArray("/generic/data/x%20y%23z%27?page=1&page_size=10") << kBearer << false;
        QTest::newRow("table with sort, search and date")
            << call(Obj([](const ApiClient &api) {
                   // The five search values shrink to three: the blank one is dropped, the
                   // repeated marker is kept once, and " eth" keeps its leading blank.
                   // search_value carries the first value that is not the marker, here "btc usdt",
                   // although the marker comes first in the list.
                   const TableDataOptions options{
                       .page = 3,
                       .sortColumn = u"pnl"_s,
                       .sortDirection = u"desc"_s,
                       .searchField = u"symbol"_s,
                       .searchValues = QStringList{u"  "_s, u"__SQL_NULL__"_s, u"btc usdt"_s, u"__SQL_NULL__"_s, u" eth"_s},
                       .date = u"2024-05-01"_s};
                   return fetchTableData(api, u"strategy_trades"_s, 50, u"closed"_s, u"UTC"_s, kToken, options);
               }))
            << QByteArray("/generic/data/strategy_trades?page=3&page_size=50&sort_by=pnl&sort_dir=desc"
                          "&search_field=symbol&search_value=btc%20usdt&search_values=__SQL_NULL__"
                          "&search_values=btc%20usdt&search_values=%20eth&status=closed&date=2024-05-01&timezone=UTC")
            << kBearer << false;
        // With no ordinary value to choose, search_value falls back to the marker itself. The
        // blank in the field name is encoded like one in a value.
        QTest::newRow("table search of markers only")
            << call(Obj([](const ApiClient &api) {
                   const TableDataOptions options{.searchField = u"exit reason"_s,
                                                  .searchValues = QStringList{u"__SQL_NULL__"_s}};
                   return fetchTableData(api, u"strategy_trades"_s, 10, std::nullopt, QString(), kToken, options);
               }))
            << QByteArray("/generic/data/strategy_trades?page=1&page_size=10&search_field=exit%20reason"
                          "&search_value=__SQL_NULL__&search_values=__SQL_NULL__")
            << kBearer << false;
        // Once the blank and the empty value are dropped, nothing is left to search for, so the
        // field name is left out too.
        QTest::newRow("table search of blank values only")
            << call(Obj([](const ApiClient &api) {
                   const TableDataOptions options{.searchField = u"symbol"_s, .searchValues = QStringList{u" "_s, QString()}};
                   return fetchTableData(api, u"strategy_trades"_s, 10, std::nullopt, QString(), kToken, options);
               }))
            << QByteArray("/generic/data/strategy_trades?page=1&page_size=10") << kBearer << false;
        // The reverse case: without a field to search in, the values are not sent either.
        QTest::newRow("table search values without a field")
            << call(Obj([](const ApiClient &api) {
                   const TableDataOptions options{.searchValues = QStringList{u"btc"_s}};
                   return fetchTableData(api, u"strategy_trades"_s, 10, std::nullopt, QString(), kToken, options);
               }))
            << QByteArray("/generic/data/strategy_trades?page=1&page_size=10") << kBearer << false;
        // The two dots may stay as they are, because the slashes around them are encoded and the
        // id remains a single segment. The id's own question mark, equals sign and hash are
        // encoded, so the one query is the time zone.
        QTest::newRow("record id with slash, query and hash")
            << call(Obj([](const ApiClient &api) {
                   return fetchTableRecord(api, u"strategy_trades"_s, u"7/../8?x=1#y"_s, u"Asia/Kuala_Lumpur"_s, kToken);
               }))
            << QByteArray("/generic/data/strategy_trades/7%2F..%2F8%3Fx%3D1%23y?timezone=Asia%2FKuala_Lumpur")
            << kBearer << false;
        // With no time zone the target ends at the record id and has no question mark.
        QTest::newRow("record without token or time zone")
            << call(Obj([](const ApiClient &api) {
                   return fetchTableRecord(api, u"scanner_signals"_s, u"a b"_s, QString(), std::nullopt);
               }))
            << QByteArray("/generic/data/scanner_signals/a%20b") << QByteArray() << false;
        QTest::newRow("trend summary sync with an encoded key")
            << Call([](const ApiClient &api) -> QCoro::Task<QJsonValue> {
                   // The key travels in the query and no authorization header is sent. Without
                   // encoding, "&admin=1" inside the key would arrive as a second parameter.
                   co_await triggerTrendSummarySync(api, u"k+y/&admin=1"_s);
                   // The sync's own result isn't used, so the Call returns a fixed object. It has
                   // to equal the object body that sendsExactRequests replies with, or the last
                   // comparison there fails.
                   co_return QJsonValue(QJsonObject{{u"data"_s, QJsonArray()}, {u"is_admin"_s, true}});
               })
            << QByteArray("/api/trend_summary?token=k%2By%2F%26admin%3D1") << QByteArray() << false;
    }
    void sendsExactRequests()
    {
        QFETCH(Call, run);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, authorization);
        QFETCH(bool, answersList);
        // The body has to be of the kind the request accepts, because a wrong kind is an error of
        // its own, tested in judgesStatusAndBody.
        const QByteArray body = answersList ? R"([{"symbol":"BTC/USDT"}])" : R"({"data":[],"is_admin":true})";
        // The reply is registered under the path part of the expected target, without the query. A
        // request with a wrong query can then still get its answer, and the target comparison
        // shows the difference.
        m_server.reply(test::targetPath(target), {.status = 200, .body = body});

        // A failed answer is reported after the request, whose target says more about the fault.
        QJsonValue answer;
        QString failure;
        try {
            answer = test::runTask(run(ApiClient()));
        } catch (const std::exception &error) {
            failure = failureText(error);
        }

        // A repeated or additional request fails here. An empty list fails here too and leaves the
        // function, so first() below has something to return.
        QCOMPARE(m_server.requests.size(), 1);
        const TlsFixtureServer::Request &request = m_server.requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, target);
        // Presence is checked apart from the value, because value() returns an empty array for a
        // missing header and couldn't tell it from an empty one.
        QCOMPARE(request.headers.contains("authorization"), !authorization.isEmpty());
        if (!authorization.isEmpty())
            QCOMPARE(request.headers.value("authorization"), authorization);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The expected value is parsed from the same bytes, so the comparison is between JSON
        // values and not between texts.
        const QJsonDocument expected = QJsonDocument::fromJson(body);
        QCOMPARE(answer, answersList ? QJsonValue(expected.array()) : QJsonValue(expected.object()));
    }

    // The URL rules read "." and ".." as steps up the path even when encoded: nothing is sent.
    void dotRecordIdsSendNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
    }
    void dotRecordIdsSendNothing()
    {
        QFETCH(QString, id);
        // Stays empty if the request ends without an ApiError, so a call that wrongly succeeds
        // fails the comparison below. No reply is registered, because the error has to come before
        // anything is sent.
        QString code;
        try {
            test::runTask(fetchTableRecord(ApiClient(), u"strategy_trades"_s, id, u"UTC"_s, kToken));
        } catch (const ApiError &error) {
            code = error.code();
        }
        QCOMPARE(code, u"record_not_found"_s);
        QVERIFY(m_server.requests.isEmpty());
    }

    void judgesStatusAndBody_data()
    {
        QTest::addColumn<Call>("run");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("unauthorized");
        // The first two bodies trade places by operation: for tables the list is right and the
        // object wrong, for table data the other way round.
        const QByteArray object = R"({"data":[]})";
        const QByteArray list = R"([{"symbol":"BTC/USDT"}])";
        const QByteArray coded = R"({"error":{"code":"session_expired","message":"Signed out"}})";
        // Six rows for each of the nine operations make 54.
        for (const Operation &op : everyOperation()) {
            const QByteArray right = op.answersList ? list : object;
            const QByteArray wrong = op.answersList ? object : list;
            // Tags are copied by newRow, so a temporary name is enough.
            const auto row = [&op](const char *label) { return QString(op.name + u": "_s + QLatin1StringView(label)).toUtf8(); };
            QTest::newRow(row("200").constData()) << op.run << op.path << 200 << right << u"ok"_s << 0;
            // The body is the right one, so the status alone makes this fail. With no error text
            // in the body, the outcome carries the number 201.
            QTest::newRow(row("201 is no success").constData()) << op.run << op.path << 201 << right << u"general:201"_s << 0;
            // The code in the body decides the outcome, not the message beside it. The last column
            // is the expected number of hook calls, and this is the row where it is 1.
            QTest::newRow(row("401 ends the session").constData()) << op.run << op.path << 401 << coded << u"api:session_expired"_s << 1;
            // Without a coded error the detail text becomes the message, and the hook must stay
            // silent.
            QTest::newRow(row("500 with detail").constData()) << op.run << op.path << 500 << QByteArray(R"({"detail":"Down"})")
                                                  << u"general:Down"_s << 0;
            // Valid JSON of the wrong kind counts as a failure to decode, just as the HTML in the
            // next row does, even though the status is 200.
            QTest::newRow(row("other JSON kind").constData()) << op.run << op.path << 200 << wrong << u"general"_s << 0;
            QTest::newRow(row("not JSON").constData()) << op.run << op.path << 200 << QByteArray("<html>ok</html>") << u"general"_s << 0;
        }
    }
    void judgesStatusAndBody()
    {
        QFETCH(Call, run);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(int, unauthorized);
        m_server.reply(path, {.status = status, .body = body});
        // An outcome reads like "general:Down". Where a row expects plain "general", the part
        // before the first colon is compared, so any wording passes but an "api:" outcome still
        // fails.
        const QString got = outcomeOf(run);
        // Decoding failures carry parser wording; only their kind is compared.
        QCOMPARE(outcome == u"general"_s ? got.section(u':', 0, 0) : got, outcome);
        // Checked for all the rows, so a 500 or a bad body that called the hook would fail as
        // well.
        QCOMPARE(m_unauthorized, unauthorized);
    }

    void readsBodiesByTheirCharset_data()
    {
        QTest::addColumn<Call>("run");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("answersList");
        for (const Operation &op : everyOperation())
            QTest::newRow(qPrintable(op.name)) << op.run << op.path << op.answersList;
    }
    void readsBodiesByTheirCharset()
    {
        QFETCH(Call, run);
        QFETCH(QByteArray, path);
        QFETCH(bool, answersList);
        // The byte E9 is é in ISO-8859-1, but followed by a quote it isn't valid UTF-8. A reader
        // that ignores the charset in the content type can't arrive at "Café".
        const QByteArray object = "{\"name\":\"Caf\xe9\"}";
        m_server.reply(path, {.status = 200,
                              .body = answersList ? QByteArray('[' + object + ']') : object,
                              .contentType = "application/json; charset=iso-8859-1"});
        QJsonValue answer;
        try {
            answer = test::runTask(run(ApiClient()));
        } catch (const std::exception &error) {
            // QFAIL also returns from the function, so the lines below run only with an answer in
            // hand.
            QFAIL(qPrintable(failureText(error)));
        }
        // List requests get the same object wrapped in an array, so its first element is taken and
        // one comparison serves both kinds.
        const QJsonObject record = answersList ? answer.toArray().first().toObject() : answer.toObject();
        QCOMPARE(record.value(u"name"_s).toString(), u"Café"_s);
    }

private:
    TlsFixtureServer m_server;
    // Raised by the hook from initTestCase and set back to 0 by init, so it holds the calls of the
    // current row.
    int m_unauthorized = 0;
};

// The requests need an event loop but no widgets, so a QCoreApplication is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(DashboardRequestsTest)
#include "test_dashboard_requests.moc"
