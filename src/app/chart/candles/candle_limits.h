#pragma once

#include <QtGlobal>

namespace vantorel {

// Rows asked of each candle source.
inline constexpr int kBackendFullLoadLimit = 300;
// While the chosen timeframe comes from the exchange the backend answer only carries the lists.
inline constexpr int kBackendExchangeOnlyLimit = 20;
inline constexpr int kBackendOlderPageLimit = 120;
inline constexpr int kExchangePageLimit = 300;
inline constexpr int kLiveRefreshLimit = 2;

// An exchange answer this long means older candles exist.
constexpr bool exchangeHasMoreHistory(qsizetype klineCount)
{
    return klineCount >= kExchangePageLimit;
}

} // namespace vantorel
