#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QString>

namespace vantorel::test {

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
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        bool drop = false; // close the connection without an answer
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit TlsFixtureServer(QObject *parent = nullptr);
    ~TlsFixtureServer() override;

    bool listen();
    quint16 port() const;
    QString baseUrl() const;

    void route(const QByteArray &path, Handler handler);
    void reply(const QByteArray &path, Reply reply);

    QList<Request> requests;

private:
    void onConnection();
    void respond(QSslSocket *socket, const Request &request);

    QSslServer m_server;
    QHash<QByteArray, Handler> m_routes;
};

} // namespace vantorel::test
