#pragma once

#include <QtGlobal>

namespace vantorel::standin {

// One candle in whole units: prices in ticks, amounts in lots, quote amounts in tick × lot, so
// that coarser candles are exact sums of finer ones.
struct MarketCandle
{
    qint64 openTime = 0; // epoch ms
    qint64 open = 0;
    qint64 high = 0;
    qint64 low = 0;
    qint64 close = 0;
    qint64 volume = 0;
    qint64 quoteVolume = 0;
    qint64 takerBuyVolume = 0;
    qint64 takerBuyQuoteVolume = 0;
    qint64 trades = 0; // aggregate trades
    qint64 fills = 0; // the fills they aggregate, which the klines count
    qint64 firstTradeId = -1; // -1: no trade yet

    // Appends a later candle of the same symbol.
    void merge(const MarketCandle &later);
};

// One aggregate trade; price in ticks and quantity in lots.
struct MarketTrade
{
    qint64 id = 0;
    qint64 time = 0;
    qint64 price = 0;
    qint64 quantity = 0;
    qint64 normalQuantity = 0; // without the part that met retail price improvement orders
    qint64 firstFillId = 0;
    qint64 lastFillId = 0;
    bool buyerIsMaker = false;
};

// One forced liquidation order; prices in ticks and quantities in lots.
struct MarketLiquidation
{
    qint64 time = 0;
    qint64 price = 0;    // the average fill price
    qint64 quantity = 0; // filled
    qint64 orderPrice = 0;    // the limit, worse than the fills: below them for a sell
    qint64 orderQuantity = 0; // at least the filled quantity
    bool isSell = false; // a long closed by force
};

} // namespace vantorel::standin
