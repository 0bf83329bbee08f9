#include <QObject>
#include <QWebSocket>

#include "chart/market/stream_channel.h"
#include "foundation/net/tls_trust.h"

namespace vantorel {
namespace {
class WebSocketChannel final : public StreamChannel
{
public:
    WebSocketChannel(const QUrl &url, Handlers handlers)
        : m_socket(new QWebSocket)
        , m_handlers(std::move(handlers))
    {
        QWebSocket *socket = m_socket;
        QObject::connect(socket, &QWebSocket::connected, socket, [this] { call(m_handlers.opened); });
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [this](const QString &text) { deliver(text.toUtf8()); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                         [this](const QByteArray &bytes) { deliver(bytes); });
        // Qt 6.4 still names the signal error(); errorOccurred arrived later.
        const auto errorSignal = qOverload<QAbstractSocket::SocketError>(&QWebSocket::error);
        QObject::connect(socket, errorSignal, socket, [this](QAbstractSocket::SocketError) {
            call(m_handlers.error);
            // A connection that never opened may report only the error; it has ended all the same.
            if (m_socket != nullptr && m_socket->state() == QAbstractSocket::UnconnectedState)
                end();
        });
        QObject::connect(socket, &QWebSocket::disconnected, socket, [this] { end(); });
        // The build's trust, as the REST requests have it, even when no request has set it yet.
        socket->setSslConfiguration(appSslConfiguration());
        socket->open(url);
    }

    ~WebSocketChannel() override { close(); }

    void close() override
    {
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

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        call(m_handlers.ended);
    }

    void deliver(const QByteArray &bytes) const
    {
        if (m_socket != nullptr && m_handlers.message)
            m_handlers.message(bytes);
    }

    QWebSocket *m_socket;
    Handlers m_handlers;
    bool m_ended = false;
};
} // namespace

std::unique_ptr<StreamChannel> connectWebSocket(const QUrl &url, StreamChannel::Handlers handlers)
{
    return std::make_unique<WebSocketChannel>(url, std::move(handlers));
}

} // namespace vantorel
