/*
 * Drives one order-flow feed through its life on a fake clock, a fake stream connection and a fake
 * trade history, so no network is needed and minutes pass at once. Starting the feed makes a
 * connection, opening that connection sets off the back-fill, and the back-fill asks the history
 * for trades. The tests then read the feed's trades, per-minute buckets, gaps and retry state. The
 * seeded history numbers its trades from 0, so expected ids can be worked out from times. The
 * merging of back-filled and kept trades is tested separately from a data table.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_merge.h"
#include "chart/market/agg_trade_stream.h"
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
using Gap = std::pair<qint64, qint64>;

// One feed over a fake stream and history; the market trades once a second.
struct FeedRig
{
    // Members are built in this order and destroyed in reverse. The feed is made from the
    // connector, the history and the limiter's address, so it has to stay last: built after them
    // and gone before them.
    FakeClock clock;
    FakeConnections connections;
    FakeTradeHistory history;
    ExchangeRequestLimiter limiter{&Clock::now};
    AggTradeFeed feed{u"BTC/USDT"_s,
                      new AggTradeStream(AggTradeStream::Seams{.connect = connections.connector(),
                                                               .historyGet = history.get(),
                                                               .limiter = &limiter,
                                                               .random = [] { return 0.5; }}),
                      &Clock::now, [] { return 0.5; }};

    qint64 now() const { return clock.now().toMSecsSinceEpoch(); }
    FakeChannel *channel() const { return connections.opened.constLast(); }
    // Moves the clock and lets the market trade meanwhile.
    void pass(qint64 ms)
    {
        // Read before the clock moves, so that the new trades fill exactly the time passed. The
        // end is left out: five minutes from id 1200 give 300 trades, 1200 to 1499, and the next
        // call goes on from there without a repeat.
        const qint64 from = now();
        clock.advanceMs(ms);
        history.trade(from, now(), 1000);
    }
    // Starts the feed and opens its connection, which lets the back-fill run.
    void startOpen()
    {
        // start() comes first because it makes the connection that channel() then returns.
        feed.start();
        channel()->open();
    }
    QList<qint64> keptIds() const
    {
        QList<qint64> ids;
        for (const AggTrade &trade : feed.trades())
            ids.append(trade.id.value_or(-1));
        return ids;
    }
    // Adds up the counts of every size class in every minute, which shows a trade that was counted
    // twice or left out.
    qint64 bucketCount() const
    {
        qint64 count = 0;
        for (const auto &[minute, classes] : feed.buckets().minutes)
            for (const auto &[sizeClass, bucket] : classes)
                count += bucket.count;
        return count;
    }
};

QList<qint64> consecutive(qint64 first, qint64 last)
{
    QList<qint64> ids;
    for (qint64 id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

AggTrade at(std::optional<qint64> id, qint64 time, double price = 1)
{
    return AggTrade{.id = id, .time = time, .price = price, .quantity = 1};
}
} // namespace

// The order-flow feed of one symbol: back-fill, coverage and gaps, live trades, pruning.
class AggTradeFeedTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartBackfillsTheLastFifteenMinutes()
    {
        FeedRig rig;
        rig.history.trade(rig.now() - 20 * kMinute, rig.now(), 1000);
        QSignalSpy changes(&rig.feed, &AggTradeFeed::changed);
        rig.feed.start();
        QVERIFY(rig.feed.isRunning());
        QVERIFY(rig.feed.waitingForStream());
        QVERIFY(rig.feed.trades().empty());
        rig.channel()->open();
        // Twenty minutes at one trade a second are ids 0 to 1199. Id 300 lies exactly 15 minutes
        // back and is kept, so the window includes its start: 1199 - 300 + 1 = 900 trades.
        QCOMPARE(rig.keptIds(), consecutive(300, 1199));
        QCOMPARE(rig.bucketCount(), 900);
        QCOMPARE(rig.feed.buckets().coverageStart, std::optional<qint64>(rig.now() - 15 * kMinute));
        QVERIFY(rig.feed.buckets().gaps.isEmpty());
        QVERIFY(!rig.feed.backfillFailed());
        QVERIFY(changes.size() >= 2); // the back-fill starting and ending
    }

    void streamedDuplicateCountsOnce()
    {
        FeedRig rig;
        rig.history.trade(rig.now() - kMinute, rig.now(), 1000);
        rig.startOpen();
        // The back-fill has brought ids 0 to 59. Of the three messages below, one is new, one its
        // repeat and one already known, so the count may grow by one.
        const qint64 before = rig.bucketCount();
        const AggTrade live = at(60, rig.now(), 50'000);
        rig.channel()->send(streamMessage(live));
        rig.channel()->send(streamMessage(live));
        rig.channel()->send(streamMessage(at(59, rig.now()))); // already back-filled
        QTRY_COMPARE(rig.bucketCount(), before + 1);
        QCOMPARE(rig.keptIds().constLast(), 60);
        QCOMPARE(rig.keptIds().count(60), 1);
    }

    // A five-minute pause with the last trade five minutes old: the back-fill goes on from its id
    // and the pause leaves no gap.
    void shortPauseIsFilledFromTheLastTrade()
    {
        FeedRig rig;
        rig.history.trade(rig.now() - 20 * kMinute, rig.now(), 1000);
        rig.startOpen();
        rig.feed.pause();
        QVERIFY(!rig.feed.isRunning());
        QVERIFY(rig.channel()->closed);
        rig.pass(5 * kMinute);
        // Forgets the first back-fill's requests, so the list holds those made after the pause:
        // the newest trade, then the page from 1200, one past the last kept id 1199.
        rig.history.asked.clear();
        rig.startOpen();
        QCOMPARE(rig.history.asked.size(), 2);
        QCOMPARE(QUrlQuery(rig.history.asked[1]).queryItemValue(u"fromId"_s), u"1200"_s);
        QVERIFY2(rig.feed.buckets().gaps.isEmpty(), "the pause was filled");
        // Trades older than 15 minutes are still there, since nothing has called prune(): 900 from
        // the first back-fill and 300 from the pause make 1200.
        QCOMPARE(rig.keptIds(), consecutive(300, 1499));
        QCOMPARE(rig.bucketCount(), 1200);
    }

    // Forty minutes away: only the last fifteen can be back-filled; the gap ends where they start.
    void longPauseShrinksTheGap()
    {
        FeedRig rig;
        rig.history.trade(rig.now() - 20 * kMinute, rig.now(), 1000);
        rig.startOpen();
        const qint64 pausedAt = rig.now();
        rig.feed.pause();
        rig.pass(40 * kMinute);
        rig.startOpen();
        QCOMPARE(rig.feed.buckets().gaps, (QList<Gap>{{pausedAt, rig.now() - 15 * kMinute}}));
        QVERIFY(rig.feed.prune(rig.now())); // the trades from before the pause
        QCOMPARE(rig.feed.trades().front().time, rig.now() - 15 * kMinute);
        // Pruning drops the old trades but their buckets live longer, so coverage still begins 15
        // minutes before the pause.
        QCOMPARE(rig.feed.buckets().coverageStart, std::optional<qint64>(pausedAt - 15 * kMinute));
    }

    void refusedFirstRequestRetriesLater()
    {
        FeedRig rig;
        rig.history.trade(rig.now() - 20 * kMinute, rig.now(), 1000);
        // The block is shorter than the first retry delay of 15 seconds, so it has run out when
        // the retry is made. By then 15 more trades exist and the window has moved with them,
        // which keeps the count at 900.
        rig.limiter.blockFor(10s);
        rig.startOpen();
        QVERIFY(rig.feed.backfillFailed());
        QVERIFY(rig.feed.backfillRetryPending());
        QCOMPARE(rig.feed.backfillRetryDelay(), 15000ms);
        rig.pass(15'000);
        rig.feed.onBackfillRetryDue();
        QVERIFY(!rig.feed.backfillFailed());
        QCOMPARE(rig.feed.trades().size(), std::size_t(900));
    }

    void retryDelaysGrowWhileFailing()
    {
        FeedRig rig;
        rig.history.override = [](const QUrl &) { return std::optional<HttpResponse>(HttpResponse{.status = 500}); };
        rig.startOpen();
        QList<qint64> delays;
        for (int attempt = 0; attempt < 5; ++attempt) {
            delays.append(rig.feed.backfillRetryDelay().count());
            // Longer than the longest delay. The delay doubles from 15 seconds after each failure
            // and stops growing at 120 seconds.
            rig.pass(200'000);
            rig.feed.onBackfillRetryDue();
        }
        QCOMPARE(delays, (QList<qint64>{15000, 30000, 60000, 120000, 120000}));
        rig.feed.pause();
        QVERIFY(!rig.feed.backfillRetryPending());
    }

    void streamThatNeverOpensFailsTheBackfill()
    {
        FeedRig rig;
        rig.feed.start();
        QVERIFY(rig.feed.waitingForStream());
        // Called by hand instead of letting the wait run out. The back-fill fails without a single
        // history request, because it waits for the stream first.
        rig.feed.onStreamWaitExpired();
        QVERIFY(rig.feed.backfillFailed());
        QVERIFY(rig.feed.backfillRetryPending());
        QVERIFY(rig.history.asked.isEmpty());
    }

    // A back-fill still waiting when the feed pauses changes nothing when its answer comes.
    void overtakenBackfillIsDropped()
    {
        FeedRig rig;
        HistoryGate gate;
        rig.history.gate = &gate;
        rig.history.trade(rig.now() - 20 * kMinute, rig.now(), 1000);
        rig.startOpen();
        rig.feed.pause();
        for (int answer = 0; answer < 2; ++answer) {
            // Each signal releases a held answer, and qWait(0) lets the walk go on to its next
            // request. Two are needed: the newest trade, then one page of up to 1000, which covers
            // the window's 900.
            Q_EMIT gate.opened();
            QTest::qWait(0);
        }
        QCOMPARE(rig.history.asked.size(), 2); // the walk went to its end
        QVERIFY(rig.feed.trades().empty());
        QVERIFY(!rig.feed.backfillFailed());
    }

    void streamErrorsAreTold()
    {
        FeedRig rig;
        rig.startOpen();
        QSignalSpy changes(&rig.feed, &AggTradeFeed::changed);
        rig.channel()->fail();
        QVERIFY(rig.feed.streamError());
        QCOMPARE(changes.size(), 1);
        rig.channel()->send(streamMessage(at(1, rig.now())));
        QTRY_VERIFY(!rig.feed.streamError());
    }

    void pruneKeepsTheWindows()
    {
        FeedRig rig;
        rig.startOpen();
        const qint64 now = rig.now();
        // One trade on each side of both limits: the 25-hour one loses its bucket while the
        // 23-hour one keeps it, and of the trades themselves the one 14 minutes old stays.
        for (const qint64 ago : {25 * 60 * kMinute, 23 * 60 * kMinute, 16 * kMinute, 14 * kMinute})
            rig.feed.ingest(at(now - ago, now - ago));
        QCOMPARE(rig.feed.buckets().minutes.size(), std::size_t(4));
        const qint64 version = rig.feed.buckets().version;
        QVERIFY(rig.feed.prune(now));
        QCOMPARE(rig.feed.buckets().minutes.size(), std::size_t(3));
        QCOMPARE(rig.feed.buckets().version, version + 1);
        QCOMPARE(rig.feed.trades().size(), std::size_t(1));
        QVERIFY(!rig.feed.prune(now));
    }

    void merge_data()
    {
        QTest::addColumn<QList<AggTrade>>("backfilled");
        QTest::addColumn<QList<AggTrade>>("kept");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QList<qint64>>("ids");    // -1: none
        QTest::addColumn<QList<double>>("prices"); // of the same trades
        // Id 2 is in both lists, at prices 5 and 7; the result holds it once, at the kept price 7.
        QTest::newRow("kept one wins for the same id")
            << QList<AggTrade>{at(1, 10, 5), at(2, 20, 5)} << QList<AggTrade>{at(2, 20, 7), at(3, 30, 7)} << 10
            << QList<qint64>{1, 2, 3} << QList<double>{5, 7, 7};
        QTest::newRow("trades without an id all stay, first at a tie")
            << QList<AggTrade>{at(std::nullopt, 20)} << QList<AggTrade>{at(std::nullopt, 20), at(4, 20)} << 10
            << QList<qint64>{-1, -1, 4} << QList<double>{1, 1, 1};
        QTest::newRow("sorted by time, then id")
            << QList<AggTrade>{at(9, 30), at(8, 30), at(7, 10)} << QList<AggTrade>{} << 10 << QList<qint64>{7, 8, 9}
            << QList<double>{1, 1, 1};
        QTest::newRow("the newest within the cap")
            << QList<AggTrade>{at(1, 10), at(2, 20), at(3, 30)} << QList<AggTrade>{at(4, 40)} << 2
            << QList<qint64>{3, 4} << QList<double>{1, 1};
    }

    void merge()
    {
        QFETCH(QList<AggTrade>, backfilled);
        QFETCH(QList<AggTrade>, kept);
        QFETCH(int, cap);
        const QList<AggTrade> merged = mergeAggTrades(backfilled, AggTradeWindow(kept), std::size_t(cap));
        QList<qint64> ids;
        QList<double> prices;
        for (const AggTrade &trade : merged) {
            ids.append(trade.id.value_or(-1));
            prices.append(trade.price);
        }
        QTEST(ids, "ids");
        QTEST(prices, "prices");
    }
};

QTEST_GUILESS_MAIN(AggTradeFeedTest)
#include "test_agg_trade_feed.moc"
