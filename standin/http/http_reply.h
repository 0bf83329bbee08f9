#pragma once

#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QFuture>

#include "http/http_response.h"

namespace vantorel::standin {

// A route's answer: a response now, or one still being worked out off the event loop (a
// password hash, say). The listener reads the next request of that connection only once it
// has written the answer; other connections are served meanwhile.
class HttpReply final
{
public:
    HttpReply() = default;
    // Implicit, so that a route that answers at once returns its response as it is.
    HttpReply(HttpResponse response)
        : m_response(std::move(response))
    {
    }
    HttpReply(QFuture<HttpResponse> later)
        : m_later(std::move(later))
    {
    }

    // The answer once the work is done: finish gets the work's result on the event-loop thread,
    // where the tables may be used, and makes the response.
    template <typename T, typename Finish>
    static HttpReply after(QFuture<T> work, Finish &&finish)
    {
        return HttpReply(work.then(QCoreApplication::instance(), std::forward<Finish>(finish)));
    }

    bool isReady() const { return !m_later.has_value(); }
    // The response of a ready reply.
    const HttpResponse &response() const { return m_response; }
    // The pending response of a reply that is not ready.
    const QFuture<HttpResponse> &later() const { return *m_later; }

private:
    HttpResponse m_response;
    std::optional<QFuture<HttpResponse>> m_later;
};

} // namespace vantorel::standin
