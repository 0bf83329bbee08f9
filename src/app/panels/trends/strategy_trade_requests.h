#pragma once

#include <chrono>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

inline constexpr std::chrono::milliseconds kTickerPriceTimeout{8000};

// The simulated strategy trades of the backend. Each accepts any status below 400; 400 or more
// goes to decodeApiError.

// GET "/trading/strategy-trades?trade_status&limit=50&offset=0" and "symbol" (trimmed) when not
// blank. Throws when "trades" holds an element that is not an object.
QCoro::Task<QList<QJsonObject>> fetchStrategyTrades(const ApiClient &api, QString token, QString symbol,
                                                     QString status);
// PUT "/trading/strategy-trades/{id}" with the body as it stands.
QCoro::Task<QJsonObject> updateStrategyTrade(const ApiClient &api, QString token, qint64 id, QByteArray body);
// POST "/trading/strategy-trades" with the body as it stands.
QCoro::Task<QJsonObject> createStrategyTrade(const ApiClient &api, QString token, QByteArray body);

// The last price of "BTC/USDT" on the exchange's USD-M futures market, read from futuresBase (the
// app's futures address when empty) with the app's TLS trust. It is the exchange's answer, not the
// backend's: no session hook and no slow-server notice. Throws on a malformed symbol, a status of
// 400 or more, a time-out or an answer without a finite price above 0.
QCoro::Task<double> fetchFuturesTickerPrice(QString symbol, QString futuresBase = {},
                                            std::chrono::milliseconds timeout = kTickerPriceTimeout);

} // namespace vantorel
