/*
 * Follows a trade from a socket message to the per-minute flow sums. A rig drives the message
 * source by hand: a fake channel sends, a fake clock moves time and onBatchDue is called directly,
 * so the tests need not wait in real time. The order is send, onBatchDue, then batchDone with the
 * current generation before the same connection yields another batch. The batch decoder and the
 * feed are checked by equivalence, with the same trades added one at a time as the yardstick.
 */
#include <QSignalSpy>
#include <QTest>

#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/stream_message_source.h"
#include "fake_clock.h"
#include "fake_stream_channel.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// Id and time are written as JSON numbers, price and quantity as quoted strings. Nothing is
// escaped, so price and quantity must hold no quotes or backslashes. With makerBuys true the taker
// is the seller.
QByteArray tradeMessage(qint64 id, qint64 time, const char *price = "10", const char *quantity = "2",
                        bool makerBuys = false)
{
    return R"({"e":"aggTrade","a":)" + QByteArray::number(id) + R"(,"p":")" + price + R"(","q":")" + quantity
           + R"(","T":)" + QByteArray::number(time) + R"(,"m":)" + (makerBuys ? "true" : "false") + "}";
}

// A started source with its first connection open and its batches recorded. The limit of three
// messages a second keeps the overflow cases small, and the constant random makes whatever the
// source draws from it repeatable. Members are built in order, so connections must stay above
// source, which asks it for a connector.
struct SourceRig
{
    FakeClock clock;
    FakeConnections connections;
    StreamMessageSource source{connections.connector(),
                               StreamMessageSource::Options{.maxMessagesPerSecond = 3, .random = [] { return 0.5; }}};
    QList<QList<QByteArray>> batches;

    SourceRig()
    {
        // The generation is left out of the record; tests that finish a batch read it from the
        // source instead.
        QObject::connect(&source, &StreamMessageSource::batchReady, &source,
                         [this](const QList<QByteArray> &messages, quint64) { batches.append(messages); });
        source.start(QUrl(u"wss://127.0.0.1/market/ws/btcusdt@aggTrade"_s));
        // start() has to ask for its channel before it returns, or there would be no first element
        // to open here.
        connections.opened.at(0)->open();
    }
    // The newest connection, not the first: after a second start() the tests must send through the
    // channel that replaced the earlier one.
    FakeChannel *channel() const { return connections.opened.constLast(); }
};

// The sums of trades added one at a time, to compare a batch's against.
MinuteFlowBuckets oneByOne(const QList<AggTrade> &trades)
{
    MinuteFlowBuckets buckets;
    for (const AggTrade &trade : trades)
        addTradeToBuckets(buckets, trade);
    return buckets;
}

bool sameBuckets(const MinuteFlowBuckets &a, const MinuteFlowBuckets &b)
{
    // Equal sizes at both levels, plus every key of a found in b, mean the key sets match, so b
    // need not be walked as well. The version counts too: a batch has to move it as far as its
    // trades would singly.
    if (a.version != b.version || a.minutes.size() != b.minutes.size())
        return false;
    for (const auto &[minute, classes] : a.minutes) {
        const auto other = b.minutes.find(minute);
        if (other == b.minutes.end() || other->second.size() != classes.size())
            return false;
        for (const auto &[sizeClass, bucket] : classes) {
            const auto peer = other->second.find(sizeClass);
            // qFuzzyCompare works relative to its operands and is no use against zero, and a
            // bucket with only buys has a sell sum of 0. Adding 1 to both sides avoids that.
            if (peer == other->second.end() || peer->second.count != bucket.count
                || !qFuzzyCompare(1 + peer->second.buyNotional, 1 + bucket.buyNotional)
                || !qFuzzyCompare(1 + peer->second.sellNotional, 1 + bucket.sellNotional))
                return false;
        }
    }
    return true;
}
} // namespace

// Messages gathered into one batch a tenth of a second at most, one batch decoded at a time, and a rate beyond
// which they are counted and dropped; the decoded batch adds what its trades one by one would.
class StreamMessageSourceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gathersAWhileIntoOneBatch()
    {
        SourceRig rig;
        rig.channel()->send("a"_ba);
        rig.channel()->send("b"_ba);
        QVERIFY(rig.batches.isEmpty()); // nothing handled per message
        rig.source.onBatchDue();
        QCOMPARE(rig.batches, (QList<QList<QByteArray>>{{"a"_ba, "b"_ba}}));

        // The next batch waits until the owner is done with this one.
        rig.channel()->send("c"_ba);
        // The first batch is not reported done yet, so c stays waiting; the same call after
        // batchDone hands it out.
        rig.source.onBatchDue();
        QCOMPARE(rig.batches.size(), 1);
        rig.source.batchDone(rig.source.generation());
        rig.source.onBatchDue();
        QCOMPARE(rig.batches.constLast(), (QList<QByteArray>{"c"_ba}));
    }

    // A batch of an earlier connection finishing late does not let two batches run at once.
    void staleBatchDoneIsIgnored()
    {
        SourceRig rig;
        rig.channel()->send("a"_ba);
        rig.source.onBatchDue();
        // Taken before the restart, because start() moves the source to a new generation and the
        // late answer must carry the old one.
        const quint64 old = rig.source.generation();
        rig.source.start(QUrl(u"wss://127.0.0.1/market/ws/ethusdt@aggTrade"_s));
        rig.channel()->open();
        rig.channel()->send("b"_ba);
        rig.source.onBatchDue();
        QCOMPARE(rig.batches.size(), 2); // the new connection does not wait for the old batch
        rig.channel()->send("c"_ba);
        // Were the old generation accepted here, the source would take b for finished and hand out
        // c beside it.
        rig.source.batchDone(old);
        rig.source.onBatchDue();
        QCOMPARE(rig.batches.size(), 2); // still the new batch in hand
        rig.source.batchDone(rig.source.generation());
        rig.source.onBatchDue();
        QCOMPARE(rig.batches.constLast(), (QList<QByteArray>{"c"_ba}));
    }

    void dropsBeyondTheRateAndReportsOncePerSecond()
    {
        SourceRig rig;
        QSignalSpy reports(&rig.source, &StreamMessageSource::messagesDropped);
        for (const QByteArray &message : {"1"_ba, "2"_ba, "3"_ba, "4"_ba, "5"_ba})
            rig.channel()->send(message);
        // Five messages arrive at one clock time and the limit is three, so 4 and 5 are counted as
        // dropped at once, while the signal comes later.
        QCOMPARE(rig.source.droppedMessages(), 2u);
        rig.source.onBatchDue();
        QCOMPARE(rig.batches.constLast(), (QList<QByteArray>{"1"_ba, "2"_ba, "3"_ba}));
        // Handing out a batch within the same second does not report the drops. The signal waits
        // for a later second, so a flood gives one report and not one for each message.
        QCOMPARE(reports.size(), 0);

        rig.source.batchDone(rig.source.generation());
        rig.clock.advanceMs(1000);
        rig.channel()->send("6"_ba); // a new second: room again
        rig.source.onBatchDue();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0][0].toULongLong(), 2u);
        QCOMPARE(rig.batches.constLast(), (QList<QByteArray>{"6"_ba}));
        // Reporting does not reset the total.
        QCOMPARE(rig.source.droppedMessages(), 2u);
    }

    // While the owner is slow, what waits is bounded by the rate too.
    void waitingMessagesAreBounded()
    {
        SourceRig rig;
        rig.channel()->send("1"_ba);
        rig.source.onBatchDue(); // in the owner's hands, never done
        for (int second = 0; second < 3; ++second) {
            rig.clock.advanceMs(1000);
            for (int i = 0; i < 10; ++i)
                rig.channel()->send("x"_ba);
            rig.source.onBatchDue();
        }
        QCOMPARE(rig.batches.size(), 1);
        // Thirty messages arrive over three seconds while none can be handed out, so three wait
        // and 27 are dropped. A limit that merely started afresh each second would keep nine and
        // drop 21.
        QCOMPARE(rig.source.droppedMessages(), 30u - 3u);
    }

    void batchDecodes_data()
    {
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<QList<qint64>>("ids");
        // The first two times fall on either side of a minute boundary. The second trade is a sell
        // worth 50000 x 0.2 = 10000, against buys of 20 and 30, so the sums must part by side as
        // well as by minute.
        QTest::newRow("trades over two minutes, both sides")
            << QList<QByteArray>{tradeMessage(1, 59'000), tradeMessage(2, 60'000, "50000", "0.2", true),
                                 tradeMessage(3, 61'000, "10", "3")}
            << QList<qint64>{1, 2, 3};
        // Refused are text that is not JSON, an object without the "e" member and a price of zero.
        // The good message among them must survive.
        QTest::newRow("refused messages left out")
            << QList<QByteArray>{"not json"_ba, R"({"a":4,"p":"1","q":"1","T":5})"_ba, tradeMessage(5, 5, "0"),
                                 tradeMessage(6, 5)}
            << QList<qint64>{6};
        QTest::newRow("a repeated id once") << QList<QByteArray>{tradeMessage(7, 5), tradeMessage(7, 5)}
                                           << QList<qint64>{7};
        QTest::newRow("empty") << QList<QByteArray>{} << QList<qint64>{};
    }

    void batchTellsWhetherIdsRise_data()
    {
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<bool>("rise");
        QTest::newRow("rising") << QList<QByteArray>{tradeMessage(1, 5), tradeMessage(2, 5)} << true;
        QTest::newRow("falling") << QList<QByteArray>{tradeMessage(2, 5), tradeMessage(1, 5)} << false;
        // The second 1 is left out before the order is judged, so 1, 1, 2 counts as 1, 2.
        QTest::newRow("a repeat left out still rises")
            << QList<QByteArray>{tradeMessage(1, 5), tradeMessage(1, 5), tradeMessage(2, 5)} << true;
        // A trade without an id has no place in the order, so its batch may not claim to rise.
        QTest::newRow("a trade without id")
            << QList<QByteArray>{tradeMessage(1, 5), R"({"e":"aggTrade","p":"1","q":"1","T":5})"_ba} << false;
    }

    void batchTellsWhetherIdsRise()
    {
        QFETCH(QList<QByteArray>, messages);
        QFETCH(bool, rise);
        QCOMPARE(decodeAggTradeBatch(messages).idsRise, rise);
    }

    void batchDecodes()
    {
        QFETCH(QList<QByteArray>, messages);
        QFETCH(QList<qint64>, ids);
        const AggTradeBatch batch = decodeAggTradeBatch(messages);
        QList<qint64> got;
        for (const AggTrade &trade : batch.trades)
            got.append(trade.id.value_or(-1));
        QCOMPARE(got, ids);
        // This counts what came in, refused and repeated messages included: four for the row that
        // yields only id 6.
        QCOMPARE(batch.messages, messages.size());
        // Starting from empty buckets leaves only the batch's own contribution to compare.
        MinuteFlowBuckets summed;
        addFlowDelta(summed, batch.delta);
        QVERIFY(sameBuckets(summed, oneByOne(batch.trades)));
    }

    // Batches ingested whole keep what ingesting their trades one by one keeps, repeats included,
    // whether or not their ids lie above every kept one.
    void feedIngestsABatchAsOneByOne_data()
    {
        QTest::addColumn<QList<qint64>>("kept");
        QTest::addColumn<QList<QList<qint64>>>("batches");
        QTest::newRow("all new") << QList<qint64>{1, 2} << QList<QList<qint64>>{{3, 4, 5}};
        QTest::newRow("one already kept") << QList<qint64>{1, 2} << QList<QList<qint64>>{{2, 3}};
        QTest::newRow("into an empty feed") << QList<qint64>{} << QList<QList<qint64>>{{8}};
        // The batch rises in itself, yet its 3 lies below the kept 5: rising ids alone do not make
        // a batch newer than the feed.
        QTest::newRow("new ids below the newest kept") << QList<qint64>{1, 5} << QList<QList<qint64>>{{3, 6}};
        QTest::newRow("a rising batch, then a repeat of it")
            << QList<qint64>{1, 2} << QList<QList<qint64>>{{3, 4}, {4, 5}};
        QTest::newRow("a rising batch, then one of an earlier kept id")
            << QList<qint64>{1, 2} << QList<QList<qint64>>{{3, 4}, {1, 6}};
        QTest::newRow("ids out of order, then rising") << QList<qint64>{} << QList<QList<qint64>>{{5, 3}, {4, 6}};
    }

    void feedIngestsABatchAsOneByOne()
    {
        QFETCH(QList<qint64>, kept);
        QFETCH(QList<QList<qint64>>, batches);
        // The connect seam gives no channel, so what the test ingests is the feed's only input.
        auto quietFeed = [] {
            AggTradeStream::Seams seams;
            seams.connect = [](const QUrl &, StreamChannel::Handlers) { return std::unique_ptr<StreamChannel>(); };
            return std::make_unique<AggTradeFeed>(u"BTCUSDT"_s, new AggTradeStream(seams));
        };
        // Times 20'000 apart put three ids to a minute, and even ids are taker buys. Id 3, for
        // example, falls at 60'000 with price 300, worth 450 on the sell side.
        const auto trade = [](qint64 id) {
            return AggTrade{.id = id, .time = id * 20'000, .price = 100.0 * double(id), .quantity = 1.5,
                            .isTakerBuy = id % 2 == 0};
        };
        const auto idsOf = [](const AggTradeWindow &trades) {
            QList<qint64> ids;
            for (const AggTrade &t : trades)
                ids.append(t.id.value_or(-1));
            return ids;
        };
        auto whole = quietFeed();
        auto single = quietFeed();
        for (const qint64 id : kept) {
            whole->ingest(trade(id));
            single->ingest(trade(id));
        }
        for (const QList<qint64> &batch : batches) {
            QList<QByteArray> messages;
            for (const qint64 id : batch) {
                const AggTrade t = trade(id);
                // The message must decode to the very trade given to single. QByteArray::number
                // writes six significant digits, which is enough for the prices here, at most 800;
                // a longer price would be rounded and the sums would differ. The last argument is
                // the maker's side, hence the negation.
                messages.append(tradeMessage(id, t.time, QByteArray::number(t.price).constData(), "1.5", !t.isTakerBuy));
                single->ingest(t);
            }
            whole->ingestBatch(decodeAggTradeBatch(messages));
            // Compared after each batch, because what one batch leaves behind decides how the next
            // is taken.
            QCOMPARE(idsOf(whole->trades()), idsOf(single->trades()));
            QVERIFY(sameBuckets(whole->buckets(), single->buckets()));
        }
        // A kept id is refused afterwards too, an unseen one taken.
        for (const qint64 id : {kept.value(0, 1), qint64(100)}) {
            // Where nothing was kept, value(0, 1) falls back to id 1, which is then new to both
            // feeds.
            whole->ingest(trade(id));
            single->ingest(trade(id));
        }
        QCOMPARE(idsOf(whole->trades()), idsOf(single->trades()));
    }
};

QTEST_GUILESS_MAIN(StreamMessageSourceTest)
#include "test_stream_message_source.moc"
