#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QString>

class QSslSocket;

namespace vantorel::test {

// One kept-alive TLS connection to a stand-in listener that writes raw bytes and reads raw
// answers: for what a well-behaved client never does (pipelining, odd framing, not reading,
// coming from another loopback address).
class RawHttpsConnection final
{
public:
    struct Answer
    {
        int status = 0;
        QByteArray head; // status line and headers
        QByteArray body;
    };

    // Connects to the URL's host and port, from `from` when it is given.
    explicit RawHttpsConnection(const QString &url, const QHostAddress &from = {});
    ~RawHttpsConnection();
    RawHttpsConnection(const RawHttpsConnection &) = delete;
    RawHttpsConnection &operator=(const RawHttpsConnection &) = delete;

    bool waitEncrypted(int timeoutMs = 15000);
    void send(const QByteArray &bytes);
    // The next whole answer, waiting for it; none when the connection closed or time ran out first.
    std::optional<Answer> next(int timeoutMs = 20000);
    // The next whole answer if it has arrived already.
    std::optional<Answer> poll();
    // A GET of the path answered 2xx or 4xx: the server has taken this connection and serves it.
    bool roundTrip(const QString &path, int timeoutMs = 20000);
    // Waits until the server has closed the connection.
    bool waitClosed(int timeoutMs = 20000);
    // Waits until the server has reset the connection, reading nothing of what it sent before:
    // a close behind unread answers would not show until they were read.
    bool waitReset(int timeoutMs = 20000);
    bool isOpen() const;
    // Lets at most `bytes` wait unread in the client, so that a peer that stops reading fills
    // the server's send queue; 0 reads without limit again.
    void limitReading(qint64 bytes);
    void close();
    // Everything received and not yet taken as an answer, emptied.
    QByteArray takeReceived();
    // Written here and not yet sent to the network.
    qint64 unsentBytes() const;

    // A request with Host and, when there is a body, Content-Length.
    static QByteArray request(const QByteArray &method, const QString &path, const QByteArray &body = {});

private:
    std::optional<Answer> takeAnswer();

    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_received;
};

} // namespace vantorel::test
