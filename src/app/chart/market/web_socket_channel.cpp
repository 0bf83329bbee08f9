#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include "chart/market/stream_channel.h"
#include "foundation/net/tls_trust.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Close codes Qt sets when it refuses what the peer sent: a protocol fault, text that is not
// UTF-8, a frame or message past the limits.
bool isRefusal(QWebSocketProtocol::CloseCode code)
{
    switch (code) {
    case QWebSocketProtocol::CloseCodeProtocolError:
    case QWebSocketProtocol::CloseCodeDatatypeNotSupported:
    case QWebSocketProtocol::CloseCodeWrongDatatype:
    case QWebSocketProtocol::CloseCodeTooMuchData:
    case QWebSocketProtocol::CloseCodeMissingExtension:
        return true;
    default:
        return false;
    }
}

class WebSocketChannel final : public StreamChannel
{
public:
    WebSocketChannel(const QUrl &url, Handlers handlers, const WebSocketLimits &limits)
        : m_socket(new QWebSocket)
        , m_handlers(std::move(handlers))
    {
        QWebSocket *socket = m_socket;
        socket->setMaxAllowedIncomingFrameSize(limits.maxFrameBytes);
        socket->setMaxAllowedIncomingMessageSize(limits.maxMessageBytes);
        // Bounded, so that nothing a peer sends (before or after the handshake) piles up, and
        // Qt's search for the handshake's lines never runs over more than this.
        socket->setReadBufferSize(limits.readBufferBytes);
        QObject::connect(socket, &QWebSocket::connected, socket, [this] {
            m_handshakeTimer.stop();
            call(m_handlers.opened);
        });
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [this](const QString &text) { deliver(text.toUtf8()); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                         [this](const QByteArray &bytes) { deliver(bytes); });
        // Qt 6.4 still names the signal error(); errorOccurred arrived later.
        const auto errorSignal = qOverload<QAbstractSocket::SocketError>(&QWebSocket::error);
        QObject::connect(socket, errorSignal, socket, [this](QAbstractSocket::SocketError) {
            // A failed handshake leaves Qt's socket open and parsing every later byte as another
            // answer line; it must go at once.
            if (m_socket != nullptr && m_socket->state() != QAbstractSocket::ConnectedState)
                fail();
            else
                call(m_handlers.error);
        });
        QObject::connect(socket, &QWebSocket::aboutToClose, socket, [this] {
            if (m_socket != nullptr && isRefusal(m_socket->closeCode()))
                fail();
        });
        QObject::connect(socket, &QWebSocket::disconnected, socket, [this] { end(); });
        m_handshakeTimer.setSingleShot(true);
        QObject::connect(&m_handshakeTimer, &QTimer::timeout, socket, [this] { fail(); });
        m_handshakeTimer.start(limits.handshakeTimeout);
        // The build's trust, as the REST requests have it, even when no request has set it yet.
        socket->setSslConfiguration(appSslConfiguration());
        socket->open(url);
    }

    ~WebSocketChannel() override { close(); }

    void close() override
    {
        m_handshakeTimer.stop();
        if (m_socket == nullptr)
            return;
        // Disconnect first: closing emits disconnected, which must not look like a dropped line.
        QWebSocket *socket = m_socket;
        m_socket = nullptr;
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        socket->deleteLater();
    }

private:
    void call(const std::function<void()> &handler) const
    {
        if (m_socket != nullptr && handler)
            handler();
    }

    // A stream error, then the end of the connection without waiting for the peer.
    void fail()
    {
        m_handshakeTimer.stop();
        if (m_failed || m_socket == nullptr)
            return;
        m_failed = true;
        call(m_handlers.error);
        if (m_socket == nullptr)
            return;
        m_socket->abort();
        end();
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_handshakeTimer.stop();
        call(m_handlers.ended);
    }

    void deliver(const QByteArray &bytes) const
    {
        if (m_socket != nullptr && !m_failed && m_handlers.message)
            m_handlers.message(bytes);
    }

    QWebSocket *m_socket;
    Handlers m_handlers;
    QTimer m_handshakeTimer;
    bool m_ended = false;
    bool m_failed = false;
};
} // namespace

std::unique_ptr<StreamChannel> connectWebSocket(const QUrl &url, StreamChannel::Handlers handlers)
{
    return std::make_unique<WebSocketChannel>(url, std::move(handlers), WebSocketLimits{});
}

StreamConnector webSocketConnector(WebSocketLimits limits)
{
    return StreamConnector(
        [limits](const QUrl &url, StreamChannel::Handlers handlers) -> std::unique_ptr<StreamChannel> {
            return std::make_unique<WebSocketChannel>(url, std::move(handlers), limits);
        },
        streamThread());
}

QThread *streamThread()
{
    static QThread *const thread = [] {
        // Made here, on the thread that builds the streams, so that the stream thread only reads it.
        appSslConfiguration();
        auto *made = new QThread;
        made->setObjectName(u"exchange streams"_s);
        made->start();
        // Ended before the application object goes; what still lives on it is the process's end.
        qAddPostRoutine([] {
            streamThread()->quit();
            streamThread()->wait();
        });
        return made;
    }();
    return thread;
}

} // namespace vantorel
