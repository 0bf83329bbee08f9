/*
 * Serves prepared HTTPS answers on a loopback port, including delayed, cut-off and dropped ones.
 * onConnection() collects a socket's bytes until parseRequest() finds a whole request, records it
 * and passes it to respond(), which asks the path's handler for a Reply and writes the head and
 * body. From there stream() sends timed filler before finish(), or finish() runs at once.
 * Everything after listen() is driven by signals and timers, so the object's thread needs a
 * running event loop. The public counters and the request list are filled along the way for tests
 * to read.
 */
#include "tls_fixture_server.h"

#include <algorithm>

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include "test_paths.h"

using namespace Qt::StringLiterals;

namespace vantorel::test {
namespace {
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Set on a socket once the server closes it itself; any other close is the client's.
constexpr char kServerDone[] = "fixtureServerDone";
// Above this many unsent bytes stream() skips its turn. The check comes before the write, so the
// queue can pass the limit by about one piece.
constexpr qint64 kStreamBacklog = 256 * 1024;

QByteArray framed(TlsFixtureServer::Framing framing, const QByteArray &piece)
{
    // A chunk is its size in hexadecimal, then the bytes: "hello" becomes "5\r\nhello\r\n", and
    // 65536 bytes start with "10000". An empty piece must not be framed, since a chunk of size 0
    // ends the body.
    if (framing != TlsFixtureServer::Framing::Chunked || piece.isEmpty())
        return piece;
    return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
}

// Parses a complete request from the buffer, or returns false while more bytes are needed.
bool parseRequest(const QByteArray &buffer, TlsFixtureServer::Request &out)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    out.head = buffer.left(end);
    const QList<QByteArray> lines = out.head.split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    out.method = start.value(0);
    out.target = start.value(1);
    out.path = out.target.left(out.target.indexOf('?') < 0 ? out.target.size() : out.target.indexOf('?'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            const QByteArray name = line.left(colon).trimmed().toLower();
            out.headerNames.append(name);
            // A repeated header keeps its last value here, while headerNames lists each
            // occurrence.
            out.headers.insert(name, line.mid(colon + 1).trimmed());
        }
    }
    const qsizetype length = out.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n". With a head of 100 bytes and a Content-Length of 20,
    // the request is complete at 124 bytes.
    if (buffer.size() < end + 4 + length)
        return false;
    out.body = buffer.mid(end + 4, length);
    return true;
}
} // namespace

QSslConfiguration localServerTls()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QFile certFile(certDir() + u"/server.pem"_s);
    QFile keyFile(certDir() + u"/server.key"_s);
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    configuration.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
    // As a server, this means clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

TlsFixtureServer::TlsFixtureServer(QObject *parent)
    : QObject(parent)
{
    m_server.setSslConfiguration(localServerTls());
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &TlsFixtureServer::onConnection);
}

TlsFixtureServer::~TlsFixtureServer()
{
    // Connections still open go quietly: their close is no client's doing.
    for (QSslSocket *socket : m_server.findChildren<QSslSocket *>()) {
        // Cut first, because deleting an open socket can emit disconnected, and the handler would
        // then raise clientHangUps.
        socket->disconnect(this);
        delete socket;
    }
}

bool TlsFixtureServer::listen()
{
    // Port 0 lets the system pick a free one, so port() and baseUrl() are meaningful only after
    // this succeeds.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 TlsFixtureServer::port() const
{
    return m_server.serverPort();
}

QString TlsFixtureServer::baseUrl() const
{
    return u"https://127.0.0.1:"_s + QString::number(port());
}

void TlsFixtureServer::route(const QByteArray &path, Handler handler)
{
    // A second call for the same path replaces its handler, so a test can change the answer
    // between requests.
    m_routes.insert(path, std::move(handler));
}

void TlsFixtureServer::reply(const QByteArray &path, Reply value)
{
    route(path, [value](const Request &) { return value; });
}

int TlsFixtureServer::requestCount(const QByteArray &path) const
{
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [&path](const Request &request) { return request.path == path; }));
}

void TlsFixtureServer::onConnection()
{
    while (m_server.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection());
        if (!socket)
            continue;
        ++connections;
        // One buffer per socket, kept alive by the readyRead handler, so a request split over
        // several reads adds up.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            if (!socket->property(kServerDone).toBool())
                ++clientHangUps;
            socket->deleteLater();
        });
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Made anew for each attempt: parseRequest() fills in the headers before it finds body
            // bytes missing, and reusing the object would list the header names twice.
            Request request;
            if (!parseRequest(*buffer, request))
                return;
            buffer->clear();
            requests.append(request);
            respond(socket, request);
        });
    }
}

void TlsFixtureServer::respond(QSslSocket *socket, const Request &request)
{
    const auto handler = m_routes.value(request.path);
    // The handler runs as soon as the request is complete; delayMs holds back only the sending of
    // its answer.
    Reply answer = handler ? handler(request) : Reply{.status = 404, .body = R"({"detail":"Not Found"})"};
    const auto send = [this, socket, answer] {
        if (answer.drop) {
            // Must be set before abort(), which emits disconnected at once; the handler would
            // otherwise count a client hang-up.
            socket->setProperty(kServerDone, true);
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
        if (!answer.contentType.isEmpty())
            out += "Content-Type: " + answer.contentType + "\r\n";
        for (const auto &[name, value] : answer.headers)
            out += name + ": " + value + "\r\n";
        switch (answer.framing) {
        case Framing::Length: {
            // A body of 10 bytes with streamBytes 1000 declares 1010. Endless streaming (-1) adds
            // nothing, so only the 10 are declared unless declaredLength is set.
            const qint64 declared = answer.declaredLength >= 0 ? answer.declaredLength
                                                               : answer.body.size() + std::max<qint64>(answer.streamBytes, 0);
            out += "Content-Length: " + QByteArray::number(declared) + "\r\n";
            break;
        }
        case Framing::Chunked:
            out += "Transfer-Encoding: chunked\r\n";
            break;
        case Framing::Close:
            break;
        }
        out += "Connection: close\r\n\r\n";
        out += framed(answer.framing, answer.body);
        socket->write(out);
        if (answer.streamBytes != 0)
            stream(socket, answer, answer.streamBytes);
        else
            finish(socket, answer);
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, send);
    else
        send();
}

void TlsFixtureServer::stream(QSslSocket *socket, const Reply &answer, qint64 left)
{
    auto *timer = new QTimer(socket);
    timer->setInterval(answer.streamIntervalMs);
    // left is the handler's own copy, and mutable lets it count down from one tick to the next.
    connect(timer, &QTimer::timeout, this, [this, socket, timer, answer, left]() mutable {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // Writes only as fast as the client takes the bytes, so a client that stops reading
        // stops the stream too.
        if (socket->bytesToWrite() + socket->encryptedBytesToWrite() > kStreamBacklog)
            return;
        // With 100000 bytes left and pieces of 65536, the first tick writes 65536 and the second
        // the remaining 34464. A negative left always takes a full piece and never reaches 0, so
        // that stream ends only with the connection.
        const qint64 size = left < 0 ? answer.streamChunk : std::min<qint64>(answer.streamChunk, left);
        socket->write(framed(answer.framing, QByteArray(size, 'x')));
        bytesStreamed += size;
        if (left > 0)
            left -= size;
        if (left == 0) {
            timer->stop();
            finish(socket, answer);
        }
    });
    timer->start();
}

void TlsFixtureServer::finish(QSslSocket *socket, const Reply &answer)
{
    // The socket stays unmarked here, so when the client closes it later, that counts as a client
    // hang-up.
    if (answer.holdOpen)
        return;
    // The chunk of size 0 tells the client the body is complete; cutShort leaves it out, so the
    // body ends unfinished.
    if (answer.framing == Framing::Chunked && !answer.cutShort)
        socket->write("0\r\n\r\n");
    socket->setProperty(kServerDone, true);
    // Bytes still queued are written before the socket closes, unlike with abort().
    socket->disconnectFromHost();
}

} // namespace vantorel::test
