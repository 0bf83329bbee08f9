#pragma once

#include <chrono>
#include <concepts>
#include <type_traits>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QPointer>
#include <QUrl>

class QThread;

namespace vantorel {

// One open exchange stream connection. The handlers are called on the thread that opened it until
// the channel is closed or destroyed; after close() none is called again. It is closed and
// destroyed on that thread too.
class StreamChannel
{
public:
    struct Handlers
    {
        std::function<void()> opened;
        // Text frames arrive as their UTF-8 bytes, binary frames as they are.
        std::function<void(const QByteArray &)> message;
        std::function<void()> error;
        // The connection ended (closed by the server, dropped, or failed to open).
        std::function<void()> ended;
    };

    StreamChannel() = default;
    virtual ~StreamChannel() = default;
    StreamChannel(const StreamChannel &) = delete;
    StreamChannel &operator=(const StreamChannel &) = delete;

    virtual void close() = 0;
};

// Opens a channel for a stream address; the seam tests replace.
using StreamConnect = std::function<std::unique_ptr<StreamChannel>(const QUrl &, StreamChannel::Handlers)>;

// The platform's WebSocket client with the default limits.
std::unique_ptr<StreamChannel> connectWebSocket(const QUrl &url, StreamChannel::Handlers handlers);

// The thread every exchange stream's socket and message gathering run on, started on first use
// and ended with the application, so that no raw message costs the user-interface thread.
QThread *streamThread();

// A way to open channels and the thread they live on; none: the thread of the one who opens.
struct StreamConnector
{
    StreamConnector() = default;
    template <typename Open>
        requires(!std::same_as<std::remove_cvref_t<Open>, StreamConnector>
                 && std::constructible_from<StreamConnect, Open>)
    StreamConnector(Open &&how, QThread *on = nullptr)
        : open(std::forward<Open>(how))
        , thread(on)
    {
        // The platform's client always belongs on the stream thread, whoever names it.
        if constexpr (std::is_convertible_v<Open, decltype(&connectWebSocket)>) {
            if (!thread && how == &connectWebSocket)
                thread = streamThread();
        }
    }

    StreamConnect open;
    QThread *thread = nullptr;
};

// Handlers that call the owner's methods with the generation of the connection they were made
// for, while the owner lives; the owner ignores those of an earlier generation.
template <typename Owner>
StreamChannel::Handlers generationHandlers(Owner *owner, quint64 generation, void (Owner::*opened)(quint64),
                                           void (Owner::*message)(quint64, const QByteArray &),
                                           void (Owner::*error)(quint64), void (Owner::*ended)(quint64))
{
    const QPointer<Owner> self(owner);
    const auto call = [self, generation](void (Owner::*method)(quint64)) {
        return [self, generation, method] {
            if (self)
                (self.data()->*method)(generation);
        };
    };
    return StreamChannel::Handlers{
        .opened = call(opened),
        .message =
            [self, generation, message](const QByteArray &bytes) {
                if (self)
                    (self.data()->*message)(generation, bytes);
            },
        .error = call(error),
        .ended = call(ended),
    };
}

// What a WebSocket peer may make this client hold or wait for. The exchange's events are under
// 2 KB; a frame or message past the limit closes the connection as a stream error.
struct WebSocketLimits
{
    quint64 maxFrameBytes = 64 * 1024;
    quint64 maxMessageBytes = 64 * 1024;
    // Room for one whole frame: Qt waits for a frame's payload in this buffer.
    qint64 readBufferBytes = 128 * 1024;
    // A peer that has not finished its handshake answer by then is dropped.
    std::chrono::milliseconds handshakeTimeout{10'000};
};

// The platform's WebSocket client on the stream thread; tests shorten the handshake wait.
StreamConnector webSocketConnector(WebSocketLimits limits = {});

} // namespace vantorel
