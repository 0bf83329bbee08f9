#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>

#include "http/http_outcome.h"

namespace vantorel::standin {

class HttpConnection;

// An HTTPS listener on 127.0.0.1. A peer that does not complete the TLS handshake (a plain-HTTP
// request among them) is closed without any HTTP answer. It holds at most kMaxConnections
// connections, at most kMaxConnectionsPerClient of one address: a connection past either makes
// room by closing the one that has waited longest for its next request (of that address when
// it is the address's own bound), and is closed unread when every one is busy.
class HttpsListener final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpsListener)
public:
    static constexpr int kMaxConnections = 256;
    static constexpr int kMaxConnectionsPerClient = 128;
    static constexpr int kDefaultIdleTimeoutMs = 5000;
    // A peer gets this long for its TLS handshake, and this many may be under way.
    static constexpr int kHandshakeTimeoutMs = 3000;
    static constexpr int kMaxPendingHandshakes = 512;

    HttpsListener(const QSslConfiguration &tls, RequestHandler handler, int idleTimeoutMs = kDefaultIdleTimeoutMs,
                  QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

private:
    struct Open
    {
        QPointer<HttpConnection> connection;
        QString client;
    };
    void onPendingConnection();
    // Closes the longest idle connection (of the client, when one is given); false when none is.
    bool makeRoom(const QString &client);

    QSslServer m_server;
    RequestHandler m_handler;
    int m_idleTimeoutMs;
    QList<Open> m_open; // connections handed to an HttpConnection and not yet gone
};

} // namespace vantorel::standin
