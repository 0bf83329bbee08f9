#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QUrl>

#include "chart/market/stream_channel.h"

namespace vantorel::test {

// A connection the test drives by hand; like the real one it calls nothing after close().
class FakeChannel final : public StreamChannel
{
public:
    FakeChannel(QUrl url, Handlers handlers)
        : url(std::move(url))
        , m_handlers(std::move(handlers))
    {
    }

    void close() override { closed = true; }

    void open() const { call(m_handlers.opened); }
    void end() const { call(m_handlers.ended); }
    void fail() const { call(m_handlers.error); }
    void send(const QByteArray &message) const
    {
        if (!closed)
            m_handlers.message(message);
    }
    // Ignores the closed flag: a late frame already queued when the channel was replaced.
    void sendLate(const QByteArray &message) const { m_handlers.message(message); }

    QUrl url;
    bool closed = false;

private:
    void call(const std::function<void()> &handler) const
    {
        if (!closed && handler)
            handler();
    }

    Handlers m_handlers;
};

// Every channel a connector opened, oldest first; the feed owns them.
struct FakeConnections
{
    QList<FakeChannel *> opened;

    StreamConnect connector()
    {
        return [this](const QUrl &url, StreamChannel::Handlers handlers) {
            auto channel = std::make_unique<FakeChannel>(url, std::move(handlers));
            opened.append(channel.get());
            return channel;
        };
    }
};

} // namespace vantorel::test
