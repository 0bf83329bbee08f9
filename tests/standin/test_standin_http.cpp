#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>
#include <QTest>

#include "raw_https_connection.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
// Two of these are past the server's limit on a connection's unparsed input (the largest
// request and a mebibyte more).
constexpr qsizetype kFloodBodyBytes = 5 * 1024 * 1024;

QByteArray floodRequest()
{
    return "POST /health HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(kFloodBodyBytes)
           + "\r\n\r\n" + QByteArray(kFloodBodyBytes, 'x');
}
} // namespace

// The stand-in's HTTP layer against peers that frame requests oddly, send without waiting,
// stop reading or open too many connections.
class TestStandinHttp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void requestFraming_data();
    void requestFraming();
    void inputBehindAnUnansweredRequestIsCapped();
    void peerThatStopsReadingIsClosed();
    void idleConnectionsMakeRoom_data();
    void idleConnectionsMakeRoom();
    void busyConnectionsOfOneClientAreCapped();
    void idleConnectionsTimeOut();

private:
    std::unique_ptr<StandinProcess> m_standin;
};

void TestStandinHttp::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

void TestStandinHttp::init()
{
    m_standin->control("POST", u"/control/reset"_s);
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

void TestStandinHttp::requestFraming_data()
{
    QTest::addColumn<QByteArray>("headers"); // after the request line, each ending in CRLF
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("keptOpen");

    QTest::newRow("one length") << QByteArray("Content-Length: 2\r\n") << 405 << true;
    QTest::newRow("two equal lengths") << QByteArray("Content-Length: 2\r\nContent-Length: 2\r\n") << 400 << false;
    QTest::newRow("two different lengths") << QByteArray("Content-Length: 2\r\nContent-Length: 40\r\n") << 400
                                           << false;
    QTest::newRow("two lengths in other cases") << QByteArray("content-length: 2\r\nCONTENT-LENGTH: 2\r\n") << 400
                                                << false;
    QTest::newRow("length list") << QByteArray("Content-Length: 2, 2\r\n") << 400 << false;
    QTest::newRow("signed length") << QByteArray("Content-Length: +2\r\n") << 400 << false;
    QTest::newRow("chunked body") << QByteArray("Transfer-Encoding: chunked\r\n") << 411 << false;
}

void TestStandinHttp::requestFraming()
{
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    QFETCH(bool, keptOpen);

    RawHttpsConnection connection(m_standin->backendUrl());
    QVERIFY(connection.waitEncrypted());
    // A second request rides behind the body: a server that reads another length than the one
    // meant would answer it out of the first one's bytes.
    connection.send("POST /health HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n{}"
                    + RawHttpsConnection::request("GET", u"/health"_s));
    const std::optional<RawHttpsConnection::Answer> first = connection.next();
    QVERIFY(first);
    QCOMPARE(first->status, status);
    if (keptOpen) {
        const std::optional<RawHttpsConnection::Answer> second = connection.next();
        QVERIFY(second);
        QCOMPARE(second->status, 200);
    } else {
        QVERIFY(connection.waitClosed());
        QVERIFY(!connection.poll());
    }
}

void TestStandinHttp::inputBehindAnUnansweredRequestIsCapped()
{
    {
        RawHttpsConnection connection(m_standin->backendUrl());
        QVERIFY(connection.waitEncrypted());
        QVERIFY(connection.roundTrip(u"/health"_s));
        // The next request is held long past the flood, so that an answer to it shows the flood
        // was buffered rather than refused.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"server"_s, u"backend"_s}, {u"path"_s, u"/health"_s}, {u"delay_ms"_s, 60000}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
        connection.send(RawHttpsConnection::request("GET", u"/health"_s) + floodRequest() + floodRequest());
        QVERIFY(connection.waitClosed(50000));
        QVERIFY(!connection.poll());
    }

    // The listener itself serves on.
    QCOMPARE(PendingHttps("GET", m_standin->backendUrl() + u"/health"_s).wait(60000).status, 200);
}

void TestStandinHttp::peerThatStopsReadingIsClosed()
{
    const QByteArray big(1024 * 1024, 'b');
    m_standin->control("POST", u"/control/faults"_s,
                       {{u"server"_s, u"backend"_s}, {u"path"_s, u"/big"_s}, {u"count"_s, -1}, {u"status"_s, 200},
                        {u"content_type"_s, u"text/plain"_s}, {u"body"_s, QString::fromLatin1(big)}});
    QCOMPARE(m_standin->lastControlStatus(), 200);

    constexpr int kRequests = 64;
    RawHttpsConnection connection(m_standin->backendUrl());
    QVERIFY(connection.waitEncrypted());
    QVERIFY(connection.roundTrip(u"/health"_s));
    connection.limitReading(4096);
    QByteArray requests;
    for (int i = 0; i < kRequests; ++i)
        requests += RawHttpsConnection::request("GET", u"/big"_s);
    connection.send(requests);
    QVERIFY(connection.waitReset(60000));
    QCOMPARE(PendingHttps("GET", m_standin->backendUrl() + u"/health"_s).wait(60000).status, 200);
}

// However many idle connections are open, from this client's address or from another one, a
// new client is answered at once: the one that has waited longest for its next request makes
// room. Raw connections that never start TLS give up their place after the handshake's time.
void TestStandinHttp::idleConnectionsMakeRoom_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("tls");
    QTest::newRow("TLS, from this client's address") << u"127.0.0.1"_s << true;
    QTest::newRow("TLS, from another address") << u"127.0.0.2"_s << true;
    QTest::newRow("TCP without a handshake, from another address") << u"127.0.0.2"_s << false;
}

void TestStandinHttp::idleConnectionsMakeRoom()
{
    QFETCH(QString, from);
    QFETCH(bool, tls);
    constexpr int kIdle = 256;
    const QString web = m_standin->webUrl();
    std::vector<std::unique_ptr<RawHttpsConnection>> idle;
    std::vector<std::unique_ptr<QTcpSocket>> bare;
    for (int i = 0; i < kIdle; ++i) {
        if (tls) {
            auto connection = std::make_unique<RawHttpsConnection>(web, QHostAddress(from));
            QVERIFY2(connection->waitEncrypted() && connection->roundTrip(u"/"_s), qPrintable(QString::number(i)));
            idle.push_back(std::move(connection));
        } else {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(from));
            socket->connectToHost(QHostAddress::LocalHost, quint16(QUrl(web).port()));
            bare.push_back(std::move(socket));
        }
    }
    for (const auto &socket : bare)
        QVERIFY(socket->waitForConnected(5000));

    QElapsedTimer waited;
    waited.start();
    const HttpsAnswer answer = PendingHttps("GET", web + u"/"_s).wait(10000);
    QCOMPARE(answer.status, 200);
    // A bound that shows the new client got through, not a speed.
    QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
    // The latest of the idle ones is still served.
    if (tls)
        QVERIFY(idle.back()->roundTrip(u"/"_s));
}

// A client whose connections are all under way gets no more; another client still does.
void TestStandinHttp::busyConnectionsOfOneClientAreCapped()
{
    constexpr int kPerClient = 128;
    const QString web = m_standin->webUrl();
    const QHostAddress greedy(u"127.0.0.4"_s);
    m_standin->control("POST", u"/control/faults"_s,
                       {{u"server"_s, u"web"_s}, {u"path"_s, u"/"_s}, {u"count"_s, -1}, {u"delay_ms"_s, 60000}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    std::vector<std::unique_ptr<RawHttpsConnection>> busy;
    for (int i = 0; i < kPerClient; ++i) {
        auto connection = std::make_unique<RawHttpsConnection>(web, greedy);
        QVERIFY2(connection->waitEncrypted(), qPrintable(QString::number(i)));
        connection->send(RawHttpsConnection::request("GET", u"/"_s));
        busy.push_back(std::move(connection));
    }
    // Every request has reached the server before the next connection comes.
    QVERIFY(QTest::qWaitFor([this] { return m_standin->requestCount(u"/"_s) >= kPerClient; }, 20000));
    RawHttpsConnection oneTooMany(web, greedy);
    oneTooMany.waitEncrypted();
    oneTooMany.send(RawHttpsConnection::request("GET", u"/"_s));
    QVERIFY(oneTooMany.waitClosed());
    QVERIFY(!oneTooMany.poll());
    QVERIFY(busy.front()->isOpen());
    QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/health"_s).status, 200);
    m_standin->control("POST", u"/control/reset"_s);
    QCOMPARE(PendingHttps("GET", web + u"/"_s).wait(10000).status, 200);
}

// A kept-alive connection left idle is closed after the idle time (settable; seconds by default),
// and one that keeps asking is not.
void TestStandinHttp::idleConnectionsTimeOut()
{
    StandinProcess quick(StandinProcess::Options{.extraArgs = {u"--idle-timeout-ms"_s, u"800"_s}});
    QVERIFY2(quick.start(), quick.output().constData());
    RawHttpsConnection idle(quick.backendUrl());
    RawHttpsConnection asking(quick.backendUrl());
    QVERIFY(idle.waitEncrypted() && idle.roundTrip(u"/health"_s));
    QVERIFY(asking.waitEncrypted());
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 2000) {
        QVERIFY(asking.roundTrip(u"/health"_s));
        QTest::qWait(300);
    }
    QVERIFY(!idle.isOpen() || idle.waitClosed(5000));
    QVERIFY(asking.isOpen());
}

QTEST_GUILESS_MAIN(TestStandinHttp)
#include "test_standin_http.moc"
