#pragma once

#include <QByteArray>

#include "http/http_request.h"

namespace vantorel::standin {

struct ParsedRequest
{
    enum class State { NeedMore, Ready, Invalid };
    State state = State::NeedMore;
    HttpRequest request;
    bool keepAlive = true;
    int errorStatus = 400; // the answer for Invalid
};

// Takes one complete request off the front of the buffer. Bodies need Content-Length; chunked
// request bodies are refused, since no client of this server sends them.
ParsedRequest takeHttpRequest(QByteArray &buffer);

} // namespace vantorel::standin
