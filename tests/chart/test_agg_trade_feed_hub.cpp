/*
 * Checks how the hub shares order-flow feeds between users. HubRig gives the hub a factory that
 * builds each feed over fake connections and an empty history, and acquireOpen() takes a feed and
 * opens whatever connections that made. The tests follow the user counts through acquire() and
 * release(), then look at which feeds still run, which are remembered and in what order. The last
 * one drives the app lifecycle to pause and resume them.
 */
#include <QPointer>
#include <QTest>

#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_feed_hub.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/exchange_request_limiter.h"
#include "fake_clock.h"
#include "fake_stream_channel.h"
#include "fake_trade_history.h"
#include "foundation/session/app_lifecycle.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
using Gap = std::pair<qint64, qint64>;

// A hub whose feeds run over fake streams that open at once and an empty history.
struct HubRig
{
    FakeClock clock;
    FakeConnections connections;
    FakeTradeHistory history;
    ExchangeRequestLimiter limiter{&Clock::now};
    AppLifecycle lifecycle;
    // The factory captures this and passes on the limiter's address, so the rig must not be copied
    // or moved. The hub stays below the members it uses, so that it is destroyed before them.
    AggTradeFeedHub hub{[this](const QString &symbol) {
                            return new AggTradeFeed(symbol, new AggTradeStream(AggTradeStream::Seams{
                                                                .connect = connections.connector(),
                                                                .historyGet = history.get(),
                                                                .limiter = &limiter,
                                                                .random = [] { return 0.5; }}));
                        },
                        &lifecycle};

    AggTradeFeed *acquireOpen(const QString &symbol)
    {
        // Acquiring a symbol whose feed already runs makes no new connection, and the loop below
        // then has nothing to open.
        const qsizetype before = connections.opened.size();
        AggTradeFeed *feed = hub.acquire(symbol);
        for (qsizetype i = before; i < connections.opened.size(); ++i)
            connections.opened[i]->open();
        return feed;
    }
};
} // namespace

// The hub of order-flow feeds: one per symbol, counted users, five remembered, app lifecycle.
class AggTradeFeedHubTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneFeedPerSymbol()
    {
        HubRig rig;
        AggTradeFeed *first = rig.acquireOpen(u"BTC/USDT"_s);
        // Case, spaces and the slash do not matter, so this names the same pair and raises the
        // user count; symbol() keeps the text of the first call.
        AggTradeFeed *second = rig.acquireOpen(u" btcusdt"_s);
        QCOMPARE(first, second);
        QCOMPARE(first->refCount(), 2);
        QCOMPARE(first->symbol(), u"BTC/USDT"_s);
        QCOMPARE(rig.connections.opened.size(), 1);
        rig.hub.release(first);
        QVERIFY(first->isRunning());
        rig.hub.release(first);
        QVERIFY2(!first->isRunning(), "no users left: paused");
        QCOMPARE(rig.hub.feedOf(u"BTC"_s), first); // but kept
        // One release more than there were acquires: the count stays at 0 instead of going
        // negative.
        rig.hub.release(first);
        QCOMPARE(first->refCount(), 0);
    }

    void sixthSymbolDropsTheLeastRecentIdleFeed()
    {
        HubRig rig;
        const QStringList coins{u"BTC"_s, u"ETH"_s, u"SOL"_s, u"XRP"_s, u"BNB"_s};
        AggTradeFeed *held = rig.acquireOpen(u"ADA"_s); // the least recent, but still in use
        QPointer<AggTradeFeed> oldest;
        for (const QString &coin : coins) {
            AggTradeFeed *feed = rig.acquireOpen(coin);
            if (!oldest)
                oldest = feed;
            rig.hub.release(feed);
        }
        // BNB is the sixth symbol. ADA is older but has a user, so BTC, the oldest without one,
        // gives way.
        QVERIFY(!rig.hub.feedOf(u"BTC"_s));
        QVERIFY(oldest->isDisposed());
        QCOMPARE(rig.hub.feedOf(u"ADA"_s), held);
        QCOMPARE(rig.hub.recency(),
                 (QList<QString>{u"adausdt"_s, u"ethusdt"_s, u"solusdt"_s, u"xrpusdt"_s, u"bnbusdt"_s}));
        QVERIFY(!rig.hub.feedOf(u"ETH"_s)->isRunning());
        QTest::qWait(0);
        QVERIFY2(!oldest, "deleted once the event loop runs");
    }

    void allInUseKeepsMoreThanFive()
    {
        HubRig rig;
        for (const QString &coin : {u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s, u"A5"_s, u"A6"_s})
            rig.acquireOpen(coin);
        AggTradeFeed *seventh = rig.acquireOpen(u"A7"_s);
        // Seven feeds exist at this point, all with users. The release makes A7 the one idle feed,
        // so it goes although it is the most recent.
        rig.hub.release(seventh);
        QCOMPARE(rig.hub.recency().size(), 6);
        QVERIFY(!rig.hub.feedOf(u"A7"_s));
    }

    // Minimising pauses every feed in use; restoring restarts them and records the gap.
    void backgroundPausesAndResumes()
    {
        HubRig rig;
        AggTradeFeed *btc = rig.acquireOpen(u"BTC"_s);
        AggTradeFeed *eth = rig.acquireOpen(u"ETH"_s);
        AggTradeFeed *idle = rig.acquireOpen(u"SOL"_s);
        rig.hub.release(idle);
        const qint64 hiddenAt = rig.clock.now().toMSecsSinceEpoch();
        rig.lifecycle.setWindowState(true, true, false); // minimised
        QVERIFY(rig.hub.isPaused());
        QVERIFY(!btc->isRunning() && !eth->isRunning());

        rig.clock.advanceSeconds(30);
        AggTradeFeed *later = rig.hub.acquire(u"XRP"_s);
        QVERIFY2(!later->isRunning(), "nothing starts in the background");
        // Inactive alone does not restart the feeds; the restored window below does.
        rig.lifecycle.setState(AppLifecycleState::Inactive);
        QVERIFY(!btc->isRunning());

        // With the 30 seconds above this makes the 120 that btc's gap has to span. XRP had not run
        // before, so it has no gap.
        rig.clock.advanceSeconds(90);
        rig.lifecycle.setWindowState(true, false, true);
        QVERIFY(btc->isRunning() && eth->isRunning() && later->isRunning());
        QVERIFY(!idle->isRunning());
        // The gap closes only with the next back-fill, which waits for the new connections.
        QCOMPARE(btc->buckets().gaps, (QList<Gap>{{hiddenAt, hiddenAt + 120'000}}));
        QVERIFY(later->buckets().gaps.isEmpty());
    }
};

QTEST_GUILESS_MAIN(AggTradeFeedHubTest)
#include "test_agg_trade_feed_hub.moc"
