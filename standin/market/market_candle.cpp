/*
 * Folds a later candle into an earlier one. The open and openTime stay and the close is replaced,
 * so candles must be merged in time order.
 */
#include "market/market_candle.h"

#include <algorithm>

namespace vantorel::standin {

void MarketCandle::merge(const MarketCandle &later)
{
    high = std::max(high, later.high);
    low = std::min(low, later.low);
    close = later.close;
    volume += later.volume;
    quoteVolume += later.quoteVolume;
    takerBuyVolume += later.takerBuyVolume;
    takerBuyQuoteVolume += later.takerBuyQuoteVolume;
    trades += later.trades;
    fills += later.fills;
    if (firstTradeId < 0)
        firstTradeId = later.firstTradeId;
}

} // namespace vantorel::standin
