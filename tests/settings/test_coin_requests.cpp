/*
 * Drives the coin request functions and the exchange lookup over real TLS against a local server
 * that hands out prepared replies and records what it received. A data row holds a reply and the
 * outcome expected from it; the test function installs the reply, runs the call to its end and
 * compares both the result and the recorded request. The backend and the exchange are played by
 * the same server and told apart by path. The base address, the two hooks and the exchange
 * cooldown are program-wide state, so init() sets them up afresh and cleanup() takes the hooks and
 * the address back.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/net/exchange_cooldown.h"
#include "foundation/net/request_hooks.h"
#include "settings/coin_exchange_check.h"
#include "settings/coin_requests.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
const QString kToken = u"tok-1"_s;
// The number of requests on this path tells whether a check went on to the exchange.
const QByteArray kTickerPath = "/fapi/v2/ticker/price";

// The body is passed on as it is, so rows can also send HTML or nothing at all through this
// helper.
TlsFixtureServer::Reply json(int status, const QByteArray &body)
{
    TlsFixtureServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// "ok", "api:<code>" or "general:<value>".
template <typename Run>
QString outcomeOf(Run &&run)
{
    // Turning a failure into text lets one QCOMPARE cover success and refusal alike. A plain
    // refusal with status 201 reads as "general:201", a coded one as "api:bad_page". Exceptions of
    // other types are not caught here.
    try {
        run();
        return u"ok"_s;
    } catch (const ApiError &error) {
        return u"api:"_s + error.code();
    } catch (const GeneralFailure &error) {
        return u"general:"_s + error.value().toString();
    }
}
} // namespace

// The coin requests' addresses and answers, and the coin check's road to the exchange.
class TestCoinRequests final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every data row, not once per test function, so
    // rows do not see each other's requests or counters. A slot ending in _data feeds the slot of
    // the same name without that ending.
    void init();
    void cleanup();
    void listingQuery_data();
    void listingQuery();
    void listingRefusesOtherStatuses_data();
    void listingRefusesOtherStatuses();
    void deletionRepeatsTheIdKey();
    void catalogueAnswers_data();
    void catalogueAnswers();
    void addAnswers_data();
    void addAnswers();
    void validation_data();
    void validation();
    void validationFailuresKeepTheSession_data();
    void validationFailuresKeepTheSession();
    void exchangeCheck_data();
    void exchangeCheck();

private:
    // Gives an empty array when nothing has arrived, so a comparison fails with a readable message
    // where last() on an empty list would be invalid.
    QByteArray lastTarget() const { return m_server->requests.isEmpty() ? QByteArray() : m_server->requests.last().target; }

    std::unique_ptr<TlsFixtureServer> m_server;
    // Raised by the slow-server hook; exchangeCheck() demands that it stays 0 even when the
    // exchange times out or answers 503.
    int m_slowNotices = 0;
    int m_unauthorized = 0;
};

// A failed QVERIFY in here makes Qt Test leave out the test function, so no request goes out
// without the local server and its address in place.
void TestCoinRequests::init()
{
    // The cooldown is shared by the whole program. A row answered with 418 or 429 leaves it
    // running, and the next row would then send nothing to the exchange.
    ExchangeCooldown::shared().clear();
    m_server = std::make_unique<TlsFixtureServer>();
    QVERIFY(m_server->listen());
    setAllowedBaseUrls({m_server->baseUrl()});
    QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    m_slowNotices = 0;
    m_unauthorized = 0;
    // Both hooks capture this object and count on its members, which is why cleanup() has to
    // replace them.
    setSlowServerNotifier([this] { ++m_slowNotices; });
    setUnauthorizedHook([this] { ++m_unauthorized; });
}

// Empty hooks drop the captured pointer to this object, and the address state is reset before the
// server it points to is destroyed.
void TestCoinRequests::cleanup()
{
    setSlowServerNotifier({});
    setUnauthorizedHook({});
    resetApiBaseUrlState();
    m_server.reset();
}

// The whole target is compared byte for byte, so the order of the parameters, the page size of 50
// and the encoding are all fixed by these rows.
void TestCoinRequests::listingQuery_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("no search") << 1 << QString() << QByteArray("/vantorel-coins/listing?page=1&page_size=50");
    // Three spaces trim to nothing, and then the search parameter is left out altogether instead
    // of being sent empty.
    QTest::newRow("spaces only") << 2 << u"   "_s << QByteArray("/vantorel-coins/listing?page=2&page_size=50");
    QTest::newRow("trimmed") << 1 << u"  btc "_s << QByteArray("/vantorel-coins/listing?page=1&page_size=50&search=btc");
    // A bare & would end the value and start a second parameter named b, so it has to travel as
    // %26.
    QTest::newRow("encoded") << 3 << u"a&b"_s << QByteArray("/vantorel-coins/listing?page=3&page_size=50&search=a%26b");
}

void TestCoinRequests::listingQuery()
{
    QFETCH(int, page);
    QFETCH(QString, search);
    QFETCH(QByteArray, target);
    m_server->reply("/vantorel-coins/listing", json(200, R"({"data":[],"total":0})"));
    const QJsonObject answer = test::runTask(fetchCoinListing(ApiClient(), kToken, page, search));
    // The default of -1 tells an absent or non-numeric total from a real 0.
    QCOMPARE(answer.value(u"total"_s).toInt(-1), 0);
    QCOMPARE(lastTarget(), target);
    QCOMPARE(m_server->requests.last().headers.value("authorization"), QByteArray("Bearer tok-1"));
}

// The listing takes status 200 with a JSON object and nothing else. Even a 201 with a well-formed
// body fails, with the status itself as the failure's value.
void TestCoinRequests::listingRefusesOtherStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("201 is not 200") << 201 << QByteArray(R"({"data":[]})") << u"general:201"_s;
    QTest::newRow("coded refusal") << 400 << QByteArray(R"({"error":{"code":"bad_page"}})") << u"api:bad_page"_s;
    // Here the status is right and the body is valid JSON, but an array has no named fields to
    // read, so the shape alone makes it a failure.
    QTest::newRow("list body") << 200 << QByteArray("[]") << u"general:FormatException: the answer is not a JSON object"_s;
}

void TestCoinRequests::listingRefusesOtherStatuses()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    m_server->reply("/vantorel-coins/listing", json(status, body));
    QCOMPARE(outcomeOf([] { test::runTask(fetchCoinListing(ApiClient(), kToken, 1, QString())); }), outcome);
}

// Several ids are sent by repeating the key, so {7, 12} becomes coin_ids=7&coin_ids=12 in the
// order given. They belong in the query, and the DELETE carries no body.
void TestCoinRequests::deletionRepeatsTheIdKey()
{
    m_server->reply("/vantorel-coins", json(200, R"({"deleted":2})"));
    test::runTask(deleteCoins(ApiClient(), kToken, {7, 12}));
    QCOMPARE(m_server->requests.last().method, QByteArray("DELETE"));
    QCOMPARE(lastTarget(), QByteArray("/vantorel-coins?coin_ids=7&coin_ids=12"));
    QVERIFY(m_server->requests.last().body.isEmpty());
}

void TestCoinRequests::catalogueAnswers_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QString>("outcome");
    // Unlike the listing, the catalogue search keeps its parameter when there is nothing to search
    // for and sends it empty.
    const QByteArray empty = "/vantorel-coins/catalog-search?search=&limit=20";
    // Three entries come in and two go out: the empty string is dropped and the number 7 becomes
    // the text "7".
    QTest::newRow("symbols, empties dropped") << QString() << QByteArray(R"({"data":["BTC","",7]})") << empty
                                              << QStringList{u"BTC"_s, u"7"_s} << u"ok"_s;
    QTest::newRow("search trimmed") << u" so "_s << QByteArray(R"({"data":["SOL"]})")
                                    << QByteArray("/vantorel-coins/catalog-search?search=so&limit=20")
                                    << QStringList{u"SOL"_s} << u"ok"_s;
    // An answer without data, or one that is not an object, counts as an empty catalogue. Only
    // data that is present with another type, as in the last row, is a failure.
    QTest::newRow("no data") << QString() << QByteArray("{}") << empty << QStringList() << u"ok"_s;
    QTest::newRow("not an object") << QString() << QByteArray("[1]") << empty << QStringList() << u"ok"_s;
    QTest::newRow("data not a list") << QString() << QByteArray(R"({"data":"BTC"})") << empty << QStringList()
                                     << u"general:FormatException: the catalogue's data is not a list"_s;
}

void TestCoinRequests::catalogueAnswers()
{
    QFETCH(QString, search);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, target);
    QFETCH(QStringList, symbols);
    QFETCH(QString, outcome);
    m_server->reply("/vantorel-coins/catalog-search", json(200, body));
    // Stays empty when the call throws, because the assignment is never reached; that is why the
    // failing row expects an empty list.
    QStringList got;
    QCOMPARE(outcomeOf([&] { got = test::runTask(searchCoinCatalog(ApiClient(), kToken, search)); }), outcome);
    QCOMPARE(got, symbols);
    QCOMPARE(lastTarget(), target);
}

// Adding is more lenient than listing: 200 and 201 both pass, and the body need not be an object.
void TestCoinRequests::addAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("object") << 201 << QByteArray(R"({"symbol":"BTC","history_filling":true})")
                            << QJsonObject{{u"symbol"_s, u"BTC"_s}, {u"history_filling"_s, true}} << u"ok"_s;
    // A body that is not an object is wrapped under "data", so the caller still gets an object.
    QTest::newRow("list under data") << 200 << QByteArray("[1]") << QJsonObject{{u"data"_s, QJsonArray{1}}} << u"ok"_s;
    // An unreadable body after a success status is no failure either; "data" is then null.
    QTest::newRow("unreadable") << 200 << QByteArray("<html>") << QJsonObject{{u"data"_s, QJsonValue()}} << u"ok"_s;
    QTest::newRow("refused") << 400 << QByteArray(R"({"error":{"code":"coin_limit_reached","params":{"count":5}}})")
                             << QJsonObject() << u"api:coin_limit_reached"_s;
}

void TestCoinRequests::addAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, outcome);
    m_server->reply("/vantorel-coins", json(status, body));
    QJsonObject got;
    QCOMPARE(outcomeOf([&] { got = test::runTask(addCoin(ApiClient(), kToken, u"BTC"_s)); }), outcome);
    QCOMPARE(got, answer);
    const TlsFixtureServer::Request &sent = m_server->requests.last();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.headers.value("content-type"), QByteArray("application/json"));
    // Comparing the parsed object leaves spacing in the sent JSON out of the test. The outer
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    QCOMPARE(QJsonDocument::fromJson(sent.body).object(), (QJsonObject{{u"symbol"_s, u"BTC"_s}}));
}

// The result is the body's fields plus "_statusCode", and exchangeRequests says how often the
// exchange has to be asked for it.
void TestCoinRequests::validation_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariantMap>("result");
    QTest::addColumn<int>("exchangeRequests");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("valid") << 200 << QByteArray(R"({"valid":true,"symbol":"BTC"})")
                           << QVariantMap{{u"valid"_s, true}, {u"symbol"_s, u"BTC"_s}, {u"_statusCode"_s, 200}} << 0
                           << u"ok"_s;
    // A 400 is an answer here and not a failure: its fields come back together with the code, so
    // the caller can read valid=false.
    QTest::newRow("refused as 400") << 400 << QByteArray(R"({"valid":false})")
                                    << QVariantMap{{u"valid"_s, false}, {u"_statusCode"_s, 400}} << 0 << u"ok"_s;
    // A list has no fields to copy, which leaves the status code alone in the map.
    QTest::newRow("list body") << 200 << QByteArray("[true]") << QVariantMap{{u"_statusCode"_s, 200}} << 0 << u"ok"_s;
    QTest::newRow("unparsable 200") << 200 << QByteArray("<html>") << QVariantMap() << 0
                                    << u"general:FormatException: the answer is not JSON"_s;
    // A 404 from the validation address hands the question to the exchange. Its HTML body would
    // fail to parse, so the ok outcome shows that it is not read, and the map carries the exchange
    // check's 200 in place of the 404.
    QTest::newRow("404 asks the exchange, body unread") << 404 << QByteArray("<html>not found</html>")
                                                         << QVariantMap{{u"valid"_s, true},
                                                                        {u"symbol"_s, u"BTC"_s},
                                                                        {u"market_symbol"_s, u"BTCUSDT"_s},
                                                                        {u"market_type"_s, u"USD-M Futures"_s},
                                                                        {u"_statusCode"_s, 200}}
                                                         << 1 << u"ok"_s;
}

void TestCoinRequests::validation()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QVariantMap, result);
    QFETCH(int, exchangeRequests);
    QFETCH(QString, outcome);
    m_server->reply("/vantorel-coin-validate", json(status, body));
    // The exchange would give a good answer in every row, so a count of 0 means it was not asked,
    // not that it failed.
    m_server->reply(kTickerPath, json(200, R"({"symbol":"BTCUSDT","price":"65000.1"})"));
    QVariantMap got;
    const ExchangeCheckTarget exchange{.futuresBase = m_server->baseUrl()};
    const QString seen = outcomeOf([&] {
        got = test::runTask(validateCoin(ApiClient(), kToken, u"btc/usdt"_s, exchange));
    });
    // For the unparsable row only the kind of failure is compared; the wording after "general:" is
    // left open.
    if (outcome.startsWith(u"general:FormatException"))
        QVERIFY2(seen.startsWith(u"general:"), qPrintable(seen));
    else
        QCOMPARE(seen, outcome);
    QCOMPARE(got, result);
    // The backend is asked first and gets the symbol as typed, btc/usdt with the slash encoded.
    // The exchange, asked last, gets BTCUSDT.
    QCOMPARE(m_server->requests.first().target, QByteArray("/vantorel-coin-validate?symbol=btc%2Fusdt"));
    QCOMPARE(m_server->requestCount(kTickerPath), exchangeRequests);
    if (exchangeRequests > 0) {
        QCOMPARE(m_server->requests.last().target, QByteArray("/fapi/v2/ticker/price?symbol=BTCUSDT"));
        // The session token is meant for the backend, so the request to the exchange must not
        // carry it.
        QVERIFY(!m_server->requests.last().headers.contains("authorization"));
    }
}

// A 401 from validation is reported to the caller like other failures but must not set off the
// unauthorized hook.
void TestCoinRequests::validationFailuresKeepTheSession_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("401 with a coded body") << 401 << QByteArray(R"({"error":{"code":"token_expired"}})")
                                           << u"api:token_expired"_s;
    QTest::newRow("401 with a detail") << 401 << QByteArray(R"({"detail":"Not authenticated"})")
                                       << u"general:Not authenticated"_s;
    // When detail is a list, the text is taken from the entry's msg.
    QTest::newRow("422 with a list detail") << 422 << QByteArray(R"({"detail":[{"msg":"symbol is required"}]})")
                                            << u"general:symbol is required"_s;
    // With no body to take a message from, the status number stands in as the failure's value.
    QTest::newRow("500 without a body") << 500 << QByteArray() << u"general:500"_s;
}

void TestCoinRequests::validationFailuresKeepTheSession()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    m_server->reply("/vantorel-coin-validate", json(status, body));
    QCOMPARE(outcomeOf([] { test::runTask(validateCoin(ApiClient(), kToken, u"BTC"_s)); }), outcome);
    QCOMPARE(m_unauthorized, 0);
    QCOMPARE(m_server->requestCount(kTickerPath), 0);
}

// The results fall into four kinds: valid, not listed (400), not verifiable (502) and timed out
// (503). The requests column separates symbols turned down locally, with 0, from those the
// exchange was asked about, with 1.
void TestCoinRequests::exchangeCheck_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QVariantMap>("result");

    const QByteArray btc = R"({"symbol":"BTCUSDT","price":"1"})";
    const auto refused = [](const QString &detail, int code) {
        return QVariantMap{{u"valid"_s, false}, {u"detail"_s, detail}, {u"_statusCode"_s, code}};
    };
    const QVariantMap notListed = refused(u"invalid_binance_coin"_s, 400);
    const QVariantMap unverifiable = refused(u"unable_to_verify_binance_futures"_s, 502);
    const QVariantMap valid{{u"valid"_s, true},
                            {u"symbol"_s, u"BTC"_s},
                            {u"market_symbol"_s, u"BTCUSDT"_s},
                            {u"market_type"_s, u"USD-M Futures"_s},
                            {u"_statusCode"_s, 200}};
    // Spaces, case and the slash are evened out: " btc/usdt " and "btc" both lead to base BTC and
    // market BTCUSDT.
    QTest::newRow("pair typed with slash") << u" btc/usdt "_s << 200 << btc << 0 << 1 << valid;
    QTest::newRow("base alone") << u"btc"_s << 200 << btc << 0 << 1 << valid;
    // This symbol and the next two are refused on their form alone, although the exchange stands
    // ready with a good answer.
    QTest::newRow("quote alone") << u"USDT"_s << 200 << btc << 0 << 0 << notListed;
    QTest::newRow("blank inside") << u"A B"_s << 200 << btc << 0 << 0 << notListed;
    QTest::newRow("other characters") << u"BT-C"_s << 200 << btc << 0 << 0 << notListed;
    // A 200 is not enough. The answer names BTCUSDT while ETH was asked about, so the coin counts
    // as not listed.
    QTest::newRow("another symbol answered") << u"ETH"_s << 200 << btc << 0 << 1 << notListed;
    // A 400 from the exchange is a definite no, while the 418, 429, 503 and unreadable answers
    // below leave the question open and give 502.
    QTest::newRow("unknown symbol") << u"ZZZ"_s << 400 << QByteArray(R"({"code":-1121,"msg":"Invalid symbol."})") << 0
                                    << 1 << notListed;
    QTest::newRow("banned") << u"BTC"_s << 418 << QByteArray() << 0 << 1 << unverifiable;
    QTest::newRow("rate limited") << u"BTC"_s << 429 << QByteArray() << 0 << 1 << unverifiable;
    QTest::newRow("while the exchange's wait lasts, nothing is asked")
        << u"BTC"_s << -1 << btc << 0 << 0 << unverifiable;
    QTest::newRow("server failure") << u"BTC"_s << 503 << QByteArray() << 0 << 1 << unverifiable;
    QTest::newRow("unreadable 200") << u"BTC"_s << 200 << QByteArray("<html>") << 0 << 1 << unverifiable;
    // The reply is held for 3000 ms and the test allows 500 ms, so the time runs out first.
    QTest::newRow("timed out") << u"BTC"_s << 200 << btc << 3000 << 1 << refused(u"request_timeout"_s, 503);
}

void TestCoinRequests::exchangeCheck()
{
    QFETCH(QString, symbol);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, delayMs);
    QFETCH(int, requests);
    QFETCH(QVariantMap, result);
    // -1: another exchange request met a ban a moment ago.
    const bool waiting = status < 0;
    // The marker becomes a 200 with a good body, so the refusal can come only from the cooldown.
    // Sixty seconds is far longer than the row takes, so the hold cannot lapse before the last
    // check.
    if (waiting) {
        ExchangeCooldown::shared().holdFor(std::chrono::seconds(60));
        status = 200;
    }
    TlsFixtureServer::Reply reply = json(status, body);
    reply.delayMs = delayMs;
    m_server->reply(kTickerPath, reply);
    const QVariantMap got =
        test::runTask(verifyCoinOnExchange(symbol, m_server->baseUrl(), std::chrono::milliseconds(500)));
    QCOMPARE(got, result);
    QCOMPARE(m_server->requestCount(kTickerPath), requests);
    // The exchange's troubles never read as a slow server of ours.
    QCOMPARE(m_slowNotices, 0);
    // A rate limit here holds back every other exchange request of the program.
    QCOMPARE(ExchangeCooldown::shared().isCoolingDown(), waiting || status == 418 || status == 429);
}

// No window is needed, so the tests run on a QCoreApplication. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCoinRequests)
#include "test_coin_requests.moc"
