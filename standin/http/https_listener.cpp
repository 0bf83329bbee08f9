#include "http/https_listener.h"

#include <QSslSocket>

#include "http/http_connection.h"

namespace vantorel::standin {

HttpsListener::HttpsListener(const QSslConfiguration &tls, RequestHandler handler, int idleTimeoutMs,
                             QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_idleTimeoutMs(idleTimeoutMs)
{
    m_server.setSslConfiguration(tls);
    m_server.setHandshakeTimeout(kHandshakeTimeoutMs);
    // Handshakes under way count as pending, and past the limit nothing more is accepted: room
    // for more than the connections kept, so that peers that never start TLS hold up no one.
    m_server.setMaxPendingConnections(kMaxPendingHandshakes);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &HttpsListener::onPendingConnection);
    // A failed handshake leaves the socket to the server, which closes it; nothing to answer.
}

bool HttpsListener::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 HttpsListener::port() const
{
    return m_server.serverPort();
}

QString HttpsListener::errorString() const
{
    return m_server.errorString();
}

bool HttpsListener::makeRoom(const QString &client)
{
    qsizetype oldest = -1;
    for (qsizetype i = 0; i < m_open.size(); ++i) {
        const HttpConnection *connection = m_open.at(i).connection;
        if (!connection || !connection->isIdle() || (!client.isEmpty() && m_open.at(i).client != client))
            continue;
        if (oldest < 0 || connection->idleSinceMs() < m_open.at(oldest).connection->idleSinceMs())
            oldest = i;
    }
    if (oldest < 0)
        return false;
    // Out of the count at once: its socket goes on the next turn of the event loop.
    const QPointer<HttpConnection> evicted = m_open.takeAt(oldest).connection;
    evicted->evict();
    return true;
}

void HttpsListener::onPendingConnection()
{
    while (m_server.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection());
        if (!socket)
            continue;
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->state() != QAbstractSocket::ConnectedState) {
            socket->deleteLater();
            continue;
        }
        m_open.removeIf([](const Open &open) { return open.connection.isNull(); });
        const QString client = socket->peerAddress().toString();
        const auto ofClient = std::count_if(m_open.cbegin(), m_open.cend(),
                                            [&client](const Open &open) { return open.client == client; });
        // Closed unread when no room can be made: one peer must not use up the process's files.
        const bool room = (ofClient < kMaxConnectionsPerClient || makeRoom(client))
                          && (m_open.size() < kMaxConnections || makeRoom({}));
        if (!room) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *connection = new HttpConnection(socket, m_handler, m_idleTimeoutMs);
        m_open.append(Open{connection, client});
    }
}

} // namespace vantorel::standin
