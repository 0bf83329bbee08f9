#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QUrl>

namespace vantorel {

// One open exchange stream connection. The handlers are called on the user-interface thread
// until the channel is closed or destroyed; after close() none is called again.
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

// The platform's WebSocket client.
std::unique_ptr<StreamChannel> connectWebSocket(const QUrl &url, StreamChannel::Handlers handlers);

} // namespace vantorel
