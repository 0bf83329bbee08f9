#pragma once

#include <QString>

namespace vantorel {

// The base coin of a symbol ("btcusdt " → "BTC", "ETH/USDT" → "ETH"); empty when it holds a blank.
QString baseCoinOf(const QString &symbol);

} // namespace vantorel
