#pragma once

#include <chrono>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace vantorel {

struct HttpResponse;

inline constexpr std::chrono::milliseconds kRegionRequestLimit{4000};

// A GET of the server registry on its own client. Unlike the request layer it never raises the
// slow-server notice and never runs the unauthorized hook: probing another region says nothing
// about the current one. Raises ApiError "request_timeout" or "network_unavailable", or
// GeneralFailure with the client's text.
QCoro::Task<HttpResponse> regionGet(QNetworkAccessManager &client, QUrl url,
                                    std::optional<QString> token = std::nullopt,
                                    std::chrono::milliseconds limit = kRegionRequestLimit);

} // namespace vantorel
