#pragma once

#include <QString>

namespace vantorel::standin {

// "btc", "BTCUSDT" and "BTC/USDT" all name "BTCUSDT".
QString exchangeSymbolOf(const QString &symbol);
// "BTCUSDT" as the backend shows it: "BTC/USDT".
QString displaySymbolOf(const QString &exchangeSymbol);

} // namespace vantorel::standin
