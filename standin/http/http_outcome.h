#pragma once

#include <functional>

#include "http/http_reply.h"
#include "http/http_request.h"

namespace vantorel::standin {

// What a listener does with one request: answer (after an optional wait) or drop the connection.
struct HttpOutcome
{
    HttpReply reply;
    int delayMs = 0;
    bool drop = false;
};

using RequestHandler = std::function<HttpOutcome(const HttpRequest &)>;

} // namespace vantorel::standin
