#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "raw_stream_client.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
constexpr int kPingMs = 300;
constexpr int kQueueBytes = 256 * 1024;
constexpr int kConnectionsPerClient = 24;
constexpr qint64 kMiB = 1024 * 1024;
constexpr int kWaitMs = 20000;
const QString kTrades = u"/market/ws/btcusdt@aggTrade"_s;
const QString kBusyStreams = u"/stream?streams=btcusdt@aggTrade/ethusdt@aggTrade/solusdt@aggTrade/"
                             "dogeusdt@aggTrade/xrpusdt@aggTrade/suiusdt@aggTrade/1000pepeusdt@aggTrade"_s;
} // namespace

// What the stream listener keeps from a client that floods it, does not read, or opens too much:
// a stand-in with a short ping interval, a small send queue and few connections per client.
class TestStandinStreamBounds final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pingsArriveOnEveryConnection();
    void unfinishedMessagesAreCutOff_data();
    void unfinishedMessagesAreCutOff();
    void clientsThatDoNotReadAreDropped();
    void connectionsOfOneClientAreCapped();

private:
    // Resident memory of the stand-in in bytes, from /proc.
    qint64 residentBytes() const;

    std::unique_ptr<StandinProcess> m_standin;
    qint64 m_pid = 0;
};

void TestStandinStreamBounds::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{
        .extraArgs = {u"--market-speed"_s, u"600"_s, u"--stream-ping-ms"_s, QString::number(kPingMs),
                      u"--stream-queue-bytes"_s, QString::number(kQueueBytes), u"--stream-connections-per-client"_s,
                      QString::number(kConnectionsPerClient)}});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_pid = m_standin->control("GET", u"/control/process"_s).value(u"pid"_s).toInteger();
    QVERIFY(m_pid > 0);
    QVERIFY(residentBytes() > 0);
}

qint64 TestStandinStreamBounds::residentBytes() const
{
    QFile status(u"/proc/"_s + QString::number(m_pid) + u"/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void TestStandinStreamBounds::pingsArriveOnEveryConnection()
{
    RawStreamClient raw(m_standin->futuresWsUrl(), kTrades);
    RawStreamClient combined(m_standin->futuresWsUrl(), u"/stream?streams=ethusdt@forceOrder"_s);
    QCOMPARE(raw.upgrade(), 101);
    QCOMPARE(combined.upgrade(), 101);
    QVERIFY(raw.waitPings(3, kWaitMs));
    QVERIFY(combined.waitPings(3, kWaitMs));
    QVERIFY(raw.dataFrames > 0);
}

void TestStandinStreamBounds::unfinishedMessagesAreCutOff_data()
{
    QTest::addColumn<bool>("oneFrame");
    QTest::newRow("one frame declaring 200 MB") << true;
    QTest::newRow("200 MB of fragments, none the last") << false;
}

void TestStandinStreamBounds::unfinishedMessagesAreCutOff()
{
    QFETCH(bool, oneFrame);
    const qint64 before = residentBytes();
    RawStreamClient flood(m_standin->futuresWsUrl(), kTrades);
    QCOMPARE(flood.upgrade(), 101);
    const qint64 sent = flood.sendUnfinished(200 * kMiB, 64 * 1024, oneFrame, 15000);
    QVERIFY(flood.waitClosed(kWaitMs));
    QVERIFY2(sent < 200 * kMiB, qPrintable(QString::number(sent)));
    QVERIFY2(residentBytes() - before < 60 * kMiB, qPrintable(QString::number(residentBytes() - before)));
    // The listener goes on serving.
    RawStreamClient next(m_standin->futuresWsUrl(), kTrades);
    QCOMPARE(next.upgrade(), 101);
}

// Twenty clients that take nothing of their streams fill their queues and are dropped, and the
// stand-in's memory stays near where it was.
void TestStandinStreamBounds::clientsThatDoNotReadAreDropped()
{
    const qint64 before = residentBytes();
    std::vector<std::unique_ptr<RawStreamClient>> stalled;
    for (int i = 0; i < 20; ++i) {
        auto client = std::make_unique<RawStreamClient>(
            m_standin->futuresWsUrl(), kBusyStreams,
            QHostAddress(u"127.0.0.5"_s));
        QCOMPARE(client->upgrade(), 101);
        client->stopReading();
        stalled.push_back(std::move(client));
    }
    for (const auto &client : stalled)
        QVERIFY(client->waitReset(kWaitMs));
    QVERIFY2(residentBytes() - before < 60 * kMiB, qPrintable(QString::number(residentBytes() - before)));
    // A client that reads is served all along.
    RawStreamClient reader(m_standin->futuresWsUrl(), kTrades);
    QCOMPARE(reader.upgrade(), 101);
    QVERIFY(QTest::qWaitFor([&] {
        reader.readFrames();
        return reader.dataFrames > 10;
    }, kWaitMs));
    QVERIFY(reader.isOpen());
}

// One address of its own, so that connections the earlier cases closed are not counted.
void TestStandinStreamBounds::connectionsOfOneClientAreCapped()
{
    const QHostAddress client(u"127.0.0.3"_s);
    std::vector<std::unique_ptr<RawStreamClient>> open;
    for (int i = 0; i < kConnectionsPerClient; ++i) {
        open.push_back(std::make_unique<RawStreamClient>(m_standin->futuresWsUrl(), kTrades, client));
        QCOMPARE(open.back()->upgrade(), 101);
    }
    RawStreamClient oneTooMany(m_standin->futuresWsUrl(), kTrades, client);
    QCOMPARE(oneTooMany.upgrade(), 429);
    // Another address is a client of its own.
    RawStreamClient elsewhere(m_standin->futuresWsUrl(), kTrades, QHostAddress(u"127.0.0.2"_s));
    QCOMPARE(elsewhere.upgrade(), 101);
    // A connection that goes makes room.
    open.pop_back();
    QVERIFY(QTest::qWaitFor([&] {
        RawStreamClient retry(m_standin->futuresWsUrl(), kTrades, client);
        return retry.upgrade(5000) == 101;
    }, kWaitMs));
}

QTEST_GUILESS_MAIN(TestStandinStreamBounds)
#include "test_standin_stream_bounds.moc"
