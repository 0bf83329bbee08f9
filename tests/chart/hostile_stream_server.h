#pragma once

#include <atomic>

#include <QByteArray>
#include <QObject>
#include <QSslServer>
#include <QString>

class QSslSocket;

namespace vantorel::test {

// A WebSocket peer over TLS on 127.0.0.1 that misbehaves on purpose. It writes its frames by
// hand, since a well-made server cannot send a broken one. Meant to live on its own thread, so
// that the client's thread is the only one a test measures.
class HostileStreamServer final : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        Garbage,        // after the handshake, bytes that are no frame
        MegabyteFrame,  // one text frame of 1 MiB
        HugeHeader,     // a frame header that declares 1.5 GB, then a trickle of its payload
        EarlyFrames,    // frames while the handshake answer is still unfinished
        Flood,          // valid aggTrade events, 20,000 a second
        SplitAnswer,    // the handshake answer in two writes split at a line end, then events
    };

    explicit HostileStreamServer(QObject *parent = nullptr);

    bool listen();
    QString streamBase() const; // wss://127.0.0.1:port

    std::atomic<Mode> mode{Mode::Flood};
    std::atomic<int> connections{0};
    std::atomic<int> hangUps{0};        // connections the client ended
    std::atomic<qint64> messagesSent{0}; // flood events written

    static constexpr int kFloodPerSecond = 20'000;

private:
    void onConnection();
    void onReadable(QSslSocket *socket);
    void pump(QSslSocket *socket);

    QSslServer m_server;
    quint16 m_port = 0;
};

} // namespace vantorel::test
