/*
 * Runs the real trade stream, alone and inside a feed, against a local server whose misbehaviour
 * is picked by setting its mode before the client connects. The server lives on its own thread,
 * which leaves the test thread free to run the client's events and to be measured for stalls.
 * connector() joins the two: it keeps the path the stream asks for but sends it to the local
 * server. Tests that count connections or messages first note the server's running totals, because
 * one server serves the whole class.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_stream.h"
#include "hostile_stream_server.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;
using vantorel::test::HostileStreamServer;
using Mode = HostileStreamServer::Mode;

// Lets a test table's column hold the mode and QFETCH take it out again. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(HostileStreamServer::Mode)

namespace {
constexpr int kWaitMs = 10'000;
constexpr qint64 kMiB = 1024 * 1024;

// The second number in statm is the count of resident pages, taken here as 4096 bytes each: 2560
// pages give 10 MiB. If the file can't be read, the result is 0.
long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// Posts an event to this thread from another one every 10 ms and keeps the longest wait for an
// answer: a thread that stops answering shows here, whatever keeps it busy.
class LivenessProbe final : public QObject
{
public:
    // Joins on every way out, including a check that fails and returns early: destroying a
    // std::thread that is still joinable ends the process.
    ~LivenessProbe() override { stop(); }

    void start()
    {
        // Set before the thread exists, or its loop could see false and end at once.
        m_running = true;
        m_poster = std::thread([this] {
            while (m_running) {
                const auto posted = std::chrono::steady_clock::now();
                ++m_posted;
                // The queued call runs on the thread the probe lives in, so answer() never runs on
                // the poster's thread. That is why its count and maximum need no atomics, while
                // m_posted and m_running do.
                QMetaObject::invokeMethod(this, [this, posted] { answer(posted); }, Qt::QueuedConnection);
                std::this_thread::sleep_for(10ms);
            }
        });
    }

    void stop()
    {
        // The flag must drop before the join, which would otherwise wait for a loop that never
        // ends. A second call finds nothing to join and returns.
        m_running = false;
        if (m_poster.joinable())
            m_poster.join();
    }

    qint64 worstMs() const { return m_worstMs; }
    int answered() const { return m_answered; }
    int posted() const { return m_posted; }

private:
    void answer(std::chrono::steady_clock::time_point posted)
    {
        ++m_answered;
        const qint64 waited
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - posted).count();
        m_worstMs = std::max(m_worstMs, waited);
    }

    std::thread m_poster;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_posted{0};
    int m_answered = 0;
    qint64 m_worstMs = 0;
};
} // namespace

// The real WebSocket client against a peer that sends what no exchange should: each fault closes
// the stream with an error and the back-off reconnects, and a flood neither stalls this thread
// nor fills the memory.
class HostileStreamsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new HostileStreamServer;
        // The server listens, and is later deleted, on this thread. The thread has to be running
        // before the blocking call, which waits for its event loop to answer.
        m_server->moveToThread(&m_serverThread);
        m_serverThread.start();
        bool listening = false;
        QMetaObject::invokeMethod(m_server, [&] { listening = m_server->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);
    }

    void cleanupTestCase()
    {
        // Deleted on its own thread and before quit(): once that event loop has ended, a blocking
        // call to it would never return.
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_serverThread.quit();
        m_serverThread.wait();
    }

    void faultClosesAndReconnects_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("garbage bytes") << Mode::Garbage;
        QTest::newRow("1 MiB frame") << Mode::MegabyteFrame;
        QTest::newRow("header of 1.5 GB") << Mode::HugeHeader;
        QTest::newRow("frames before the handshake answer ends") << Mode::EarlyFrames;
    }

    void faultClosesAndReconnects()
    {
        QFETCH(Mode, mode);
        m_server->mode = mode;
        const int before = m_server->connections;
        const long memoryBefore = residentBytes();
        // A fixed random value makes the back-off repeatable, so the delays below can be compared
        // exactly.
        AggTradeStream stream(AggTradeStream::Seams{.connect = connector(), .random = [] { return 0.5; }});
        QSignalSpy errors(&stream, &AggTradeStream::streamError);
        stream.start(u"BTC"_s);
        QTRY_VERIFY_WITH_TIMEOUT(stream.reconnectPending(), kWaitMs);
        QVERIFY(errors.size() >= 1);
        QCOMPARE(stream.reconnectDelay(), 2000ms);
        // Hang-ups are held against the connection count: with 2 connections before this row, 3
        // hang-ups are needed.
        QTRY_VERIFY_WITH_TIMEOUT(m_server->hangUps >= before + 1, kWaitMs); // the client left
        QVERIFY2(residentBytes() - memoryBefore < 16 * kMiB,
                 qPrintable(QString::number((residentBytes() - memoryBefore) / kMiB) + u" MiB more"_s));

        // Called by hand to skip the two-second wait. The second failure must then double the
        // delay from 2000 to 4000 ms.
        stream.onReconnectDue();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->connections.load(), before + 2, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(stream.reconnectPending(), kWaitMs);
        QCOMPARE(stream.reconnectDelay(), 4000ms); // the row goes on: the peer never worked
    }

    // A peer may write its answer in pieces; one that ends at a line end is no fault.
    void splitHandshakeAnswerConnects()
    {
        m_server->mode = Mode::SplitAnswer;
        AggTradeStream stream(AggTradeStream::Seams{.connect = connector(), .random = [] { return 0.5; }});
        QSignalSpy batches(&stream, &AggTradeStream::tradesReceived);
        QSignalSpy errors(&stream, &AggTradeStream::streamError);
        stream.start(u"BTC"_s);
        // Waits for either outcome, so a refused handshake fails at the next line instead of using
        // up the whole timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!batches.isEmpty() || stream.reconnectPending(), kWaitMs);
        QVERIFY(!batches.isEmpty());
        QCOMPARE(errors.size(), 0);
        QVERIFY(!stream.reconnectPending());
    }

    void floodLeavesThisThreadAnswering()
    {
        m_server->mode = Mode::Flood;
        const qint64 sentBefore = m_server->messagesSent;
        AggTradeStream::Seams seams{.connect = connector(),
                                    .historyGet = [](QUrl) -> QCoro::Task<std::optional<HttpResponse>> {
                                        // The history request yields no response, so the feed has
                                        // to become ready without one.
                                        co_return std::nullopt;
                                    },
                                    .random = [] { return 0.5; }};
        AggTradeFeed feed(u"BTC/USDT"_s, new AggTradeStream(std::move(seams)));
        QSignalSpy drops(&feed.stream(), &AggTradeStream::messagesDropped);
        feed.start();
        QTRY_COMPARE_WITH_TIMEOUT(feed.stream().readiness(), AggTradeStream::Readiness::Ready, kWaitMs);
        const long memoryBefore = residentBytes();
        long memoryMost = memoryBefore;

        LivenessProbe probe;
        probe.start();
        // Four seconds of the flood, long enough for several rate windows to fill and drop.
        const qint64 target = sentBefore + 4 * HostileStreamServer::kFloodPerSecond;
        // The comma expression samples memory at each poll before testing the count, so the peak
        // is kept and not just the last value. The outer parentheses keep the macro from splitting
        // it into arguments.
        QTRY_VERIFY_WITH_TIMEOUT((memoryMost = std::max(memoryMost, residentBytes()), m_server->messagesSent >= target),
                                 kWaitMs);
        probe.stop();
        // Delivers the answers still queued when the poster stopped; without it they would count
        // as unanswered below.
        QCoreApplication::processEvents();

        qInfo("worst wait %lld ms, %llu dropped, %lld MiB more", probe.worstMs(), feed.stream().droppedMessages(), (memoryMost - memoryBefore) / kMiB);
        QVERIFY2(probe.worstMs() < 50, qPrintable(u"an event waited "_s + QString::number(probe.worstMs()) + u" ms"_s));
        QVERIFY(probe.answered() >= probe.posted() - 1);
        QVERIFY(feed.stream().isConnected());
        QVERIFY(!feed.stream().reconnectPending());
        QVERIFY(!feed.streamError());
        QVERIFY(feed.trades().size() > 10'000);
        QVERIFY(feed.buckets().version > 10'000);
        // More than the rate allows arrived: the rest were counted, dropped and reported.
        QVERIFY(feed.stream().droppedMessages() > 0);
        QVERIFY(!drops.isEmpty());
        QVERIFY2(memoryMost - memoryBefore < 64 * kMiB,
                 qPrintable(QString::number((memoryMost - memoryBefore) / kMiB) + u" MiB more"_s));
        feed.pause();
    }

private:
    // The platform's client with a short handshake wait on its own thread, sent to this server
    // instead of the build's.
    StreamConnector connector() const
    {
        WebSocketLimits limits;
        limits.handshakeTimeout = 1500ms;
        const StreamConnector platform = webSocketConnector(limits);
        // Base address and open function are captured by value, since the connector outlives this
        // call. Only the path of the requested URL is carried over.
        return StreamConnector([base = m_server->streamBase(), open = platform.open](const QUrl &url,
                                                                                     StreamChannel::Handlers handlers) {
            QUrl local(base);
            local.setPath(url.path());
            return open(local, std::move(handlers));
        }, platform.thread);
    }

    QThread m_serverThread;
    HostileStreamServer *m_server = nullptr;
};

QTEST_GUILESS_MAIN(HostileStreamsTest)
#include "test_hostile_streams.moc"
