/*
 * Runs a real ExchangeMarketClient over TLS against a local TlsFixtureServer, which gives canned
 * replies per path and records the requests it gets. Data tables carry Operation closures, so one
 * test body can put different kinds of request through the same check. Before each row the
 * server's log and default replies are set up again, the hold on requests is cleared and a new
 * client is built; a test then overrides just the replies it is about. The clients share one
 * ExchangeCooldown by pointer, so a rate limit met in one step holds back the following ones until
 * it is cleared or its time has passed. Tests of waits and of time windows put a FakeClock in
 * place first and derive their times from it.
 */
#include <functional>

#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

#include "await.h"
#include "chart/market/exchange_converters.h"
#include "chart/market/exchange_market_client.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "fake_clock.h"
#include "foundation/clock.h"
#include "foundation/net/exchange_cooldown.h"
#include "tls_fixture_server.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::FakeClock;
using vantorel::test::runTask;
using vantorel::test::TlsFixtureServer;

namespace {
// Runs one operation; true when it gave a result.
using Operation = std::function<QCoro::Task<bool>(ExchangeMarketClient &)>;

// Reduces a typed result to "was there one", so that fetches with different result types fit the
// single Operation signature. An empty container still counts as a result: a ticker answer of "[]"
// gives true. The task is taken by value and so lives in this coroutine's frame while it is
// awaited.
template <typename T>
QCoro::Task<bool> present(QCoro::Task<std::optional<T>> task)
{
    const std::optional<T> result = co_await std::move(task);
    co_return result.has_value();
}

// Captures by value, because a table row is run long after the function that built it has
// returned. The same holds for the other factories. In runTask(klines()(*m_client)) the temporary
// Operation lives to the end of the full expression, so its captures last until the task has given
// its result.
Operation klines(QString coin = u"btc"_s, int limit = 300, std::optional<qint64> endTime = std::nullopt)
{
    return [=](ExchangeMarketClient &client) { return present(client.fetchFuturesKlines(coin, u"1h"_s, limit, endTime)); };
}

// The window's end, 2000, is passed before its start, 1000; on the wire they become startTime=1000
// and endTime=2000.
Operation futuresTaker(int limit, QString coin = u"btc"_s)
{
    return [=](ExchangeMarketClient &client) {
        return present(client.fetchFuturesTakerVolumes(coin, u"5m"_s, 2000, limit, 1000));
    };
}

// Asks for ETH, so that spotUnlistedCoin can use it as a coin other than the one the spot market
// refused.
Operation spotTaker(int limit)
{
    return [=](ExchangeMarketClient &client) {
        return present(client.fetchSpotKlineTakerVolumes(u"ETH/USDT"_s, u"15m"_s, 2000, limit, 1000));
    };
}

Operation tickers()
{
    return [](ExchangeMarketClient &client) { return present(client.fetchAllTickerPrices()); };
}

Operation premiumIndex(QString coin = u"btc"_s)
{
    return [=](ExchangeMarketClient &client) { return present(client.fetchPremiumIndex(coin)); };
}

Operation longShortRatios(QString coin = u"btc"_s)
{
    return [=](ExchangeMarketClient &client) {
        // Read when the operation runs, not when the row is built, so a FakeClock made in the test
        // body counts. The window of one day is 24 steps of 1h, which fits one page, so each of
        // the three kinds costs one request.
        const qint64 now = Clock::nowEpochMs();
        return present(client.fetchLongShortRatios(coin, u"1h"_s, now, now - 86'400'000));
    };
}

// One kline of an hour: it closes at 1.5 and has a quote volume of 20, of which takers bought 5.
// answersBecomeRecords relies on these numbers.
const QByteArray kKlinesBody = R"([[1779000000000,"1","2","0.5","1.5","10",1779003599999,"20",3,"4","5","0"]])";
const QByteArray kRatioBody = R"([{"timestamp":1000,"longShortRatio":"1.5"}])";

// Builds a ratio answer in ascending time, with the time as a number and the ratio as text: from
// 1000, count 2 and step 500 give points at 1000 and 1500. A count of 0 gives an empty array. The
// value is written with at most six significant digits, so pick values that survive that when
// comparing exactly.
QByteArray ratioPoints(qint64 from, int count, qint64 stepMs, double value)
{
    QByteArray body = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            body += ',';
        body += R"({"timestamp":)" + QByteArray::number(from + i * stepMs) + R"(,"longShortRatio":")"
                + QByteArray::number(value) + "\"}";
    }
    return body + "]";
}

QUrlQuery queryOf(const TlsFixtureServer::Request &request)
{
    // A target without a question mark gives an empty query instead of having its path parsed as
    // one.
    const qsizetype mark = request.target.indexOf('?');
    return QUrlQuery(mark < 0 ? QString() : QString::fromLatin1(request.target.mid(mark + 1)));
}
} // namespace
// A data column needs a type known to the meta-type system. The macro belongs at global scope,
// hence its place after the namespace has closed.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(TlsFixtureServer::Reply)

// The exchange client on the wire: what it asks for, and what each kind of answer becomes.
class ExchangeMarketClientTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so a run does not touch the user's own
        // files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_server.listen());
    }

    // Runs before every data row, not just once per test function, so replies overridden by one
    // row are back to these defaults in the next.
    void init()
    {
        m_server.requests.clear();
        const TlsFixtureServer::Reply ok{.body = kKlinesBody};
        m_server.reply("/fapi/v1/klines", ok);
        m_server.reply("/api/v3/klines", ok);
        m_server.reply("/fapi/v2/ticker/price", {.body = R"([{"symbol":"BTCUSDT","price":"65000.5"}])"});
        m_server.reply("/fapi/v1/premiumIndex", {.body = R"({"lastFundingRate":"0.0001","nextFundingTime":1780000000000})"});
        for (const char *kind : {"globalLongShortAccountRatio", "topLongShortAccountRatio", "topLongShortPositionRatio"})
            m_server.reply(QByteArray("/futures/data/") + kind, {.body = kRatioBody});
        // The hold belongs to the fixture and outlives the client. Left standing, one row's rate
        // limit would make the requests of the next row raise as well.
        m_cooldown.clear();
        // A new client has no used weight yet, which usedWeight checks first. Nor may it remember
        // a refused spot coin: the later rows of spotUnlistedCoin expect the same coin to be asked
        // for again.
        m_client = std::make_unique<ExchangeMarketClient>(options());
    }

    void cleanup() { m_client.reset(); }

    void requestTargets_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("target");
        // The spelling is normalised: blanks and the slash go, letters become capitals, and a bare
        // coin gets USDT added, so " btc/usdt " and "btc" both give BTCUSDT. Plain klines pass
        // their limit on as it is, while the taker rows below show it held within 1 to 1000.
        QTest::newRow("klines, limit unchanged, no end time")
            << klines(u" btc/usdt "_s, 5000) << QByteArray("/fapi/v1/klines?symbol=BTCUSDT&interval=1h&limit=5000");
        QTest::newRow("klines with an end time")
            << klines(u"eth"_s, 300, 1780000000000) << QByteArray("/fapi/v1/klines?symbol=ETHUSDT&interval=1h&limit=300&endTime=1780000000000");
        QTest::newRow("taker limit 0 sends 1")
            << futuresTaker(0) << QByteArray("/fapi/v1/klines?symbol=BTCUSDT&interval=5m&limit=1&startTime=1000&endTime=2000");
        QTest::newRow("taker limit 5000 sends 1000")
            << futuresTaker(5000) << QByteArray("/fapi/v1/klines?symbol=BTCUSDT&interval=5m&limit=1000&startTime=1000&endTime=2000");
        QTest::newRow("spot taker volumes")
            << spotTaker(500) << QByteArray("/api/v3/klines?symbol=ETHUSDT&interval=15m&limit=500&startTime=1000&endTime=2000");
        QTest::newRow("all ticker prices") << tickers() << QByteArray("/fapi/v2/ticker/price");
        QTest::newRow("premium index") << premiumIndex(u"sol"_s) << QByteArray("/fapi/v1/premiumIndex?symbol=SOLUSDT");
    }

    void requestTargets()
    {
        QFETCH(Operation, operation);
        QVERIFY(runTask(operation(*m_client)));
        QCOMPARE(m_server.requests.size(), 1);
        // Compares the whole target, so the order of the query parameters is part of what is
        // checked.
        QTEST(m_server.requests.first().target, "target");
        QCOMPARE(m_server.requests.first().method, QByteArray("GET"));
    }

    // The records behind the answers, end to end.
    void answersBecomeRecords()
    {
        const auto klinesResult = runTask(m_client->fetchFuturesKlines(u"btc"_s, u"1h"_s, 300));
        QVERIFY(klinesResult && klinesResult->size() == 1);
        QCOMPARE(klinesResult->first().close, 1.5);
        const auto bars = runTask(m_client->fetchSpotKlineTakerVolumes(u"btc"_s, u"1h"_s, 2000, 10, 1000));
        QVERIFY(bars && bars->size() == 1);
        QCOMPARE(bars->first().takerBuyQuoteVolume, 5.0);
        // The sold part is not in the answer itself: it is the quote volume less what takers
        // bought, 20 - 5 = 15.
        QCOMPARE(bars->first().takerSellQuoteVolume, 15.0);
        const auto prices = runTask(m_client->fetchAllTickerPrices());
        QVERIFY(prices);
        QCOMPARE(prices->value(u"BTCUSDT"_s), 65000.5);
        const auto reading = runTask(m_client->fetchPremiumIndex(u"btc"_s));
        QVERIFY(reading);
        QCOMPARE(reading->nextFundingTime, qint64(1780000000000));
    }

    // Each coin here fails to make a valid symbol. Sent as it stands, "btc&x" would end the symbol
    // and start another query parameter.
    void refusedSymbolSendsNothing_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("klines \"btc&x\"") << klines(u"btc&x"_s);
        QTest::newRow("klines \"../\"") << klines(u"../"_s);
        QTest::newRow("klines \"\"") << klines(QString());
        QTest::newRow("taker volumes \"btc&x\"") << futuresTaker(10, u"btc&x"_s);
        QTest::newRow("premium index \"../\"") << premiumIndex(u"../"_s);
        QTest::newRow("ratios \"\"") << longShortRatios(QString());
    }

    void refusedSymbolSendsNothing()
    {
        QFETCH(Operation, operation);
        QVERIFY(!runTask(operation(*m_client)));
        // A failed request gives no result either, so only the empty log shows that the coin was
        // refused before anything was sent.
        QCOMPARE(m_server.requests.size(), 0);
    }

    void rateLimit_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("retryAfter"); // empty: no header
        QTest::addColumn<int>("seconds");
        QTest::newRow("429 without retry-after gives 60 s") << 429 << QByteArray() << 60;
        QTest::newRow("418 gives 300 s") << 418 << QByteArray() << 300;
        QTest::newRow("retry-after 17 gives 17 s") << 429 << QByteArray("17") << 17;
        // Uses 418 so that the expected 300 s is the default of that status; the first row already
        // covers the 60 s of a 429.
        QTest::newRow("a retry-after that is no integer gives the default") << 418 << QByteArray("soon") << 300;
    }

    void rateLimit()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, retryAfter);
        TlsFixtureServer::Reply limited{.status = status, .body = R"({"code":-1003,"msg":"Too many requests"})"};
        if (!retryAfter.isEmpty())
            limited.headers.append({"Retry-After", retryAfter});
        m_server.reply("/fapi/v1/klines", limited);
        try {
            runTask(m_client->fetchFuturesKlines(u"btc"_s, u"1h"_s, 300));
            // Reached only if nothing was thrown. Without it a call that returns normally would
            // skip the catch block and the test would pass unchecked.
            QFAIL("no rate-limit error");
        } catch (const ExchangeRateLimitError &error) {
            QTEST(int(error.retryAfter().count()), "seconds");
        }
    }

    // Each operation passes the exchange's rate limit on, the composite ones from any page.
    void everyOperationRaisesTheRateLimit_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("futures taker volumes") << futuresTaker(10) << QByteArray("/fapi/v1/klines");
        QTest::newRow("spot taker volumes") << spotTaker(10) << QByteArray("/api/v3/klines");
        QTest::newRow("ticker prices") << tickers() << QByteArray("/fapi/v2/ticker/price");
        QTest::newRow("premium index") << premiumIndex() << QByteArray("/fapi/v1/premiumIndex");
        // Just one of the three kinds is refused while the other two answer normally; the rate
        // limit must still come out instead of a partial or missing set.
        QTest::newRow("long/short ratios, one kind limited")
            << longShortRatios() << QByteArray("/futures/data/topLongShortAccountRatio");
    }

    void everyOperationRaisesTheRateLimit()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, path);
        // Five seconds differs from both defaults, 60 and 300, so a match below proves that the
        // header was read.
        m_server.reply(path, {.status = 429, .headers = {{"Retry-After", "5"}}});
        try {
            runTask(operation(*m_client));
            QFAIL("no rate-limit error");
        } catch (const ExchangeRateLimitError &error) {
            QCOMPARE(error.retryAfter(), 5s);
        }
    }

    // The steps build on each other: each expected weight is what the earlier answers left behind,
    // so moving a step changes the numbers after it.
    void usedWeight()
    {
        QVERIFY(!m_client->lastUsedWeight());
        m_server.reply("/fapi/v1/klines", {.status = 429, .headers = {{"x-mbx-used-weight-1m", "2401"}}});
        QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(m_client->fetchFuturesKlines(u"btc"_s, u"1h"_s, 2)));
        // The weight is taken from a refused answer too, although the call itself raises.
        QCOMPARE(m_client->lastUsedWeight(), std::optional<int>(2401));

        // The 429 above started a hold that covers spot as well; without this the next request
        // would raise instead of being sent.
        m_cooldown.clear();

        // Spot counts its own weight, as the exchange does: it leaves the futures' one alone.
        m_server.reply("/api/v3/klines", {.body = kKlinesBody, .headers = {{"X-MBX-USED-WEIGHT-1M", "37"}}});
        QVERIFY(!m_client->lastSpotUsedWeight());
        QVERIFY(runTask(spotTaker(10)(*m_client)));
        // This header came in capitals and the futures one in small letters; both are read.
        QCOMPARE(m_client->lastSpotUsedWeight(), std::optional<int>(37));
        QCOMPARE(m_client->lastUsedWeight(), std::optional<int>(2401));
        // Taker volumes of futures are futures klines; an answer without the header leaves none.
        m_server.reply("/fapi/v1/klines", {.body = kKlinesBody, .headers = {{"x-mbx-used-weight-1m", "40"}}});
        QVERIFY(runTask(futuresTaker(10)(*m_client)));
        QCOMPARE(m_client->lastUsedWeight(), std::optional<int>(40));
        QCOMPARE(m_client->lastSpotUsedWeight(), std::optional<int>(37));
        m_server.reply("/fapi/v1/klines", {.status = 500});
        QVERIFY(!runTask(klines()(*m_client)));
        // An answer did arrive, but without the header, so the old 40 is dropped rather than kept
        // as if it were current.
        QCOMPARE(m_client->lastUsedWeight(), std::nullopt);

        // Other operations and answers that never came leave it alone.
        m_server.reply("/fapi/v1/klines", {.body = kKlinesBody, .headers = {{"x-mbx-used-weight-1m", "12"}}});
        QVERIFY(runTask(klines()(*m_client)));
        m_server.reply("/fapi/v2/ticker/price", {.body = "[]", .headers = {{"x-mbx-used-weight-1m", "900"}}});
        QVERIFY(runTask(tickers()(*m_client)));
        m_server.reply("/fapi/v1/klines", {.drop = true});
        QVERIFY(!runTask(klines()(*m_client)));
        // Still 12: the ticker's 900 is not counted here, and a dropped connection brought no
        // answer that could replace or clear the value.
        QCOMPARE(m_client->lastUsedWeight(), std::optional<int>(12));
        QCOMPARE(m_client->lastSpotUsedWeight(), std::optional<int>(37));
    }

    // After a rate limit nothing at all is sent until the wait is over, by any operation.
    void coolDownHoldsEveryRequest_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("klines") << klines();
        QTest::newRow("an older page of klines") << klines(u"btc"_s, 300, 1779000000000);
        QTest::newRow("futures taker volumes") << futuresTaker(10);
        QTest::newRow("spot taker volumes") << spotTaker(10);
        QTest::newRow("ticker prices") << tickers();
        QTest::newRow("premium index") << premiumIndex();
        QTest::newRow("long/short ratios") << longShortRatios();
    }

    void coolDownHoldsEveryRequest()
    {
        QFETCH(Operation, operation);
        // Made before the limit is met, so the hold starts on the clock that advanceSeconds moves.
        FakeClock clock;
        // The limit comes from a spot request, so the futures rows also show that the hold crosses
        // from one market to the other.
        m_server.reply("/api/v3/klines", {.status = 429, .headers = {{"Retry-After", "30"}}});
        QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(spotTaker(10)(*m_client)));
        // Forgets the request that met the limit, so that the count of 0 below speaks for the held
        // operation alone.
        m_server.requests.clear();

        clock.advanceSeconds(29);
        try {
            runTask(operation(*m_client));
            QFAIL("asked during the cool-down");
        } catch (const ExchangeRateLimitError &error) {
            // What is left of the wait.
            QCOMPARE(error.retryAfter(), 1s);
        }
        QCOMPARE(m_server.requests.size(), 0);

        // Must come before the wait ends: the row for spot taker volumes would otherwise meet the
        // 429 again and raise.
        m_server.reply("/api/v3/klines", {.body = kKlinesBody});
        clock.advanceSeconds(1);
        QVERIFY(runTask(operation(*m_client)));
        // No exact count, because the ratios send one request per kind and the other operations a
        // single one.
        QVERIFY(!m_server.requests.isEmpty());
    }

    // A ban without retry-after whose body names its end lasts until then.
    void banUntilNamedTime()
    {
        FakeClock clock;
        // Ninety seconds ahead, unlike the 300 s default of a 418, so the wait seen below can only
        // come from the time in the body.
        const qint64 until = Clock::nowEpochMs() + 90'000;
        m_server.reply("/fapi/v1/klines",
                       {.status = 418,
                        .body = "{\"code\":-1003,\"msg\":\"Way too many requests; IP(127.0.0.1) banned until "
                                + QByteArray::number(until)
                                + ". Please use the websocket for live updates to avoid bans.\"}"});
        try {
            runTask(klines()(*m_client));
            QFAIL("no rate-limit error");
        } catch (const ExchangeRateLimitError &error) {
            QCOMPARE(error.retryAfter(), 90s);
        }
        // From here on the server would answer normally, so an exception at 89 s can come only
        // from the hold.
        m_server.reply("/fapi/v1/klines", {.body = kKlinesBody});
        m_server.requests.clear();
        clock.advanceSeconds(89);
        QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(klines()(*m_client)));
        QCOMPARE(m_server.requests.size(), 0);
        clock.advanceSeconds(1);
        QVERIFY(runTask(klines()(*m_client)));
        QCOMPARE(m_server.requests.size(), 1);
    }

    // The exchange bans the address: another client's rate limit holds this one back too, and a
    // shorter wait seen later does not cut a running ban short.
    void coolDownIsShared()
    {
        FakeClock clock;
        // A second client with its own state; the two have just the cooldown object from options()
        // in common.
        ExchangeMarketClient other(options());
        m_server.reply("/fapi/v1/premiumIndex", {.status = 418, .headers = {{"Retry-After", "120"}}});
        QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(premiumIndex()(other)));
        m_server.requests.clear();
        QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(klines()(*m_client)));
        QCOMPARE(m_server.requests.size(), 0);

        // This shorter hold would end at 10 s, the ban at 120 s, and the later end wins. At 119 s
        // the request must still raise; had the 10 s replaced the ban, it would go out.
        m_cooldown.holdFor(10s);
        clock.advanceSeconds(119);
        QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(klines()(*m_client)));
        clock.advanceSeconds(1);
        QVERIFY(runTask(klines()(*m_client)));
    }

    // A coin the spot market does not list has no spot volumes: that is an answer, not a failure,
    // and the spot market is not asked for it again.
    void spotUnlistedCoin_data()
    {
        QTest::addColumn<TlsFixtureServer::Reply>("reply");
        QTest::addColumn<bool>("unlisted");
        QTest::newRow("invalid symbol, -1121")
            << TlsFixtureServer::Reply{.status = 400, .body = R"({"code":-1121,"msg":"Invalid symbol."})"} << true;
        // The same status 400 as the row above with another code, so the code in the body decides
        // and not the status.
        QTest::newRow("another 400 is a failure")
            << TlsFixtureServer::Reply{.status = 400, .body = R"({"code":-1100,"msg":"Illegal characters."})"} << false;
        QTest::newRow("a server error is a failure") << TlsFixtureServer::Reply{.status = 503} << false;
    }

    void spotUnlistedCoin()
    {
        QFETCH(TlsFixtureServer::Reply, reply);
        QFETCH(bool, unlisted);
        m_server.reply("/api/v3/klines", reply);
        const auto first = runTask(m_client->fetchSpotKlineTakerVolumes(u"1000pepe"_s, u"1h"_s, 2000, 10, 1000));
        // An unlisted coin gives a result that is present but empty; a failure gives no result at
        // all. Callers can tell the two apart only through has_value.
        QCOMPARE(first.has_value(), unlisted);
        if (unlisted)
            QVERIFY(first->isEmpty());
        // Another spelling and another interval of the same symbol: what is remembered is the
        // normalised symbol, not the text or the request.
        const auto again = runTask(m_client->fetchSpotKlineTakerVolumes(u"1000PEPE/USDT"_s, u"5m"_s, 2000, 10, 1000));
        QCOMPARE(again.has_value(), unlisted);
        // The unlisted coin is answered from memory the second time, so one request stands; after
        // a failure the coin is asked for again, which makes two.
        QCOMPARE(m_server.requests.size(), unlisted ? 1 : 2);
        // Other coins and the futures market are asked as before.
        m_server.reply("/api/v3/klines", {.body = kKlinesBody});
        QVERIFY(runTask(spotTaker(10)(*m_client)));
        QVERIFY(runTask(futuresTaker(10, u"1000pepe"_s)(*m_client)));
        // Two more requests than before, ETH on spot and the same coin on futures, so the memory
        // covers neither other coins nor the other market.
        QCOMPARE(m_server.requests.size(), unlisted ? 3 : 4);
    }

    void failuresGiveNone_data()
    {
        QTest::addColumn<TlsFixtureServer::Reply>("reply");
        // The code that means "no volumes" for a spot coin is an ordinary failure for futures
        // klines.
        QTest::newRow("unknown symbol, status 400")
            << TlsFixtureServer::Reply{.status = 400, .body = R"({"code":-1121,"msg":"Invalid symbol."})"};
        QTest::newRow("server error") << TlsFixtureServer::Reply{.status = 503};
        QTest::newRow("a body that is not JSON") << TlsFixtureServer::Reply{.body = "<html>busy</html>", .contentType = "text/html"};
        QTest::newRow("a malformed row") << TlsFixtureServer::Reply{.body = R"([[1000,"1","2","0.5","1.5"]])"};
        QTest::newRow("connection dropped") << TlsFixtureServer::Reply{.drop = true};
        // Announces the full length but delivers 20 bytes, so the loss shows in the length and not
        // only in the broken JSON.
        QTest::newRow("body cut short")
            << TlsFixtureServer::Reply{.body = kKlinesBody.left(20), .declaredLength = kKlinesBody.size(), .cutShort = true};
        // Held for 2000 ms against the client's time-out of 1000 ms.
        QTest::newRow("no answer within the time-out") << TlsFixtureServer::Reply{.body = kKlinesBody, .delayMs = 2000};
    }

    void failuresGiveNone()
    {
        QFETCH(TlsFixtureServer::Reply, reply);
        m_server.reply("/fapi/v1/klines", reply);
        QVERIFY(!runTask(klines()(*m_client)));
        // A failure leaves nothing behind: the next call is answered as usual.
        m_server.reply("/fapi/v1/klines", {.body = kKlinesBody});
        QVERIFY(runTask(klines()(*m_client)));
    }

    // 60 days of 1h ratios: the newest 499 hours, then back to the cut-off; the second page failing
    // keeps the first.
    void ratioHistoryOverSixtyDays()
    {
        FakeClock clock;
        const qint64 now = Clock::nowEpochMs();
        const qint64 cutoff = now - ExchangeMarketClient::kRatioHistoryReachMs;
        // A page of 500 points has 499 steps between its first and last, so at 1h it spans 499 x
        // 3,600,000 = 1,796,400,000 ms, nearly 21 days.
        const qint64 pageSpan = 499LL * 3'600'000;
        const qint64 firstStart = now - pageSpan;
        m_server.route("/futures/data/globalLongShortAccountRatio", [=](const TlsFixtureServer::Request &request) {
            // Pages are asked for newest first, so only the first request ends at now; any other
            // is the older page, which fails here.
            const bool first = queryOf(request).queryItemValue(u"endTime"_s) == QString::number(now);
            if (!first)
                return TlsFixtureServer::Reply{.status = 500};
            return TlsFixtureServer::Reply{.body = ratioPoints(firstStart, 3, 3'600'000, 1.25)};
        });
        const auto history = runTask(m_client->fetchRatioHistory(u"globalLongShortAccountRatio"_s, {{u"symbol"_s, u"BTCUSDT"_s}},
                                                                 u"1h"_s, &longShortRatioOf, now, now - 60LL * 86'400'000));
        QCOMPARE(m_server.requests.size(), 2);
        const QUrlQuery firstQuery = queryOf(m_server.requests.at(0));
        QCOMPARE(firstQuery.query(), u"symbol=BTCUSDT&period=1h&limit=500&startTime=%1&endTime=%2"_s.arg(firstStart).arg(now));
        const QUrlQuery secondQuery = queryOf(m_server.requests.at(1));
        // The caller asked for 60 days, but the older page starts at the cut-off, no further back
        // than kRatioHistoryReachMs.
        QCOMPARE(secondQuery.queryItemValue(u"startTime"_s), QString::number(cutoff));
        // Ends one millisecond before the first page starts, so the two windows share no point.
        QCOMPARE(secondQuery.queryItemValue(u"endTime"_s), QString::number(firstStart - 1));
        QVERIFY(history);
        QCOMPARE(history->size(), 3);
        QCOMPARE(history->first().time, firstStart);
    }

    // Pages are merged by time, later pages replacing equal times, and come out ascending.
    void ratioHistoryMergesPages()
    {
        FakeClock clock;
        const qint64 now = Clock::nowEpochMs();
        const qint64 firstStart = now - 499LL * 3'600'000;
        m_server.route("/futures/data/basis", [=](const TlsFixtureServer::Request &request) {
            const bool first = queryOf(request).queryItemValue(u"endTime"_s) == QString::number(now);
            // The second page overlaps the first one's oldest point.
            return TlsFixtureServer::Reply{.body = first ? ratioPoints(firstStart, 2, 3'600'000, 1.0)
                                                         : ratioPoints(firstStart - 3'600'000, 2, 3'600'000, 2.0)};
        });
        // The answers carry longShortRatio even under this path, so the extractor of the ratios
        // serves; the wrapper shows that a lambda is accepted as well as a function.
        const RatioExtractor basis = [](const QJsonObject &element) { return longShortRatioOf(element); };
        const auto history = runTask(m_client->fetchRatioHistory(u"basis"_s, {{u"pair"_s, u"BTCUSDT"_s}}, u"1h"_s, basis, now,
                                                                 now - 60LL * 86'400'000));
        QCOMPARE(m_server.requests.size(), 2);
        QVERIFY(history);
        // Four points arrive, two of them for firstStart. In steps of an hour from there, -1 has
        // 2.0, 0 has 1.0 and then 2.0 from the later page, and +1 has 1.0, which leaves three.
        QCOMPARE(history->size(), 3);
        QCOMPARE(history->at(0).time, firstStart - 3'600'000);
        QCOMPARE(history->at(1).value, 2.0);
        QCOMPARE(history->at(2).value, 1.0);
    }

    void ratioHistoryFirstPageFails()
    {
        FakeClock clock;
        const qint64 now = Clock::nowEpochMs();
        m_server.reply("/futures/data/globalLongShortAccountRatio", {.status = 500});
        const auto history = runTask(m_client->fetchRatioHistory(u"globalLongShortAccountRatio"_s, {}, u"1h"_s,
                                                                 &longShortRatioOf, now, now - 60LL * 86'400'000));
        QVERIFY(!history);
        // With no newest page there is nothing to extend, so the walk back stops after one
        // request. This differs from a failing older page, which keeps what was already loaded.
        QCOMPARE(m_server.requests.size(), 1);
    }

    void ratioHistorySinglePage_data()
    {
        QTest::addColumn<qint64>("endAgoMs");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("query");
        // A window that ends this far back is asked for without startTime and endTime.
        QTest::newRow("a window 40 days back, one request without times")
            << qint64(40LL * 86'400'000) << u"1h"_s << u"symbol=BTCUSDT&period=1h&limit=500"_s;
        QTest::newRow("an unknown period, one page with times")
            << qint64(0) << u"1w"_s << u"symbol=BTCUSDT&period=1w&limit=500&startTime=%1&endTime=%2"_s;
        // A day holds 86,400,000 / 300,000 = 288 steps of five minutes, below the 499 of a page.
        QTest::newRow("five minutes over a day fits one page")
            << qint64(0) << u"5m"_s << u"symbol=BTCUSDT&period=5m&limit=500&startTime=%1&endTime=%2"_s;
    }

    void ratioHistorySinglePage()
    {
        QFETCH(qint64, endAgoMs);
        QFETCH(QString, period);
        QFETCH(QString, query);
        FakeClock clock;
        const qint64 endMs = Clock::nowEpochMs() - endAgoMs;
        const qint64 startMs = endMs - 86'400'000;
        const auto history = runTask(m_client->fetchRatioHistory(u"globalLongShortAccountRatio"_s, {{u"symbol"_s, u"BTCUSDT"_s}},
                                                                 period, &longShortRatioOf, endMs, startMs));
        QVERIFY(history);
        QCOMPARE(m_server.requests.size(), 1);
        // The times depend on the clock in the test body, so the table holds placeholders. The
        // start is filled in first, as %1, then the end; the row without times is used as it
        // stands.
        const QString expected = query.contains(u"%1"_s) ? query.arg(startMs).arg(endMs) : query;
        QCOMPARE(queryOf(m_server.requests.first()).query(), expected);
    }

    void longShortRatioSet()
    {
        // Each kind gets its own value, with 1.5 from init for the global one, so mixed-up kinds
        // would show. The 3.5 below is a JSON number where the others are text, and both forms
        // must be read.
        m_server.reply("/futures/data/topLongShortAccountRatio", {.body = R"([{"timestamp":1000,"longShortRatio":"2.5"}])"});
        m_server.reply("/futures/data/topLongShortPositionRatio", {.body = R"([{"timestamp":1000,"longShortRatio":3.5}])"});
        FakeClock clock;
        const qint64 now = Clock::nowEpochMs();
        const auto set = runTask(m_client->fetchLongShortRatios(u"btc"_s, u"1h"_s, now, now - 86'400'000));
        QVERIFY(set);
        QCOMPARE(set->globalAccounts.first().value, 1.5);
        QCOMPARE(set->topAccounts.first().value, 2.5);
        QCOMPARE(set->topPositions.first().value, 3.5);
        QCOMPARE(m_server.requests.size(), 3);

        // One kind failing spoils the set.
        m_server.reply("/futures/data/topLongShortPositionRatio", {.status = 400});
        QVERIFY(!runTask(m_client->fetchLongShortRatios(u"btc"_s, u"1h"_s, now, now - 86'400'000)));
    }

    // A client removed while its requests wait ends them: nothing resumes into the gone client.
    void removedWhileWaiting()
    {
        m_server.reply("/fapi/v1/klines", {.body = kKlinesBody, .delayMs = 500});
        // Stays unset until the coroutine goes on, which keeps "still waiting" apart from "ended
        // without klines".
        std::optional<bool> result;
        // Named, so the coroutine's captures outlive the call.
        const auto body = [&]() -> QCoro::Task<> {
            auto task = m_client->fetchFuturesKlines(u"btc"_s, u"1h"_s, 300);
            const auto klinesResult = co_await std::move(task);
            result = klinesResult.has_value();
        };
        QCoro::Task<> waiting = body();
        // Waits until the server has the request, so the client is removed with the request under
        // way and not before it was sent. The reply is held back for 500 ms to leave time for
        // that.
        QTRY_COMPARE(m_server.requests.size(), 1);
        m_client.reset();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, false);
    }

private:
    // Both markets point at the same server, since their paths already differ. The cooldown is
    // passed by address and stays owned by the fixture, so it has to outlive every client built
    // from these options.
    ExchangeMarketClient::Options options()
    {
        // Well above a loaded machine's TLS handshakes, well under the 2 s held answer.
        return {.futuresBase = m_server.baseUrl(),
                .spotBase = m_server.baseUrl(),
                .candleTimeout = 1000ms,
                .timeout = 1000ms,
                .cooldown = &m_cooldown};
    }

    // Members are destroyed in reverse order, so the client goes before the cooldown it points to
    // and the server it talks to.
    TlsFixtureServer m_server;
    ExchangeCooldown m_cooldown;
    std::unique_ptr<ExchangeMarketClient> m_client;
};

// Needs no GUI application, only the event loop that the network and the coroutines run on.
QTEST_GUILESS_MAIN(ExchangeMarketClientTest)
#include "test_exchange_market_client.moc"
