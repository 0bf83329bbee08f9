#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "chart/market/agg_trade_stream.h"
#include "chart/market/liquidation_feed.h"
#include "exchange_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
constexpr int kWaitMs = 20000;

// The platform's WebSocket client on the stream thread, sent to the stand-in's stream port instead
// of the build's.
StreamConnector towards(const QString &streamBase)
{
    // The address is copied into the lambda, because a feed calls it after towards() has returned,
    // when the reference may be gone.
    return StreamConnector(
        [streamBase](const QUrl &url, StreamChannel::Handlers handlers) {
            // Scheme, host and port come from streamBase. Only the path is taken from the feed's
            // URL, so a query in that URL is not passed on.
            QUrl local(streamBase);
            local.setPath(url.path());
            return connectWebSocket(local, std::move(handlers));
        },
        streamThread());
}
} // namespace

// The real WebSocket channel under the feeds, against the stand-in's streams: text, binary and
// wrapped frames, and a dropped connection reconnecting.
class MarketStreamsStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QStringList arguments = marketArgs(7);
        arguments << u"--market-speed"_s << u"600"_s; // ten market minutes a second
        m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = arguments});
        // A failure here makes Qt Test skip the test functions, so they can rely on a running
        // process.
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void cleanup() { QVERIFY(m_standin->resetControls()); }

    void tradesInEveryFrameFormat_data()
    {
        QTest::addColumn<QJsonObject>("format");
        QTest::newRow("text") << QJsonObject{};
        QTest::newRow("binary") << QJsonObject{{u"binary"_s, true}};
        QTest::newRow("wrapped") << QJsonObject{{u"wrap"_s, true}};
    }

    void tradesInEveryFrameFormat()
    {
        QFETCH(QJsonObject, format);
        m_standin->control("POST", u"/control/streams"_s, format);
        // Without this check a refused control would leave the old format in force, and the row
        // would pass without testing its own.
        QCOMPARE(m_standin->lastControlStatus(), 200);
        AggTradeStream stream(AggTradeStream::Seams{.connect = towards(m_standin->futuresWsUrl())});
        QList<AggTrade> trades;
        connect(&stream, &AggTradeStream::tradesReceived, this,
                [&](const AggTradeBatch &batch) { trades.append(batch.trades); });
        stream.start(u"BTC/USDT"_s);
        QTRY_COMPARE_WITH_TIMEOUT(stream.readiness(), AggTradeStream::Readiness::Ready, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(trades.size() >= 5, kWaitMs);
        // Ids must rise by exactly one across batches, so a lost, repeated or reordered trade
        // fails: 101 followed by 103 does not pass.
        for (qsizetype i = 1; i < trades.size(); ++i)
            QCOMPARE(*trades[i].id, *trades[i - 1].id + 1);
    }

    void droppedConnectionReconnects()
    {
        AggTradeStream stream(AggTradeStream::Seams{.connect = towards(m_standin->futuresWsUrl())});
        stream.start(u"ETH"_s);
        QTRY_COMPARE_WITH_TIMEOUT(stream.readiness(), AggTradeStream::Readiness::Ready, kWaitMs);
        m_standin->control("POST", u"/control/streams/drop"_s);
        QTRY_VERIFY_WITH_TIMEOUT(stream.reconnectPending(), kWaitMs);
        // The test makes the reconnect due by hand instead of sitting out the delay, but only
        // after the stream has noticed the drop.
        stream.onReconnectDue();
        QVERIFY(stream.isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(stream.readiness(), AggTradeStream::Readiness::Ready, kWaitMs);
    }

    void liquidationsArrive()
    {
        LiquidationFeed feed(towards(m_standin->futuresWsUrl()));
        QSignalSpy events(&feed, &LiquidationFeed::eventReceived);
        feed.start(u"BTC"_s);
        QTRY_VERIFY_WITH_TIMEOUT(events.size() >= 1, kWaitMs);
        // The first index picks the emission and the second its argument. The wait above ends the
        // test if there is no emission to read.
        QVERIFY(events[0][0].value<LiquidationEvent>().price > 0);
    }

private:
    std::unique_ptr<StandinProcess> m_standin;
};

QTEST_GUILESS_MAIN(MarketStreamsStandinTest)
#include "test_market_streams_standin.moc"
