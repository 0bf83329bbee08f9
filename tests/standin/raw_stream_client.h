#pragma once

#include <QByteArray>
#include <QString>

#include "raw_https_connection.h"

namespace vantorel::test {

// A WebSocket client written out by hand over one TLS connection, for what QWebSocket never
// does: stop reading, send a message that never ends, and show the server's ping frames.
class RawStreamClient final
{
public:
    // url: "wss://127.0.0.1:<port>"; target: the path and query asked for; from: the loopback
    // address to come from, when given.
    RawStreamClient(const QString &url, const QString &target, const QHostAddress &from = {});

    // The status of the handshake's answer (101 when upgraded); 0 when none came.
    int upgrade(int timeoutMs = 20000);
    // Takes in what has arrived and counts its frames.
    void readFrames();
    bool waitPings(int count, int timeoutMs);
    bool waitClosed(int timeoutMs);
    // Waits for the server's reset without reading anything of what it sent.
    bool waitReset(int timeoutMs);
    bool isOpen() const { return m_connection.isOpen(); }
    // Lets nothing more be read: the server's output waits in its own queue.
    void stopReading();
    // Sends one binary message of `total` bytes that never ends, as a single frame declaring its
    // length or as fragments of `fragment` bytes with none the last; stops early when the server
    // closes. The bytes handed over before that.
    qint64 sendUnfinished(qint64 total, qint64 fragment, bool oneFrame, int timeoutMs);

    int pings = 0;
    int dataFrames = 0;
    int closeFrames = 0;

private:
    static QByteArray frameHeader(int opcode, bool final, qint64 length);
    bool writeThrottled(const QByteArray &bytes, int timeoutMs);

    RawHttpsConnection m_connection;
    QString m_target;
    QByteArray m_pending; // received bytes that do not make a whole frame yet
};

} // namespace vantorel::test
