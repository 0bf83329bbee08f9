/*
 * Drives LiquidationFeed through fake connections and a fake clock, so no network or real waiting
 * for a reconnect is involved. The connector records each channel the feed opens, and the tests
 * then open, feed, fail or end that channel themselves. Reconnects are run by calling
 * onReconnectDue directly. Events arrive later than the send that caused them, so the tests wait
 * for the expected count and then check the price to see which message came through.
 */
#include <QSignalSpy>
#include <QTest>

#include "chart/market/liquidation_feed.h"
#include "fake_clock.h"
#include "fake_stream_channel.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;
using vantorel::test::FakeChannel;
using vantorel::test::FakeClock;
using Connections = vantorel::test::FakeConnections;

namespace {
// Side, quantity and time are fixed; the price is what tells one message from another in the
// tests.
QByteArray liquidation(const char *price)
{
    return R"({"e":"forceOrder","o":{"S":"SELL","p":")"_ba + price + R"(","q":"1","T":1000}})"_ba;
}
} // namespace

// The liquidation stream: address, reconnect only on the end of a connection, symbol changes.
class LiquidationFeedTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensTheSymbolsStream()
    {
        FakeClock clock;
        Connections connections;
        // The last argument always returns 0.5, which makes the reconnect delays the same on every
        // run.
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        // Blanks, the slash and upper case must not reach the address: " btc/usdt " becomes
        // "btcusdt".
        feed.start(u" btc/usdt "_s);
        QCOMPARE(connections.opened.size(), 1);
        const QString url = connections.opened[0]->url.toString();
        QVERIFY2(url.endsWith(u"/market/ws/btcusdt@forceOrder"_s), qPrintable(url));
        QVERIFY(url.startsWith(u"ws"_s));
    }

    void publishesParsedEventsOnly()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        QSignalSpy events(&feed, &LiquidationFeed::eventReceived);
        QSignalSpy errors(&feed, &LiquidationFeed::streamError);
        feed.start(u"ETH"_s);
        FakeChannel *channel = connections.opened.at(0);
        channel->open();
        channel->send(liquidation("2500"));
        // Neither this trade nor the broken text below may count as an event or as a stream error:
        // the test ends with one event and one error, the latter from fail().
        channel->send(R"({"e":"aggTrade","p":"1","q":"1","T":1})"_ba);
        channel->send("not json"_ba);
        channel->fail();
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0][0].value<LiquidationEvent>().price, 2500.0);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!feed.reconnectPending()); // an error alone is not the end of the connection
    }

    void reconnectsWithBackoffWhenTheConnectionEnds()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        feed.start(u"BTCUSDT"_s);
        QList<qint64> delays;
        for (int attempt = 0; attempt < 6; ++attempt) {
            // Each reconnect opens a new channel, so the newest one has to be taken on every pass.
            FakeChannel *channel = connections.opened.constLast();
            channel->open();
            clock.advanceSeconds(10); // too short a connection to restart the delays
            channel->end();
            QVERIFY(channel->closed);
            QVERIFY(feed.reconnectPending());
            delays.append(feed.reconnectDelay().count());
            // Stands for the delay running out, so the loop takes no real time.
            feed.onReconnectDue();
        }
        // The delay doubles from 2000 ms; the sixth would be 64000 and is held at 60000.
        QCOMPARE(delays, (QList<qint64>{2000, 4000, 8000, 16000, 32000, 60000}));
        // One connection from start() and six from the reconnects.
        QCOMPARE(connections.opened.size(), 7);
        QCOMPARE(connections.opened.constLast()->url, connections.opened.constFirst()->url);

        // A connection that stayed up 45 s starts the row again.
        FakeChannel *stable = connections.opened.constLast();
        stable->open();
        clock.advanceSeconds(45);
        stable->end();
        QCOMPARE(feed.reconnectDelay(), 2000ms);
    }

    void silentOpenStreamNeverReconnects()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        feed.start(u"BTCUSDT"_s);
        connections.opened[0]->open();
        // An hour without a message is no reason to reconnect, since liquidations can be rare.
        clock.advanceSeconds(3600);
        QVERIFY(!feed.reconnectPending());
        QVERIFY(feed.isConnected());
        QCOMPARE(connections.opened.size(), 1);
        QVERIFY(!connections.opened[0]->closed);
    }

    // A late frame or end of the old symbol's connection publishes nothing and reconnects nothing.
    void newSymbolSilencesTheOldConnection()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        QSignalSpy events(&feed, &LiquidationFeed::eventReceived);
        feed.start(u"BTCUSDT"_s);
        FakeChannel *old = connections.opened[0];
        old->open();
        old->end();
        QVERIFY(feed.reconnectPending());

        feed.start(u"SOLUSDT"_s);
        // The new start also cancels the reconnect that was waiting for the old symbol; otherwise
        // it could fire later and open a further connection.
        QVERIFY(!feed.reconnectPending());
        QCOMPARE(connections.opened.size(), 2);
        QVERIFY(connections.opened[1]->url.toString().endsWith(u"/solusdt@forceOrder"_s));
        old->sendLate(liquidation("60000"));
        QCOMPARE(events.size(), 0);

        connections.opened[1]->send(liquidation("150"));
        // Waiting for exactly one event and then checking for 150 also covers the late frame: had
        // 60000 been published, the count or the price would differ.
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0][0].value<LiquidationEvent>().price, 150.0);
    }

    void staleChannelOfTheSameKindIsInert()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        QSignalSpy events(&feed, &LiquidationFeed::eventReceived);
        feed.start(u"BTCUSDT"_s);
        FakeChannel *first = connections.opened[0];
        // Starting the same symbol again replaces the connection too. Both channels have the same
        // address, so the feed has to tell them apart by something other than the symbol.
        feed.start(u"BTCUSDT"_s);
        QVERIFY(first->closed);
        first->sendLate(liquidation("1"));
        connections.opened[1]->send(liquidation("2"));
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0][0].value<LiquidationEvent>().price, 2.0);
    }

    // Events are decoded a frame later, away from this thread: one read just before a symbol
    // change still belongs to the old symbol.
    void eventsReadBeforeASymbolChangeAreDropped()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        QSignalSpy events(&feed, &LiquidationFeed::eventReceived);
        feed.start(u"BTCUSDT"_s);
        connections.opened[0]->open();
        // The frame is accepted while BTCUSDT is still current, but its decoded result comes back
        // after the switch and must be discarded then.
        connections.opened[0]->send(liquidation("60000"));
        feed.start(u"SOLUSDT"_s);
        connections.opened[1]->open();
        connections.opened[1]->send(liquidation("150"));
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0][0].value<LiquidationEvent>().price, 150.0);
    }

    // Every open connection, a reconnect included, says the stream is there again.
    void everyOpenConnectionIsAnnounced()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        QSignalSpy opened(&feed, &LiquidationFeed::connected);
        feed.start(u"BTCUSDT"_s);
        // Starting is not enough; the signal waits until the channel reports that it is open.
        QCOMPARE(opened.size(), 0);
        connections.opened[0]->open();
        QCOMPARE(opened.size(), 1);
        connections.opened[0]->fail();
        connections.opened[0]->end();
        feed.onReconnectDue();
        connections.opened[1]->open();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.size(), 2);
    }

    void refusedSymbol_data()
    {
        QTest::addColumn<QString>("coin");
        QTest::newRow("ampersand") << u"btc&x"_s;
        QTest::newRow("path") << u"../"_s;
        QTest::newRow("empty") << QString();
    }

    void refusedSymbol()
    {
        QFETCH(QString, coin);
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        // A valid stream runs first, to show that a refused symbol also closes the old connection
        // instead of leaving it running.
        feed.start(u"BTCUSDT"_s);
        QSignalSpy errors(&feed, &LiquidationFeed::streamError);
        feed.start(coin);
        QCOMPARE(connections.opened.size(), 1); // only the earlier valid one
        QVERIFY(connections.opened[0]->closed);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!feed.isConnected());
        QVERIFY(!feed.reconnectPending());
    }

    void stopAndDisposeEndEverything()
    {
        FakeClock clock;
        Connections connections;
        LiquidationFeed feed(connections.connector(), &Clock::now, [] { return 0.5; });
        QSignalSpy events(&feed, &LiquidationFeed::eventReceived);
        feed.start(u"BTCUSDT"_s);
        connections.opened[0]->end();
        QVERIFY(feed.reconnectPending());
        feed.stop();
        QVERIFY(!feed.reconnectPending());
        // A reconnect call that still arrives after stop() must open nothing.
        feed.onReconnectDue();
        QCOMPARE(connections.opened.size(), 1);

        // After stop() the feed can be started again, which opens the second channel; after
        // dispose() below, start() has no effect and the count stays at two.
        feed.start(u"BTCUSDT"_s);
        feed.dispose();
        QVERIFY(connections.opened[1]->closed);
        feed.start(u"BTCUSDT"_s);
        QCOMPARE(connections.opened.size(), 2);
        connections.opened[1]->sendLate(liquidation("5"));
        QCOMPARE(events.size(), 0);
    }
};

QTEST_GUILESS_MAIN(LiquidationFeedTest)
#include "test_liquidation_feed.moc"
