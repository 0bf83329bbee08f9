#pragma once

#include <chrono>

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

namespace vantorel {

// The base and the pair of a symbol as typed: trimmed, upper case, "/" removed, "USDT" dropped
// from the end ("btc/usdt" -> "BTC", "BTCUSDT").
struct CoinPair
{
    QString base;
    QString pair;
};
CoinPair coinPairOf(const QString &symbol);

// Asks the exchange's public ticker price whether the pair is listed, without a token: a
// validation result with "valid", "detail" or "symbol", "market_symbol", "market_type" and
// "_statusCode". A base that is not letters and digits only (empty, "A B") is refused without a
// request. A time-out or
// no network gives its code (503); a rate limit, a server failure or an unreadable answer
// "unable_to_verify_binance_futures" (502). Never raises the slow-server notice: the exchange
// being slow says nothing about our server. An empty base address means the build's.
QCoro::Task<QVariantMap> verifyCoinOnExchange(QString symbol, QString futuresBase = {},
                                              std::chrono::milliseconds timeout = std::chrono::milliseconds(8000));

} // namespace vantorel
