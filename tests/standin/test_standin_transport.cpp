#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

#include "foundation/net/tls_trust.h"
#include "standin_https.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

// Every listener speaks TLS only and answers over it.
class TestStandinTransport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void plainHttpGetsNoHttpAnswer_data();
    void plainHttpGetsNoHttpAnswer();
    void httpsListenersAnswer_data();
    void httpsListenersAnswer();
    void streamsAcceptSecureWebSockets();

private:
    QString urlOf(const QString &listener) const;

    // Created in initTestCase and kept for the whole run; urlOf dereferences it without a check.
    std::unique_ptr<StandinProcess> m_standin;
};

void TestStandinTransport::initTestCase()
{
    // Two regions are needed for the region0 and region1 rows to have addresses. If this function
    // fails, Qt Test does not run the test functions.
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.regions = 2});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

QString TestStandinTransport::urlOf(const QString &listener) const
{
    if (listener == u"backend"_s) return m_standin->backendUrl();
    if (listener == u"futures"_s) return m_standin->futuresRestUrl();
    if (listener == u"spot"_s) return m_standin->spotRestUrl();
    if (listener == u"web"_s) return m_standin->webUrl();
    if (listener == u"control"_s) return m_standin->controlUrl();
    if (listener == u"ws"_s) return m_standin->futuresWsUrl();
    if (listener == u"region0"_s) return m_standin->regionUrls().value(0);
    if (listener == u"region1"_s) return m_standin->regionUrls().value(1);
    // An unknown name gives an empty address, which has no port and so fails the port check in the
    // plain-text test.
    return {};
}

void TestStandinTransport::plainHttpGetsNoHttpAnswer_data()
{
    QTest::addColumn<QString>("listener");
    for (const char *name : {"backend", "futures", "spot", "web", "control", "ws", "region0", "region1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestStandinTransport::plainHttpGetsNoHttpAnswer()
{
    QFETCH(QString, listener);
    const QUrl url(urlOf(listener));
    // QUrl::port() is -1 when the address names no port, and the cast to quint16 below would turn
    // that into 65535.
    QVERIFY(url.port() > 0);

    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, quint16(url.port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray received;
    // qWaitFor keeps the event loop running so the socket can receive. The wait succeeds only once
    // the connection is closed, so a listener that leaves it open for 15 seconds fails here.
    QVERIFY(QTest::qWaitFor([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 15000));
    // Takes what is still buffered after the last poll; it can be read even though the connection
    // is closed.
    received += socket.readAll();
    // Some bytes may come back, such as a TLS alert; only an HTTP status line counts as an answer.
    QVERIFY2(!received.contains("HTTP/"), received.constData());
}

void TestStandinTransport::httpsListenersAnswer_data()
{
    QTest::addColumn<QString>("listener");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // Only the start is compared, so a suffix such as a charset may follow the type.
    QTest::addColumn<QByteArray>("contentTypeStart");

    QTest::newRow("backend health") << u"backend"_s << u"/health"_s << 200 << QByteArray("application/json");
    QTest::newRow("region 0 health") << u"region0"_s << u"/health"_s << 200 << QByteArray("application/json");
    QTest::newRow("region 1 health") << u"region1"_s << u"/health"_s << 200 << QByteArray("application/json");
    QTest::newRow("backend unknown path") << u"backend"_s << u"/no-such-thing"_s << 404 << QByteArray("application/json");
    // Status 400 rather than 404 shows that the path is known and the request was turned down for
    // its missing parameter.
    QTest::newRow("futures klines without a symbol") << u"futures"_s << u"/fapi/v1/klines"_s << 400 << QByteArray("application/json");
    QTest::newRow("spot klines without a symbol") << u"spot"_s << u"/api/v3/klines"_s << 400 << QByteArray("application/json");
    QTest::newRow("futures unknown path") << u"futures"_s << u"/fapi/v1/no-such-thing"_s << 404 << QByteArray("application/json");
    QTest::newRow("web site page") << u"web"_s << u"/"_s << 200 << QByteArray("text/html");
    QTest::newRow("control log") << u"control"_s << u"/control/log"_s << 200 << QByteArray("application/json");
}

void TestStandinTransport::httpsListenersAnswer()
{
    QFETCH(QString, listener);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentTypeStart);

    PendingHttps call("GET", urlOf(listener) + path);
    const HttpsAnswer answer = call.wait();
    // Checked before the status, so a failed connection is reported with its error and not as a
    // wrong status.
    QVERIFY2(answer.answered, qPrintable(u"no answer, error "_s + QString::number(answer.error)));
    QCOMPARE(answer.status, status);
    QVERIFY2(answer.contentType.startsWith(contentTypeStart), answer.contentType.constData());
    if (status == 200 && path == u"/health"_s)
        QCOMPARE(answer.json(), QJsonObject({{u"status"_s, u"ok"_s}}));
    if (status == 404)
        QCOMPARE(answer.json().value(u"detail"_s).toString(), u"Not Found"_s);
}

void TestStandinTransport::streamsAcceptSecureWebSockets()
{
    QWebSocket socket;
    // Must be set before open(), which starts the TLS handshake with this configuration.
    socket.setSslConfiguration(makeSslConfiguration(certDir() + u"/ca.pem"_s));
    socket.open(QUrl(m_standin->futuresWsUrl() + u"/ws/btcusdt@aggTrade"_s));
    // QWebSocket reports ConnectedState only after the HTTP upgrade, so this covers both the TLS
    // handshake and the WebSocket one.
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 15000));
    socket.close();
}

QTEST_GUILESS_MAIN(TestStandinTransport)
#include "test_standin_transport.moc"
