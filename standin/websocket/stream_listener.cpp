#include "websocket/stream_listener.h"

#include <QWebSocket>

#include "control/request_log.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

StreamListener::StreamListener(const QSslConfiguration &tls, RequestLog &log, QObject *parent)
    : QObject(parent)
    , m_server(u"vantorel-standin"_s, QWebSocketServer::SecureMode)
    , m_log(log)
{
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QWebSocketServer::newConnection, this, &StreamListener::onNewConnection);
}

bool StreamListener::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 StreamListener::port() const
{
    return m_server.serverPort();
}

QString StreamListener::errorString() const
{
    return m_server.errorString();
}

void StreamListener::onNewConnection()
{
    while (QWebSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_log.record({u"ws"_s, u"GET"_s, socket->requestUrl().path(), 101});
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace vantorel::standin
