#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include "chart/market/exchange_market_records.h"
#include "foundation/net/http_response.h"

class QNetworkAccessManager;

namespace vantorel {

// base + path + "?" + the encoded query pairs.
QUrl exchangeUrl(const QString &base, const QString &path, const ExchangeQuery &query = {});

// One GET on the given client with the backend's TLS trust and no extra headers. The answer
// arrives whatever its status; a time-out, a transport failure, a body cut short or larger than
// the exchange ever sends gives none. Unlike the backend's transport this never raises the
// slow-server notice: the exchange being slow says nothing about our server.
// A client gone or marked closing while the call waits gives none.
QCoro::Task<std::optional<HttpResponse>> exchangeGet(QNetworkAccessManager *client, QUrl url,
                                                     std::chrono::milliseconds timeout);

// After this the client starts no further request through exchangeGet.
void markExchangeClientClosing(QNetworkAccessManager &client);

// Ends an owned client: requests still waiting end now, as failures. Their replies report through
// queued signals, so the client goes only after those are delivered; the coroutines then find it
// closing or gone.
void closeExchangeClient(std::unique_ptr<QNetworkAccessManager> client);

} // namespace vantorel
