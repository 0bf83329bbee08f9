/*
 * Replays a MACD crossing strategy over recent 15-minute candles and returns the resulting paper
 * trades. Closes are turned into fast and slow averages, their difference and its signal line; a
 * change of side between the last two opens a trade, which is measured in units of the average
 * true range. Results are kept in a static table shared by all callers.
 */
#include "backend/shadow_trades.h"

#include <cmath>

#include <QHash>

#include "exchange/exchange_answers.h"
#include "exchange/page_window.h"
#include "market/symbol_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kStepMs = 15 * 60000;
// Leading candles that open no trade. They let the averages settle and keep the range loop in
// bounds: at i = 40 it reads back to index 26.
constexpr int kWarmup = 40;
constexpr int kHold = 12;

struct Bar
{
    double high = 0;
    double low = 0;
    double close = 0;
};

double priceOf(qint64 ticks, int decimals)
{
    return unitsText(ticks, decimals).toDouble();
}

QList<double> ema(const QList<double> &values, int period)
{
    // The first value seeds the average, so the output has one entry per input and an empty input
    // gives an empty list.
    QList<double> out;
    const double k = 2.0 / (period + 1);
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(i == 0 ? values[0] : values[i] * k + out[i - 1] * (1 - k));
    return out;
}
} // namespace

QList<ShadowTrade> macdCrossTrades(SymbolMarket &market, const QString &symbol, qint64 nowMs, int days)
{
    // The candle containing nowMs is still forming. At 10:07 it opened at 10:00, so the newest
    // closed one opened at 09:45.
    const qint64 newestOpen = alignDown(nowMs, kStepMs) - kStepMs;
    static QHash<QString, QList<ShadowTrade>> kept;
    const QString key = symbol + u'|' + QString::number(newestOpen) + u'|' + QString::number(days);
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    // A day has 96 quarter-hours, so 3 days ask for 288 + 40 = 328 candles.
    const qint64 count = days * 96 + kWarmup;
    QList<Bar> bars;
    QList<qint64> closesAt;
    const int decimals = market.spec().priceDecimals;
    for (qint64 open = newestOpen - (count - 1) * kStepMs; open <= newestOpen; open += kStepMs) {
        // A candle the market does not have is skipped in both lists, which keeps bars and
        // closesAt matched by index.
        if (const std::optional<MarketCandle> candle = market.candle(open, kStepMs, nowMs)) {
            bars.append({priceOf(candle->high, decimals), priceOf(candle->low, decimals), priceOf(candle->close, decimals)});
            closesAt.append(open + kStepMs);
        }
    }
    QList<double> closes;
    for (const Bar &bar : bars)
        closes.append(bar.close);
    const QList<double> fast = ema(closes, 12);
    const QList<double> slow = ema(closes, 26);
    QList<double> macd;
    for (qsizetype i = 0; i < closes.size(); ++i)
        macd.append(fast[i] - slow[i]);
    const QList<double> signal = ema(macd, 9);
    QList<ShadowTrade> trades;
    for (qsizetype i = kWarmup; i < bars.size(); ++i) {
        const double before = macd[i - 1] - signal[i - 1];
        const double now = macd[i] - signal[i];
        // Zero counts as the lower side: going from 0 to 0.1 is a cross, going from -0.1 to 0 is
        // not.
        if ((before <= 0) == (now <= 0))
            continue;
        double atr = 0;
        for (qsizetype j = i - 13; j <= i; ++j)
            atr += std::max({bars[j].high - bars[j].low, std::abs(bars[j].high - bars[j - 1].close),
                             std::abs(bars[j].low - bars[j - 1].close)});
        atr /= 14.0;
        const qsizetype exit = std::min<qsizetype>(i + kHold, bars.size() - 1);
        // A cross on the newest candle has no later close to measure against, and a zero range
        // would be divided by below.
        if (exit == i || atr <= 0)
            continue;
        ShadowTrade trade;
        trade.entryMs = closesAt[i];
        trade.isLong = now > 0;
        // With a range of 2, a move from 100 to 103 gives 1.5 for a long and -1.5 for a short,
        // rounded to three decimals.
        trade.r = std::round((closes[exit] - closes[i]) / atr * (trade.isLong ? 1 : -1) * 1000.0) / 1000.0;
        trade.closed = exit == i + kHold;
        trades.append(trade);
    }
    // Keys change with every new candle, so old entries are never asked for again as time moves
    // on; clearing the table bounds its size.
    if (kept.size() > 400)
        kept.clear();
    kept.insert(key, trades);
    return trades;
}

} // namespace vantorel::standin
