#pragma once

#include <QByteArray>

#include "http/http_request.h"

namespace vantorel::standin {

// The largest request head and body taken; larger ones are answered 431 and 413.
inline constexpr qsizetype kMaxRequestHeaderBytes = 64 * 1024;
inline constexpr qsizetype kMaxRequestBodyBytes = 8 * 1024 * 1024;

struct ParsedRequest
{
    enum class State { NeedMore, Ready, Invalid };
    State state = State::NeedMore;
    HttpRequest request;
    bool keepAlive = true;
    int errorStatus = 400; // the answer for Invalid
};

// Takes one complete request off the front of the buffer. Bodies need Content-Length, given once
// and as digits only; chunked request bodies are refused, since no client of this server sends
// them.
ParsedRequest takeHttpRequest(QByteArray &buffer);

} // namespace vantorel::standin
