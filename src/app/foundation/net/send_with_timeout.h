#pragma once

#include <chrono>

#include <QCoroTask>
#include <QtGlobal>

class QNetworkReply;

namespace vantorel {

struct HttpResponse;

inline constexpr std::chrono::milliseconds kDefaultRequestTimeout{15000};
// The largest answer body taken unless a caller asks for more.
inline constexpr qint64 kDefaultMaxBodyBytes = 8 * 1024 * 1024;

// Awaits a started request within the limit. An answer is returned whatever its status (5xx also
// calls the slow-server notifier). A time-out aborts the request and raises ApiError
// "request_timeout". A body that is declared or arrives larger than maxBodyBytes aborts the
// request and raises "response_too_large"; the body is read as it comes and never held past the
// limit. A transport failure (refused, host not found, closed by the remote, unreachable, TLS,
// a body cut short even after its status arrived, a dropped request that could not be resent)
// raises "network_unavailable"; any other failure passes on as a GeneralFailure with Qt's text.
// Quiet leaves the slow-server notifier alone (the region probes, whose failures pick another server).
enum class SlowServerNotice { Raise, Quiet };

QCoro::Task<HttpResponse> sendWithTimeout(QNetworkReply *reply,
                                          std::chrono::milliseconds timeout = kDefaultRequestTimeout,
                                          qint64 maxBodyBytes = kDefaultMaxBodyBytes,
                                          SlowServerNotice notice = SlowServerNotice::Raise);

} // namespace vantorel
