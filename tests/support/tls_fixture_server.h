#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QString>

class QSslConfiguration;

namespace vantorel::test {

// The local certificate and key, as a test server on 127.0.0.1 serves them.
QSslConfiguration localServerTls();

// A small HTTPS server on 127.0.0.1 with the local certificate, answering one request per
// connection from handlers the test sets per path.
class TlsFixtureServer final : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray path;
        QByteArray head; // request line and header lines as they came, up to the blank line
        QList<QByteArray> headerNames; // in order of arrival, lower case
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    enum class Framing {
        Length,  // Content-Length: the body's size, or declaredLength when set
        Chunked, // Transfer-Encoding: chunked, ended by the last chunk unless cut short
        Close,   // no length: the body ends where the connection does
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        bool drop = false; // close the connection without an answer
        Framing framing = Framing::Length;
        qint64 declaredLength = -1; // a Content-Length other than the body's own
        // After the body: this many more filler bytes (-1: for as long as the client stays),
        // in pieces of streamChunk bytes, one piece every streamIntervalMs.
        qint64 streamBytes = 0;
        int streamChunk = 64 * 1024;
        int streamIntervalMs = 0;
        bool holdOpen = false; // once written, leave the connection open rather than closing it
        bool cutShort = false; // close before the framing's end (Chunked: no last chunk)
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit TlsFixtureServer(QObject *parent = nullptr);
    ~TlsFixtureServer() override;

    bool listen();
    quint16 port() const;
    QString baseUrl() const;

    void route(const QByteArray &path, Handler handler);
    void reply(const QByteArray &path, Reply reply);
    int requestCount(const QByteArray &path) const;

    QList<Request> requests;
    int connections = 0;       // TLS connections accepted
    int clientHangUps = 0;     // connections the client closed before the server was done with them
    qint64 bytesStreamed = 0;  // filler bytes written for streamBytes, over all connections

private:
    void onConnection();
    void respond(QSslSocket *socket, const Request &request);
    void stream(QSslSocket *socket, const Reply &answer, qint64 left);
    void finish(QSslSocket *socket, const Reply &answer);

    QSslServer m_server;
    QHash<QByteArray, Handler> m_routes;
};

} // namespace vantorel::test
