#include "http/https_listener.h"

#include <QSslSocket>

#include "http/http_connection.h"

namespace vantorel::standin {

HttpsListener::HttpsListener(const QSslConfiguration &tls, RequestHandler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    m_server.setSslConfiguration(tls);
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
        // Closed unread: one peer must not use up the process's files.
        if (m_open >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        // The server as context: its connections go before the sockets it owns are deleted.
        connect(socket, &QObject::destroyed, &m_server, [this] { --m_open; });
        new HttpConnection(socket, m_handler);
    }
}

} // namespace vantorel::standin
