#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include "http/http_outcome.h"

class QSslSocket;

namespace vantorel::standin {

// One encrypted connection: parses its requests one after the other and writes each answer,
// possibly delayed, before it reads the next. Lives as a child of its socket.
class HttpConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpConnection)
public:
    HttpConnection(QSslSocket *socket, RequestHandler handler);

private:
    void onReadyRead();
    void processNext();
    void finish(const HttpOutcome &outcome, bool keepAlive);
    void onIdle();

    QSslSocket *m_socket;
    RequestHandler m_handler;
    QTimer m_idleTimer; // closes a kept-alive connection that its client forgot
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_closing = false;
};

} // namespace vantorel::standin
