#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include "http/http_outcome.h"

class QSslSocket;

namespace vantorel::standin {

// One encrypted connection: parses its requests one after the other and writes each answer,
// possibly delayed or worked out off the event loop, before it reads the next. A peer that
// sends far more than it waits for, or stops taking its answers, is not buffered without end.
// Lives as a child of its socket.
class HttpConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpConnection)
public:
    HttpConnection(QSslSocket *socket, RequestHandler handler, int idleTimeoutMs);

    // Waiting for its client's next request, with none under way: a connection the listener may
    // close to make room. Since when it has been so, on the steady clock.
    bool isIdle() const;
    qint64 idleSinceMs() const { return m_idleSinceMs; }
    // Closes it at once, whatever it still holds.
    void evict();

private:
    void onReadyRead();
    void onBytesWritten();
    void processNext();
    void answerAfter(int delayMs, const HttpResponse &response, bool keepAlive);
    void answer(const HttpResponse &response, bool keepAlive);
    void dropAfter(int delayMs);
    void drop();
    void cutOff();
    void onIdle();
    qint64 unsentBytes() const;

    QSslSocket *m_socket;
    RequestHandler m_handler;
    QTimer m_idleTimer;  // closes a kept-alive connection that its client forgot
    QTimer m_stallTimer; // closes one whose peer takes none of its unsent answers
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_waitingForPeer = false; // too much unsent output: no request is taken until it drains
    bool m_closing = false;
    qint64 m_idleSinceMs = 0;
};

} // namespace vantorel::standin
