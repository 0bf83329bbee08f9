#include <QJsonDocument>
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
    void connectionsPastTheLimitAreClosed();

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

void TestStandinHttp::connectionsPastTheLimitAreClosed()
{
    constexpr int kLimit = 256;
    const QString web = m_standin->webUrl();
    std::vector<std::unique_ptr<RawHttpsConnection>> open;
    for (int i = 0; i < kLimit; ++i) {
        auto connection = std::make_unique<RawHttpsConnection>(web);
        QVERIFY2(connection->waitEncrypted() && connection->roundTrip(u"/"_s), qPrintable(QString::number(i)));
        open.push_back(std::move(connection));
    }

    RawHttpsConnection oneTooMany(web);
    oneTooMany.waitEncrypted();
    oneTooMany.send(RawHttpsConnection::request("GET", u"/"_s));
    QVERIFY(oneTooMany.waitClosed());
    QVERIFY(!oneTooMany.poll());
    // The open ones are still served, and other listeners are not counted with this one.
    QVERIFY(open.front()->roundTrip(u"/"_s));
    QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/health"_s).status, 200);

    // A connection that goes makes room for another.
    open.back()->close();
    open.pop_back();
    QVERIFY(QTest::qWaitFor([&web] {
        RawHttpsConnection retry(web);
        return retry.waitEncrypted() && retry.roundTrip(u"/"_s, 5000);
    }, 30000));
}

QTEST_GUILESS_MAIN(TestStandinHttp)
#include "test_standin_http.moc"
