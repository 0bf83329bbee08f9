#pragma once

#include <chrono>

#include <QCoroTask>

class QNetworkReply;

namespace vantorel {

struct HttpResponse;

inline constexpr std::chrono::milliseconds kDefaultRequestTimeout{15000};

// Awaits a started request within the limit. An answer is returned whatever its status (5xx also
// calls the slow-server notifier). A time-out raises ApiError "request_timeout"; a transport
// failure (refused, host not found, closed by the remote, unreachable, TLS) raises
// "network_unavailable"; any other failure passes on as a GeneralFailure with Qt's text.
// On a time-out the request is left to finish on its own; its late answer is ignored.
QCoro::Task<HttpResponse> sendWithTimeout(QNetworkReply *reply,
                                          std::chrono::milliseconds timeout = kDefaultRequestTimeout);

} // namespace vantorel
