/*
 * Turns market candles into readings (indicators, trend direction, tags and a breakout status) and
 * keeps a run of them per symbol and timeframe. A request goes to a pool thread, which locks the
 * symbol, rebuilds or extends its kept run up to the last closed candle, and copies out the part
 * asked for. Each reading is worked out from a window of kReadingWindow candles ending at its own,
 * so a reading added later equals the one a full rebuild gives. That rule lets runs be extended
 * and trimmed, and calculations added here must not look back beyond the window.
 */
#include "backend/scanner_readings.h"

#include <algorithm>
#include <cmath>

#include <QtConcurrent/QtConcurrentMap>

#include "market/market_symbols.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
// The support and resistance, and the mean volume, are taken over this many candles before the one
// read.
constexpr int kLevelCandles = 20;
constexpr int kFailWithin = 3;
constexpr double kWatchAtr = 0.3;
// At most this many readings are worked out for one range (five-minute ones: about 10 weeks); a
// series keeps those of the last 8 days, and older ones while a request reaches them.
constexpr std::size_t kMaxReadings = 20000;
// A day more than the 168 hours the route accepts, so switching between shorter and longer windows
// seldom calls for a rebuild.
constexpr qint64 kKeptMs = 8 * 86400000LL;

// Division in C++ rounds toward zero, so a negative time with a remainder needs one more step
// down: -1 with a step of 300000 gives -300000, not 0.
qint64 floorTo(qint64 ms, qint64 step)
{
    return ms / step * step - ((ms % step < 0) ? step : 0);
}

// What one candle adds by itself: its true range (with the candle before), its change and the
// stochastic's raw value over the 9 candles to it.
struct Local
{
    double trueRange = 0;
    double change = 0;
    // The middle of the range, kept where fewer than nine candles exist or the price did not move.
    double rsv = 50;
};

// Stays at zero for a candle with fewer than 20 before it; such levels must not be used for a
// status.
struct Levels
{
    double support = 0;
    double resistance = 0;
};

// The indicators of one reading, run afresh over its window; "previous" holds the values at the
// candle before, for the crosses.
struct Indicators
{
    double ema20 = 0;
    double ema50 = 0;
    double atr = 0;
    double rsi = 50;
    double macd = 0;
    double signal = 0;
    double k = 50;
    double d = 50;
};

// The weight of the new value is 2 / (period + 1): for period 9 it is 0.2, so 10 followed by 15
// gives 11.
double emaStep(double previous, double value, int period)
{
    const double alpha = 2.0 / (period + 1);
    return previous + alpha * (value - previous);
}

double rsiOf(double gain, double loss)
{
    // Without losses the quotient has no value: no movement at all gives 50 and gains alone give
    // 100. Otherwise a gain of 3 against a loss of 1 gives 75.
    if (loss <= 0)
        return gain <= 0 ? 50 : 100;
    return 100 - 100 / (1 + gain / loss);
}

// Indicator values at the window's last candle (`now`) and the one before (`before`).
void runWindow(std::span<const ScannerCandle> c, std::span<const Local> local, std::size_t from, std::size_t to,
               Indicators &before, Indicators &now)
{
    Indicators v;
    // The averages start at the window's first close and know nothing of earlier candles, which
    // keeps the result the same wherever the run of candles begins.
    v.ema20 = v.ema50 = c[from].close;
    double ema12 = c[from].close;
    double ema26 = c[from].close;
    double gain = 0;
    double loss = 0;
    for (std::size_t j = from + 1; j <= to; ++j) {
        const double close = c[j].close;
        v.ema20 = emaStep(v.ema20, close, 20);
        v.ema50 = emaStep(v.ema50, close, 50);
        ema12 = emaStep(ema12, close, 12);
        ema26 = emaStep(ema26, close, 26);
        const double macd = ema12 - ema26;
        // The signal line starts at the first MACD value, so the two lines begin equal.
        v.signal = j == from + 1 ? macd : emaStep(v.signal, macd, 9);
        v.macd = macd;
        const double up = std::max(local[j].change, 0.0);
        const double down = std::max(-local[j].change, 0.0);
        // The first step seeds the averages, and later ones give the new value a weight of 1/14:
        // an ATR of 14 followed by a true range of 28 becomes (14 * 13 + 28) / 14 = 15.
        if (j == from + 1) {
            v.atr = local[j].trueRange;
            gain = up;
            loss = down;
        } else {
            v.atr = (v.atr * 13 + local[j].trueRange) / 14;
            gain = (gain * 13 + up) / 14;
            loss = (loss * 13 + down) / 14;
        }
        v.rsi = rsiOf(gain, loss);
        // The raw value at j covers the candles from j - 8, so from here on it lies wholly inside
        // the window. D is stepped from the new K: from 50 and 50, a raw value of 80 gives K 60
        // and D about 53.3.
        if (j >= from + 8) {
            v.k = v.k * 2 / 3 + local[j].rsv / 3;
            v.d = v.d * 2 / 3 + v.k / 3;
        }
        // The state one candle earlier comes out of the same pass, so a cross compares two points
        // of one run.
        if (j + 1 == to)
            before = v;
    }
    now = v;
}

// The mean of four moving averages of the close. It needs 24 candles up to and including i; with
// fewer, the unsigned start index would wrap around.
double bbiAt(std::span<const ScannerCandle> c, std::size_t i)
{
    double sum = 0;
    for (const int period : {3, 6, 12, 24}) {
        double total = 0;
        for (std::size_t j = i + 1 - std::size_t(period); j <= i; ++j)
            total += c[j].close;
        sum += total / period;
    }
    return sum / 4;
}

QString emaTagOf(double close, const Indicators &before, const Indicators &now)
{
    // Crosses are tested before the alignments, which would otherwise hide them. Lines that were
    // equal count as not yet crossed, so moving apart from equality is a cross.
    if (before.ema20 <= before.ema50 && now.ema20 > now.ema50)
        return u"EMA_BULL_CROSS"_s;
    if (before.ema20 >= before.ema50 && now.ema20 < now.ema50)
        return u"EMA_BEAR_CROSS"_s;
    if (close > now.ema20 && now.ema20 > now.ema50)
        return u"EMA_TRIPLE_UPTREND"_s;
    if (close < now.ema20 && now.ema20 < now.ema50)
        return u"EMA_TRIPLE_DOWNTREND"_s;
    return u"NEUTRAL"_s;
}

QString macdTagOf(const Indicators &before, const Indicators &now)
{
    if (before.macd <= before.signal && now.macd > now.signal)
        return u"MACD_BULL_CROSS"_s;
    if (before.macd >= before.signal && now.macd < now.signal)
        return u"MACD_BEAR_CROSS"_s;
    if (now.macd > now.signal)
        return now.macd > 0 ? u"MACD_STRONG_BULL"_s : u"MACD_WEAK_BULL"_s;
    // Equal lines end up here too, so the sign of the MACD alone picks the tag for them.
    return now.macd < 0 ? u"MACD_STRONG_BEAR"_s : u"MACD_WEAK_BEAR"_s;
}

QString rsiTagOf(double rsi)
{
    // The bounds are tested from the top down, so each one is the lower limit of its band: 65
    // fails the first test and is RSI_STRONG_BULL.
    if (rsi >= 70)
        return u"RSI_OVERBOUGHT"_s;
    if (rsi >= 60)
        return u"RSI_STRONG_BULL"_s;
    if (rsi > 50)
        return u"RSI_NEUTRAL_BULL"_s;
    // The exact comparison matches the 50 that rsiOf returns when prices did not move.
    if (rsi == 50)
        return u"RSI_NEUTRAL"_s;
    if (rsi >= 40)
        return u"RSI_NEUTRAL_BEAR"_s;
    if (rsi >= 30)
        return u"RSI_WEAK_BEAR"_s;
    return u"RSI_OVERSOLD"_s;
}

QString kdjTagOf(const Indicators &before, const Indicators &now)
{
    // J exaggerates the gap between K and D: K 90 and D 60 give 150. It is looked at after the
    // crosses, so a cross on this candle wins over an extreme J.
    const double j = 3 * now.k - 2 * now.d;
    if (before.k <= before.d && now.k > now.d)
        return now.k < 20 ? u"KDJ_BULLISH_CROSS_OVERSOLD"_s : u"KDJ_BULLISH_ALIGNMENT"_s;
    if (before.k >= before.d && now.k < now.d)
        return now.k > 80 ? u"KDJ_BEARISH_CROSS_OVERBOUGHT"_s : u"KDJ_BEARISH_ALIGNMENT"_s;
    if (j > 100)
        return u"KDJ_OVERBOUGHT"_s;
    if (j < 0)
        return u"KDJ_OVERSOLD"_s;
    if (now.k > now.d)
        return u"KDJ_BULLISH_ALIGNMENT"_s;
    if (now.k < now.d)
        return u"KDJ_BEARISH_ALIGNMENT"_s;
    return u"KDJ_NEUTRAL"_s;
}

QString bbiTagOf(std::span<const ScannerCandle> c, std::size_t i)
{
    // Each close is compared with the average at its own candle. The earlier one reaches back to i
    // - 24, so i must be at least 24.
    const double now = bbiAt(c, i);
    const double before = bbiAt(c, i - 1);
    const bool above = c[i].close > now;
    const bool wasAbove = c[i - 1].close > before;
    if (above && !wasAbove)
        return u"BBI_BULLISH_CROSS"_s;
    if (c[i].close < now && c[i - 1].close >= before)
        return u"BBI_BEARISH_CROSS"_s;
    if (above)
        return u"BBI_BULLISH_ALIGNMENT"_s;
    if (c[i].close < now)
        return u"BBI_BEARISH_ALIGNMENT"_s;
    return u"BBI_NEUTRAL"_s;
}

// +1 for a close above the resistance, -1 below the support, 0 inside.
int beyond(std::span<const ScannerCandle> c, std::span<const Levels> levels, std::size_t i)
{
    // A close exactly on a level is inside.
    if (c[i].close > levels[i].resistance)
        return 1;
    if (c[i].close < levels[i].support)
        return -1;
    return 0;
}

double brokenLevel(std::span<const Levels> levels, std::size_t i, int side)
{
    return side > 0 ? levels[i].resistance : levels[i].support;
}

// Strict, so a close that comes back exactly to the level no longer holds it.
bool holds(double close, double level, int side)
{
    return side > 0 ? close > level : close < level;
}

// A breakout is the first close beyond a level.
int breakoutAt(std::span<const ScannerCandle> c, std::span<const Levels> levels, std::size_t i)
{
    // The candle before is judged by its own levels. A second close in a row beyond the same side
    // is thus no new breakout, while a jump from below the support to above the resistance is one.
    const int side = beyond(c, levels, i);
    return side != 0 && beyond(c, levels, i - 1) != side ? side : 0;
}

void setStatus(ScannerReading &r, const QString &status, int side, double level, const QString &reason)
{
    r.status = status;
    r.breakoutDirection = side > 0 ? u"LONG"_s : u"SHORT"_s;
    r.breakoutLevel = level;
    r.breakoutReason = reason;
}

// Picks at most one status for candle i, in this order: FAILED or CONFIRMED from a recent
// breakout, then BREAKOUT, then WATCH; otherwise the status stays empty. It reads levels back to i
// - 4, each built from 20 candles before it, so i must be at least 24.
void applyStatus(std::span<const ScannerCandle> c, std::span<const Levels> levels, std::size_t i, ScannerReading &r)
{
    const double close = c[i].close;
    // The latest breakout of the three candles before decides, while its level held until now.
    for (std::size_t b = i - 1; b + kFailWithin >= i; --b) {
        const int side = breakoutAt(c, levels, b);
        if (side == 0)
            continue;
        // The level is the one at the breakout candle. The current resistance may have moved, as
        // it already includes the high of that candle.
        const double level = brokenLevel(levels, b, side);
        bool heldSince = true;
        for (std::size_t k = b + 1; k < i; ++k)
            heldSince = heldSince && holds(c[k].close, level, side);
        // The candle that lost the level was the one marked FAILED, so the failure is not reported
        // again on later candles.
        if (!heldSince)
            break;
        // With a resistance of 100, closes of 101, 102 and 99 read BREAKOUT, CONFIRMED and FAILED.
        // This return comes before the test for a new breakout, so a close that falls through the
        // support as well is still FAILED.
        if (!holds(close, level, side)) {
            setStatus(r, u"FAILED"_s, side, level,
                      side > 0 ? u"RETURNED_BELOW_RESISTANCE"_s : u"RETURNED_ABOVE_SUPPORT"_s);
            return;
        }
        // Only the candle right after the breakout confirms it. If the level holds two or three
        // candles on, the loop ends and the current levels decide.
        if (b + 1 == i) {
            setStatus(r, u"CONFIRMED"_s, side, level,
                      side > 0 ? u"PRICE_ABOVE_RESISTANCE"_s : u"PRICE_BELOW_SUPPORT"_s);
            return;
        }
        break;
    }
    if (const int side = breakoutAt(c, levels, i)) {
        setStatus(r, u"BREAKOUT"_s, side, brokenLevel(levels, i, side),
                  side > 0 ? u"PRICE_ABOVE_RESISTANCE"_s : u"PRICE_BELOW_SUPPORT"_s);
        return;
    }
    // A close still beyond a level has no level ahead to watch, and without an ATR there is no
    // measure for being near.
    if (beyond(c, levels, i) != 0 || r.atr14 <= 0)
        return;
    const double toResistance = levels[i].resistance - close;
    const double toSupport = close - levels[i].support;
    // With an ATR of 10 the reach is 3: a close of 98 under a resistance of 100 and over a support
    // of 80 is a WATCH for LONG. At equal distances the resistance is chosen.
    const double reach = kWatchAtr * r.atr14;
    if (toResistance <= reach && toResistance <= toSupport) {
        setStatus(r, u"WATCH"_s, 1, levels[i].resistance, {});
    } else if (toSupport <= reach) {
        setStatus(r, u"WATCH"_s, -1, levels[i].support, {});
    }
}
} // namespace

// Expects the candles in time order and gives one reading for each, starting with the first that
// has a whole window: n candles give n - kReadingWindow + 1 readings, and fewer than a window give
// none. The step serves to set the closing time.
std::vector<ScannerReading> scannerReadingsOf(std::span<const ScannerCandle> c, qint64 stepMs)
{
    std::vector<ScannerReading> out;
    const std::size_t n = c.size();
    if (n < std::size_t(kReadingWindow))
        return out;
    std::vector<Local> local(n);
    std::vector<Levels> levels(n);
    for (std::size_t j = 0; j < n; ++j) {
        if (j > 0) {
            const double previous = c[j - 1].close;
            // Counts a jump from the last close: high 105, low 101 and a previous close of 98 give
            // 7, not 4.
            local[j].trueRange = std::max({c[j].high - c[j].low, std::abs(c[j].high - previous),
                                           std::abs(c[j].low - previous)});
            local[j].change = c[j].close - previous;
        }
        if (j >= 8) {
            double high = c[j].high;
            double low = c[j].low;
            for (std::size_t k = j - 8; k < j; ++k) {
                high = std::max(high, c[k].high);
                low = std::min(low, c[k].low);
            }
            // A flat range would divide by zero, so it takes the middle value.
            local[j].rsv = high > low ? (c[j].close - low) / (high - low) * 100 : 50;
        }
        // The candle itself is left out: its close cannot lie above its own high or below its own
        // low, so with it included no close could ever be beyond a level.
        if (j >= std::size_t(kLevelCandles)) {
            Levels &l = levels[j];
            l.support = c[j - kLevelCandles].low;
            l.resistance = c[j - kLevelCandles].high;
            for (std::size_t k = j - kLevelCandles + 1; k < j; ++k) {
                l.support = std::min(l.support, c[k].low);
                l.resistance = std::max(l.resistance, c[k].high);
            }
        }
    }
    out.reserve(n - kReadingWindow + 1);
    for (std::size_t i = kReadingWindow - 1; i < n; ++i) {
        Indicators before;
        Indicators now;
        // The window is exactly kReadingWindow candles however long the input is, which is what
        // lets series() work out new candles from a short tail.
        runWindow(c, local, i + 1 - kReadingWindow, i, before, now);
        ScannerReading r;
        r.openMs = c[i].openMs;
        r.closeMs = c[i].openMs + stepMs;
        r.close = c[i].close;
        r.ema20 = now.ema20;
        r.ema50 = now.ema50;
        r.atr14 = now.atr;
        r.rsi14 = now.rsi;
        r.support = levels[i].support;
        r.resistance = levels[i].resistance;
        if (r.close > now.ema20 && now.ema20 > now.ema50)
            r.direction = u"BULLISH"_s;
        else if (r.close < now.ema20 && now.ema20 < now.ema50)
            r.direction = u"BEARISH"_s;
        else
            r.direction = u"NEUTRAL"_s;
        // Starts at 40 and gains 20 for each ATR between the close and EMA50, capped at 100 from 3
        // ATRs on: a close of 110 with EMA50 at 100 and an ATR of 5 gives 80.
        r.confidence = now.atr > 0 ? std::min(100.0, 40 + 20 * std::abs(r.close - now.ema50) / now.atr) : 40;
        // An early warning: the close crosses EMA20 while EMA20 is still on the other side of EMA50.
        const double previousClose = c[i - 1].close;
        // The previous close is compared with the EMA20 of its own candle, so this finds the
        // crossing and not every close beyond the average.
        if (r.close > now.ema20 && previousClose <= before.ema20 && now.ema20 <= now.ema50)
            r.earlyWarningDirection = u"LONG"_s;
        else if (r.close < now.ema20 && previousClose >= before.ema20 && now.ema20 >= now.ema50)
            r.earlyWarningDirection = u"SHORT"_s;
        r.emaTag = emaTagOf(r.close, before, now);
        r.macdTag = macdTagOf(before, now);
        r.rsiTag = rsiTagOf(now.rsi);
        r.kdjTag = kdjTagOf(before, now);
        r.bbiTag = bbiTagOf(c, i);
        applyStatus(c, levels, i, r);
        // Both ratios describe a signal and are set just for readings with a status. The volume is
        // measured against the mean of the 20 candles before: 300 against a mean of 150 gives 2.
        if (!r.status.isEmpty()) {
            double volumes = 0;
            for (std::size_t k = i - kLevelCandles; k < i; ++k)
                volumes += c[k].volume;
            r.volumeRatio = volumes > 0 ? c[i].volume / (volumes / kLevelCandles) : 0;
            r.atrRatio = r.atr14 > 0 ? std::abs(r.close - r.breakoutLevel) / r.atr14 : 0;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// One symbol and timeframe: the readings of a run of candles, and the candles before the first
// that later readings need.
struct ScannerReadings::Series
{
    std::vector<ScannerCandle> candles; // from kReadingWindow - 1 before the first reading
    // Reading n belongs to candle n + kReadingWindow - 1; adding and trimming must keep that
    // offset.
    std::vector<ScannerReading> readings;
};

struct ScannerReadings::Symbol
{
    // Guards the market and the series below, and is held for the whole of a request on this
    // symbol.
    std::mutex mutex;
    std::unique_ptr<SymbolMarket> market;
    std::unordered_map<qint64, Series> series; // by timeframe milliseconds
};

ScannerReadings::ScannerReadings(std::uint64_t seed)
    : m_seed(seed)
{
}

ScannerReadings::~ScannerReadings()
{
    // Running tasks use this object through a plain pointer, so they must end before its members
    // go.
    m_pool.waitForDone();
}

// Gives one result per symbol, in the order of the symbols. The tasks hold a plain pointer to this
// object.
QFuture<std::vector<ScannerReading>> ScannerReadings::readingsOf(QStringList symbols, const QString &timeframe,
                                                                 qint64 fromMs, qint64 nowMs)
{
    return QtConcurrent::mapped(&m_pool, std::move(symbols), [this, timeframe, fromMs, nowMs](const QString &symbol) {
        return readings(symbol, timeframe, fromMs, nowMs);
    });
}

const QStringList &ScannerReadings::timeframes()
{
    // Runs from short to long; timeframeMs and the route's choice of a timeframe rely on this
    // order.
    static const QStringList list{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                                  u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};
    return list;
}

qint64 ScannerReadings::timeframeMs(const QString &timeframe)
{
    // Matched to timeframes() by position, so a change to one list must be made in the other. An
    // unknown name gives 0, which callers use as the test for validity.
    static const qint64 minutes[] = {5, 15, 30, 60, 120, 240, 360, 480, 720, 1440};
    const qsizetype index = timeframes().indexOf(timeframe);
    return index < 0 ? 0 : minutes[index] * kMinuteMs;
}

QStringList ScannerReadings::symbols(qint64 nowMs)
{
    QStringList list;
    for (const MarketSymbolSpec &spec : marketSymbolSpecs()) {
        if (SyntheticMarket::listingDayFor(spec, nowMs) * SymbolWalk::kDayMinutes * kMinuteMs <= nowMs)
            list.append(QString::fromUtf16(spec.name));
    }
    return list;
}

ScannerReadings::Symbol &ScannerReadings::symbolOf(const QString &name)
{
    // This lock covers just the lookup, so long work on one symbol does not stop the others. The
    // entries are held by pointer, which keeps the returned reference valid while the map grows.
    const std::lock_guard lock(m_mutex);
    std::unique_ptr<Symbol> &symbol = m_symbols[name.toStdU16String()];
    if (!symbol)
        symbol = std::make_unique<Symbol>();
    return *symbol;
}

namespace {
std::vector<ScannerCandle> candlesOf(SymbolMarket &market, qint64 step, qint64 firstOpen, qint64 lastOpen,
                                     qint64 nowMs)
{
    std::vector<ScannerCandle> out;
    if (lastOpen < firstOpen)
        return out;
    if (step >= 60 * kMinuteMs)
        market.prepareHours(firstOpen, lastOpen + step, nowMs);
    // The market's prices are whole numbers of the smallest unit: with 2 decimals, 12345 becomes
    // 123.45.
    const double scale = std::pow(10.0, -market.spec().priceDecimals);
    out.reserve(std::size_t((lastOpen - firstOpen) / step + 1));
    for (qint64 open = firstOpen; open <= lastOpen; open += step) {
        // A candle the market does not give is left out, so the result may be shorter than the
        // range.
        if (const std::optional<MarketCandle> candle = market.candle(open, step, nowMs)) {
            out.push_back(ScannerCandle{open, double(candle->open) * scale, double(candle->high) * scale,
                                        double(candle->low) * scale, double(candle->close) * scale,
                                        double(candle->volume)});
        }
    }
    return out;
}
} // namespace

std::vector<ScannerReading> ScannerReadings::readings(const QString &name, const QString &timeframe, qint64 fromMs,
                                                      qint64 nowMs)
{
    return series(ScannerSeriesAsk{name, timeframe, fromMs, false}, nowMs).readings;
}

// Gives one result per ask in the same order, which lets the caller match results to symbols by
// index.
QFuture<ScannerSeries> ScannerReadings::seriesOf(QList<ScannerSeriesAsk> asks, qint64 nowMs)
{
    return QtConcurrent::mapped(&m_pool, std::move(asks),
                                [this, nowMs](const ScannerSeriesAsk &ask) { return series(ask, nowMs); });
}

// Returns the closed candles' readings that close after fromMs, oldest first. An unknown symbol or
// timeframe, or a range without a closed candle, gives an empty result.
ScannerSeries ScannerReadings::series(const ScannerSeriesAsk &ask, qint64 nowMs)
{
    const QString &name = ask.symbol;
    const qint64 fromMs = ask.fromMs;
    const qint64 step = timeframeMs(ask.timeframe);
    const MarketSymbolSpec *spec = findMarketSymbol(name);
    if (step == 0 || !spec)
        return {};
    const qint64 listedAt = SyntheticMarket::listingDayFor(*spec, nowMs) * SymbolWalk::kDayMinutes * kMinuteMs;
    // The last candle that has closed: at 10:07 with a step of 5 minutes it is the one opened at
    // 10:00, as that of 10:05 is still running.
    const qint64 lastOpen = floorTo(nowMs, step) - step;
    // The first candle that can carry a reading has a whole window after the listing.
    const qint64 earliest = listedAt + (kReadingWindow - 1) * step;
    // The latest of three limits: the candle that contains fromMs, the first with a whole window
    // since the listing, and the one that keeps the count within kMaxReadings.
    const qint64 firstOpen
        = std::max({floorTo(fromMs, step), earliest, lastOpen - qint64(kMaxReadings - 1) * step});
    if (lastOpen < firstOpen)
        return {};

    Symbol &symbol = symbolOf(name);
    // Requests for the same symbol wait for each other here, at any timeframe, while other symbols
    // go on in parallel.
    const std::lock_guard lock(symbol.mutex);
    if (!symbol.market)
        symbol.market = std::make_unique<SymbolMarket>(*spec, m_seed, listedAt / (SymbolWalk::kDayMinutes * kMinuteMs),
                                                       SymbolWalk::Venue::Futures);
    Series &kept = symbol.series[step];
    const auto rebuild = [&](qint64 from, qint64 to) {
        // Starts kReadingWindow - 1 candles early, so that the first reading is the one of the
        // candle at from.
        kept.candles = candlesOf(*symbol.market, step, from - (kReadingWindow - 1) * step, to, nowMs);
        kept.readings = scannerReadingsOf(kept.candles, step);
    };
    // The first test also covers a series that has just been created by the lookup above.
    if (kept.readings.empty() || firstOpen < kept.readings.front().openMs
        || lastOpen < kept.readings.back().openMs) {
        // Older readings than kept (or a clock set back): the run is made afresh from there.
        rebuild(firstOpen, lastOpen);
    } else if (kept.readings.back().openMs < lastOpen) {
        // New candles closed: only their readings are worked out.
        std::vector<ScannerCandle> added
            = candlesOf(*symbol.market, step, kept.readings.back().openMs + step, lastOpen, nowMs);
        kept.candles.insert(kept.candles.end(), added.begin(), added.end());
        // The new candles plus the run-up that the first of them needs: one new candle makes a
        // tail of exactly one window and yields one reading.
        const std::size_t tail = added.size() + kReadingWindow - 1;
        const std::span<const ScannerCandle> span(kept.candles.data() + kept.candles.size() - tail, tail);
        std::vector<ScannerReading> more = scannerReadingsOf(span, step);
        kept.readings.insert(kept.readings.end(), more.begin(), more.end());
        // As the clock runs on, the oldest readings go.
        const qint64 keepFrom = std::min(fromMs, nowMs - kKeptMs);
        std::size_t drop = 0;
        while (drop < kept.readings.size() && kept.readings[drop].closeMs <= keepFrom)
            ++drop;
        kept.readings.erase(kept.readings.begin(), kept.readings.begin() + qsizetype(drop));
        // The same count goes from both lists, which leaves the run-up candles in front of the
        // first reading that stays.
        kept.candles.erase(kept.candles.begin(), kept.candles.begin() + qsizetype(drop));
    }
    ScannerSeries out;
    for (const ScannerReading &r : kept.readings) {
        // The kept run may reach further back than asked. A reading that closes exactly at fromMs
        // is left out: with a 5-minute step and fromMs at 10:05, the first one is of the candle
        // opened at 10:05.
        if (r.closeMs > fromMs && r.openMs <= lastOpen)
            out.readings.push_back(r);
    }
    if (ask.withCandles) {
        // Run-up candles that close after fromMs are included, so for a newly listed coin there
        // can be candles here without a reading.
        for (const ScannerCandle &c : kept.candles) {
            if (c.openMs + step > fromMs && c.openMs <= lastOpen)
                out.candles.push_back(c);
        }
    }
    return out;
}

} // namespace vantorel::standin
