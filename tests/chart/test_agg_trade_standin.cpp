/*
 * Runs the REST back-fill over HTTP against an exchange process started once for the whole class.
 * Before each test its controls are reset and a fake clock is set to the market's fixed time, so
 * the 15-minute window of the code under test matches the data served. One test fetches the window
 * through the stream and checks it minute by minute against the exchange's candles; the other runs
 * a whole feed with a fake live connection but real history requests.
 */
#include <map>

#include <QStandardPaths>
#include <QTest>

#include "await.h"
#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/exchange_market_client.h"
#include "chart/market/exchange_request_limiter.h"
#include "exchange_https.h"
#include "fake_clock.h"
#include "fake_stream_channel.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
constexpr qint64 kMinute = 60'000;
constexpr qint64 kWindow = 15 * kMinute;
} // namespace

// The order-flow back-fill over the network against the stand-in exchange, whose market stands
// still at kMarketNow.
class AggTradeStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(5)});
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        QVERIFY(m_standin->resetControls());
        m_clock = std::make_unique<FakeClock>(QDateTime::fromMSecsSinceEpoch(kMarketNow, QTimeZone::utc()));
    }

    // Ends the test's clock before the next init(): reassigning the pointer there would otherwise
    // build the new clock while the old one still exists.
    void cleanup() { m_clock.reset(); }

    // Every trade of the last 15 minutes, each once: per whole minute the fills they aggregate
    // make its candle's trade count.
    void backfillHasEveryTradeOfTheWindow()
    {
        ExchangeRequestLimiter limiter(&Clock::now);
        AggTradeStream stream(AggTradeStream::Seams{.restBase = m_standin->futuresRestUrl(), .limiter = &limiter});
        const qint64 start = kMarketNow - kWindow;
        const auto trades = runTask(stream.backfillAggTrades(u"BTC/USDT"_s, std::nullopt, kMarketNow, start));
        QVERIFY(trades && trades->size() > 100);
        QVERIFY(!stream.backfillCoveredFrom());
        std::map<qint64, qint64> perMinute;
        for (qsizetype i = 0; i < trades->size(); ++i) {
            const AggTrade &trade = trades->at(i);
            QVERIFY(trade.time >= start && trade.time <= kMarketNow);
            // Ids rising by exactly one rule out a missing and a repeated trade at once.
            if (i > 0)
                QCOMPARE(*trade.id, *trades->at(i - 1).id + 1);
            ++perMinute[trade.time - trade.time % kMinute];
        }

        ExchangeMarketClient client(ExchangeMarketClient::Options{.futuresBase = m_standin->futuresRestUrl(),
                                                                  .spotBase = m_standin->spotRestUrl()});
        // The minutes at both ends may be cut by the window, so they are skipped. Both ends lie
        // equally far into their minute, 15 minutes apart, which leaves 14 whole ones: with the
        // market at 10:20:30 they run from 10:06 to 10:19.
        const qint64 firstWhole = start - start % kMinute + kMinute;
        const qint64 lastWhole = kMarketNow - kMarketNow % kMinute - kMinute;
        const auto bars = runTask(client.fetchFuturesTakerVolumes(u"BTC"_s, u"1m"_s, lastWhole, 20, firstWhole));
        QVERIFY(bars && bars->size() == int((lastWhole - firstWhole) / kMinute) + 1);
        // The back-fill keeps no fill ids: the minute's raw answer has them.
        bool someAggregated = false;
        for (const TakerVolumeBar &bar : *bars) {
            // The end time is inclusive, hence the millisecond taken off: it keeps out a trade at
            // the very start of the next minute.
            const ExchangeAnswer raw = exchangeGet(*m_standin, u"futures"_s,
                                                   u"/fapi/v1/aggTrades?symbol=BTCUSDT&limit=1000&startTime="_s
                                                       + QString::number(bar.openTime) + u"&endTime="_s
                                                       + QString::number(bar.openTime + kMinute - 1));
            QCOMPARE(raw.status, 200);
            const QJsonArray inMinute = raw.array();
            QCOMPARE(qint64(inMinute.size()), perMinute[bar.openTime]);
            // f and l are the first and last fill ids, both included: 10 to 12 are 12 - 10 + 1 = 3
            // fills in one aggregate trade.
            qint64 fills = 0;
            for (const QJsonValue &trade : inMinute)
                fills += trade[u"l"_s].toInteger() - trade[u"f"_s].toInteger() + 1;
            QCOMPARE(bar.trades, fills);
            someAggregated = someAggregated || fills > inMinute.size();
        }
        // Without a minute holding more fills than trades, the comparison above could not tell the
        // two counts apart.
        QVERIFY(someAggregated);
    }

    // A feed back-filled through its own client, then five minutes later from its last trade.
    void feedBackfillsAndContinues()
    {
        FakeConnections connections;
        ExchangeRequestLimiter limiter(&Clock::now);
        AggTradeFeed feed(u"ETH"_s, new AggTradeStream(AggTradeStream::Seams{.connect = connections.connector(),
                                                                             .restBase = m_standin->futuresRestUrl(),
                                                                             .limiter = &limiter}));
        feed.start();
        // The history comes from the exchange, but the feed waits for its stream before asking, so
        // the fake connection has to open.
        connections.opened.constLast()->open();
        // Failure ends the wait too, so a failed back-fill shows at once and not after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!feed.trades().empty() || feed.backfillFailed(), 20000);
        QVERIFY(!feed.backfillFailed());
        QCOMPARE(feed.buckets().coverageStart, std::optional<qint64>(kMarketNow - kWindow));
        const qint64 lastId = *feed.trades().back().id;
        const std::size_t count = feed.trades().size();

        feed.pause();
        feed.start(); // the market's clock stands still: nothing new, and the gap is filled
        connections.opened.constLast()->open();
        QTRY_VERIFY_WITH_TIMEOUT(feed.buckets().gaps.isEmpty() || feed.backfillFailed(), 20000);
        QVERIFY(!feed.backfillFailed());
        QCOMPARE(feed.trades().size(), count);
        QCOMPARE(*feed.trades().back().id, lastId);
    }

private:
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<FakeClock> m_clock;
};

QTEST_GUILESS_MAIN(AggTradeStandinTest)
#include "test_agg_trade_standin.moc"
