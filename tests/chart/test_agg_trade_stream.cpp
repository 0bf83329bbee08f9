/*
 * Exercises the aggregate-trade stream on its two sides. On the live side, start() opens a
 * connection, its messages come out as batches of trades, and silence or an end leads to a delayed
 * reconnect. On the history side, fetchAggTrades() makes one request that the shared limiter may
 * refuse, and backfillAggTrades() walks pages back from the newest trade. StreamRig puts fakes
 * under both, and the tests call the timeout handlers themselves instead of waiting.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "await.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/agg_trade_urls.h"
#include "chart/market/exchange_request_limiter.h"
#include "fake_clock.h"
#include "fake_stream_channel.h"
#include "fake_trade_history.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
constexpr qint64 kMinute = 60'000;

struct StreamRig
{
    FakeClock clock;
    FakeConnections connections;
    FakeTradeHistory history;
    ExchangeRequestLimiter limiter{&Clock::now};
    AggTradeStream stream{AggTradeStream::Seams{.connect = connections.connector(),
                                                .historyGet = history.get(),
                                                .limiter = &limiter,
                                                .random = [] { return 0.5; }}};

    qint64 now() const { return clock.now().toMSecsSinceEpoch(); }
};

HttpResponse answer(int status, QByteArray body, QList<std::pair<QByteArray, QByteArray>> headers = {})
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

// Every trade of the stream's batches, in order.
struct StreamedTrades
{
    // The connection captures this, so the collector must stay in place, neither copied nor moved,
    // while the stream can still emit. Batches are flattened, since how the trades were grouped
    // does not matter to the tests.
    explicit StreamedTrades(AggTradeStream &stream)
    {
        QObject::connect(&stream, &AggTradeStream::tradesReceived, &stream,
                         [this](const AggTradeBatch &batch) { trades.append(batch.trades); });
    }
    QList<AggTrade> trades;
};

QList<qint64> idsOf(const QList<AggTrade> &trades)
{
    QList<qint64> ids;
    for (const AggTrade &trade : trades)
        ids.append(trade.id.value_or(-1));
    return ids;
}
} // namespace
// Lets an HttpResponse be a column of the fetchAnswers table. The macro specialises a Qt template
// and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(HttpResponse)

// The aggregate-trade stream: its connection's watch and restarts, and the REST history walk.
class AggTradeStreamTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stream"); // empty: refused
        QTest::newRow("pair text") << u" BTC/USDT "_s << u"btcusdt"_s << u"/market/ws/btcusdt@aggTrade"_s;
        QTest::newRow("bare coin") << u"eth"_s << u"ethusdt"_s << u"/market/ws/ethusdt@aggTrade"_s;
        // futuresSymbol() still gives a key here; it is the address functions that refuse it, so a
        // character with a meaning in URLs does not reach one. The path row works the same way:
        // the slash goes, the dots stay and are refused.
        QTest::newRow("ampersand") << u"btc&x"_s << u"btc&xusdt"_s << QString();
        QTest::newRow("path") << u"../"_s << u"..usdt"_s << QString();
    }

    void addresses()
    {
        QFETCH(QString, coin);
        QFETCH(QString, stream);
        QTEST(futuresSymbol(coin), "key");
        const QUrl url = aggTradeStreamUrl(coin);
        QCOMPARE(url.isEmpty(), stream.isEmpty());
        if (!stream.isEmpty())
            QVERIFY2(url.toString().endsWith(stream), qPrintable(url.toString()));
        QCOMPARE(aggTradesUrl(coin, 5).isEmpty(), stream.isEmpty());
    }

    void historyAddress()
    {
        // Without an id the query asks for a single trade, the newest; with one it asks for up to
        // 1000 from that id on. The symbol is upper case here, unlike in the stream's path.
        const QUrlQuery newest(aggTradesUrl(u"btc/usdt"_s, std::nullopt));
        QCOMPARE(newest.query(), u"symbol=BTCUSDT&limit=1"_s);
        const QUrl page = aggTradesUrl(u"btc"_s, 4200);
        QVERIFY(page.path().endsWith(u"/fapi/v1/aggTrades"_s));
        QCOMPARE(QUrlQuery(page).query(), u"symbol=BTCUSDT&limit=1000&fromId=4200"_s);
    }

    void publishesStreamTradesOnly()
    {
        StreamRig rig;
        StreamedTrades streamed(rig.stream);
        rig.stream.start(u"BTC"_s);
        QCOMPARE(rig.stream.readiness(), AggTradeStream::Readiness::Pending);
        FakeChannel *channel = rig.connections.opened.at(0);
        channel->open();
        QCOMPARE(rig.stream.readiness(), AggTradeStream::Readiness::Ready);
        channel->send(R"({"stream":"btcusdt@aggTrade","data":{"e":"aggTrade","a":5,"p":"1.5","q":"2","T":1000,"m":true}})"_ba);
        channel->send(R"({"a":6,"p":"1.5","q":"2","T":1000})"_ba); // a REST element, not a stream event
        channel->send("[1,2"_ba);
        // The good trade has to come last: once 7 has arrived, the REST element 6 and the broken
        // text before it had their chance and were passed over without stopping the stream.
        channel->send(R"({"stream":"btcusdt@aggTrade","data":{"e":"aggTrade","a":7,"p":"1.5","q":"2","T":1001}})"_ba);
        QTRY_COMPARE(streamed.trades.size(), 2);
        QCOMPARE(idsOf(streamed.trades), (QList<qint64>{5, 7}));
        const AggTrade trade = streamed.trades[0];
        QCOMPARE(trade.id, std::optional<qint64>(5));
        // m says that the buyer was the maker, so the taker sold.
        QVERIFY(!trade.isTakerBuy);
    }

    // Ninety seconds without any message means a stuck connection.
    void silenceReconnects()
    {
        StreamRig rig;
        rig.stream.start(u"BTC"_s);
        FakeChannel *first = rig.connections.opened.at(0);
        first->open();
        QVERIFY(rig.stream.idleWatchArmed());
        // Called by hand in place of ninety seconds of silence. The stuck connection is closed at
        // once, but the new one waits for the reconnect delay.
        rig.stream.onIdleTimeout();
        QVERIFY(first->closed);
        QVERIFY(rig.stream.reconnectPending());
        QCOMPARE(rig.stream.reconnectDelay(), 2000ms);
        rig.stream.onReconnectDue();
        QCOMPARE(rig.connections.opened.size(), 2);
        QCOMPARE(rig.connections.opened[1]->url, first->url);
    }

    void endedConnectionBacksOffAndFailsReadiness()
    {
        StreamRig rig;
        rig.stream.start(u"BTC"_s);
        rig.connections.opened.at(0)->end(); // never opened
        QCOMPARE(rig.stream.readiness(), AggTradeStream::Readiness::Failed);
        QCOMPARE(rig.stream.reconnectDelay(), 2000ms);
        rig.stream.onReconnectDue();
        // The second connection in a row to end without opening doubles the delay from 2 to 4
        // seconds. With no connection left there is nothing to watch for silence.
        rig.connections.opened.at(1)->end();
        QCOMPARE(rig.stream.reconnectDelay(), 4000ms);
        QVERIFY(!rig.stream.idleWatchArmed());
    }

    void newSymbolSilencesTheOldConnection()
    {
        StreamRig rig;
        StreamedTrades streamed(rig.stream);
        rig.stream.start(u"BTC"_s);
        FakeChannel *old = rig.connections.opened.at(0);
        old->open();
        // Leaves a reconnect to BTC pending, which start() with the new symbol must cancel;
        // otherwise it could bring the old symbol's trades back.
        old->end();
        rig.stream.start(u"SOL"_s);
        QVERIFY(!rig.stream.reconnectPending());
        const AggTrade trade{.id = 1, .time = 1000, .price = 2, .quantity = 3};
        // Sent before trade 2, so a first entry with id 2 shows that the message from the old
        // connection was dropped.
        old->sendLate(streamMessage(trade));
        rig.connections.opened.at(1)->send(streamMessage(AggTrade{.id = 2, .time = 1000, .price = 2, .quantity = 3}));
        QTRY_COMPARE(streamed.trades.size(), 1);
        QCOMPARE(streamed.trades[0].id, std::optional<qint64>(2));
    }

    void refusedSymbolOpensNothing()
    {
        StreamRig rig;
        QSignalSpy errors(&rig.stream, &AggTradeStream::streamError);
        rig.stream.start(u"btc&x"_s);
        QCOMPARE(rig.connections.opened.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(rig.stream.readiness(), AggTradeStream::Readiness::Failed);
        QVERIFY(!runTask(rig.stream.fetchAggTrades(u"btc&x"_s, std::nullopt)));
        QVERIFY(rig.history.asked.isEmpty());
    }

    void fetchAnswers_data()
    {
        QTest::addColumn<HttpResponse>("reply");
        QTest::addColumn<bool>("given");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("blockedSeconds"); // -1: not blocked
        // Ids 9 and 3 come out as 3, 9. Trade 4 has a price of 0 and is dropped by itself; the
        // rest of the answer stays valid.
        QTest::newRow("sorted by id, invalid dropped")
            << answer(200, R"([{"a":9,"p":"1","q":"1","T":5},{"a":3,"p":"1","q":"1","T":4},{"a":4,"p":"0","q":"1","T":4}])")
            << true << QList<qint64>{3, 9} << qint64(-1);
        QTest::newRow("not an array") << answer(200, R"({"a":1})") << false << QList<qint64>{} << qint64(-1);
        QTest::newRow("not JSON") << answer(200, "[{") << false << QList<qint64>{} << qint64(-1);
        QTest::newRow("429 blocks 60 s") << answer(429, "{}") << false << QList<qint64>{} << qint64(60);
        QTest::newRow("418 blocks 300 s") << answer(418, "{}") << false << QList<qint64>{} << qint64(300);
        // The header's 17 seconds take the place of the 60 that a 429 without it gives.
        QTest::newRow("retry-after 17") << answer(429, "{}", {{"retry-after", "17"}}) << false << QList<qint64>{}
                                        << qint64(17);
        QTest::newRow("server error") << answer(503, "[]") << false << QList<qint64>{} << qint64(-1);
    }

    void fetchAnswers()
    {
        QFETCH(HttpResponse, reply);
        QFETCH(bool, given);
        QFETCH(qint64, blockedSeconds);
        StreamRig rig;
        rig.history.override = [reply](const QUrl &) { return reply; };
        const std::optional<QList<AggTrade>> trades = runTask(rig.stream.fetchAggTrades(u"BTC"_s, 0));
        QCOMPARE(trades.has_value(), given);
        if (trades)
            QTEST(idsOf(*trades), "ids");
        if (blockedSeconds < 0) {
            QVERIFY(!rig.limiter.blockedUntilMs());
        } else {
            QCOMPARE(rig.limiter.blockedUntilMs(), std::optional<qint64>(rig.now() + blockedSeconds * 1000));
            // The clock has not moved, so the limiter refuses before a request goes out and the
            // count of asked addresses stays at 1.
            QVERIFY(!runTask(rig.stream.fetchAggTrades(u"BTC"_s, 0)));
            QCOMPARE(rig.history.asked.size(), 1); // every feed waits now
        }
    }

    void usedWeightRecorded()
    {
        StreamRig rig;
        rig.history.override = [](const QUrl &) { return answer(200, "[]", {{"x-mbx-used-weight-1m", "1900"}}); };
        // An empty list still counts as an answer. The high used weight that came with it is what
        // makes the limiter refuse the next call within the same minute.
        QVERIFY(runTask(rig.stream.fetchAggTrades(u"BTC"_s, 0)));
        QCOMPARE(rig.limiter.lastUsedWeight(), std::optional<int>(1900));
        QVERIFY(!runTask(rig.stream.fetchAggTrades(u"BTC"_s, 0))); // one a minute now
    }

    // Twenty minutes of trades every half second: the walk reaches the window's start in two pages.
    void backfillWalksBackToTheWindow()
    {
        StreamRig rig;
        const qint64 now = rig.now();
        rig.history.trade(now - 20 * kMinute, now, 500);
        const auto result = runTask(rig.stream.backfillAggTrades(u"BTC"_s, std::nullopt, now, now - 15 * kMinute));
        QVERIFY(result);
        // The history has ids 0 to 2399. The pages start at 1399 and 399, and since the window
        // begins at id 600 the walk ends there; ids 399 to 599 are cut off, which leaves 1800.
        QCOMPARE(result->size(), 15 * 120);
        QCOMPARE(result->constFirst().time, now - 15 * kMinute);
        QCOMPARE(result->constLast().id, std::optional<qint64>(2399));
        QVERIFY(!rig.stream.backfillCoveredFrom());
        QCOMPARE(rig.history.asked.size(), 3); // the newest, then 1399.., then 399..
        QCOMPARE(QUrlQuery(rig.history.asked[1]).queryItemValue(u"fromId"_s), u"1399"_s);
    }

    void backfillAfterAKnownTrade()
    {
        StreamRig rig;
        const qint64 now = rig.now();
        rig.history.trade(now - 20 * kMinute, now, 500);
        // The window alone would allow ids from 600 on, but the known trade is nearer: 2001 to
        // 2399 are 399 trades, which fit in one page after the request for the newest.
        const auto result = runTask(rig.stream.backfillAggTrades(u"BTC"_s, 2000, now, now - 15 * kMinute));
        QVERIFY(result);
        QCOMPARE(result->size(), 399);
        QCOMPARE(result->constFirst().id, std::optional<qint64>(2001));
        QCOMPARE(QUrlQuery(rig.history.asked[1]).queryItemValue(u"fromId"_s), u"2001"_s);
        QCOMPARE(rig.history.asked.size(), 2);
    }

    // The sixteenth request of the minute is refused halfway: what was found is kept and the
    // uncovered stretch is told.
    void backfillCutShortKeepsWhatItFound()
    {
        StreamRig rig;
        const qint64 now = rig.now();
        rig.history.trade(now - 20 * kMinute, now, 500);
        // Uses up thirteen of the 15 requests a minute. The newest trade takes the 14th and the
        // page from 1399 the 15th, so the page from 399 is refused.
        for (int call = 0; call < 13; ++call)
            QVERIFY(rig.limiter.tryAcquire());
        const auto result = runTask(rig.stream.backfillAggTrades(u"BTC"_s, std::nullopt, now, now - 15 * kMinute));
        QVERIFY(result);
        QCOMPARE(result->constFirst().id, std::optional<qint64>(1399));
        // Trade 1399 is 500.5 seconds old, so a little over 8 of the 15 minutes are covered, and
        // the caller can learn where that stretch begins.
        QCOMPARE(rig.stream.backfillCoveredFrom(), std::optional<qint64>(result->constFirst().time));
        QCOMPARE(rig.history.asked.size(), 2);
    }

    void backfillWithoutTheNewestTrade()
    {
        StreamRig rig;
        const qint64 now = rig.now();
        rig.history.override = [](const QUrl &) { return answer(500, ""); };
        // No value stands for a failed request, an empty list for a successful one that found
        // nothing, so a caller can tell whether a retry makes sense.
        QVERIFY(!runTask(rig.stream.backfillAggTrades(u"BTC"_s, std::nullopt, now, now - 1000)));
        rig.history.override = {};
        const auto empty = runTask(rig.stream.backfillAggTrades(u"BTC"_s, std::nullopt, now, now - 1000));
        QVERIFY(empty && empty->isEmpty()); // no trade at all yet
        // A window of no length gives an empty list, not a failure.
        const auto none = runTask(rig.stream.backfillAggTrades(u"BTC"_s, std::nullopt, now, now));
        QVERIFY(none && none->isEmpty());
    }
};

QTEST_GUILESS_MAIN(AggTradeStreamTest)
#include "test_agg_trade_stream.moc"
