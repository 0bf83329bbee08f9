#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "foundation/net/api_client.h"

namespace vantorel {

// The user's coin list on the backend. Each sends the bearer token and goes through the
// request layer's 15 s send.

inline constexpr int kCoinPageSize = 50;

// GET "/vantorel-coins/listing" with "page", "page_size" and, only when the trimmed text is not
// empty, "search". Status 200 only; the answer must be a JSON object.
QCoro::Task<QJsonObject> fetchCoinListing(const ApiClient &api, QString token, int page, QString search);
// DELETE "/vantorel-coins" with "coin_ids" once per id; statuses below 400.
QCoro::Task<QJsonObject> deleteCoins(const ApiClient &api, QString token, QList<qint64> ids);
// GET "/vantorel-coins/catalog-search" with the trimmed "search" (also when empty) and "limit":
// the offered base symbols.
QCoro::Task<QStringList> searchCoinCatalog(const ApiClient &api, QString token, QString search, int limit = 20);
// POST "/vantorel-coins" {"symbol"}: the add answer ("symbol", "history_filling"); a body that is
// not an object comes under "data".
QCoro::Task<QJsonObject> addCoin(const ApiClient &api, QString token, QString symbol);

// Where and how long the exchange check of validateCoin asks.
struct ExchangeCheckTarget
{
    QString futuresBase; // empty: the build's futures address
    std::chrono::milliseconds timeout{8000};
};

// GET "/vantorel-coin-validate?symbol=": the validation result with "_statusCode". A 404 asks the
// exchange instead (verifyCoinOnExchange), whatever its body. 200 and 400 give the body's
// object; any other status raises the body's error without ending the session.
QCoro::Task<QVariantMap> validateCoin(const ApiClient &api, QString token, QString symbol,
                                      ExchangeCheckTarget exchange = {});

} // namespace vantorel
