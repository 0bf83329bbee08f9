#pragma once

#include <QList>
#include <QString>

namespace vantorel::standin {

class SymbolMarket;

// One paper trade of the stand-in's shadow books: a MACD 12/26/9 cross on 15-minute closes,
// entered at the crossing candle's close.
struct ShadowTrade
{
    qint64 entryMs = 0;
    bool isLong = true;
    // The move over the next 12 candles (or as far as they have closed) in units of the ATR14
    // at entry, positive in the trade's favour.
    double r = 0;
    bool closed = false;
};

// The crosses of the last `days` days up to nowMs, oldest first. Kept per symbol and 15-minute
// candle, so repeated answers cost nothing.
QList<ShadowTrade> macdCrossTrades(SymbolMarket &market, const QString &symbol, qint64 nowMs, int days = 3);

} // namespace vantorel::standin
