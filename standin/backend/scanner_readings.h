#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QThreadPool>

namespace vantorel::standin {

class SymbolMarket;

// One closed candle in prices.
struct ScannerCandle
{
    qint64 openMs = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

// The scanner's reading of one closed candle. Texts are the backend's codes; an empty text is
// "none".
struct ScannerReading
{
    qint64 openMs = 0;
    qint64 closeMs = 0; // when it was observed: the candle's close
    double close = 0;
    double ema20 = 0;
    double ema50 = 0;
    double atr14 = 0;
    double rsi14 = 50;
    double support = 0;    // low of the 20 candles before this one
    double resistance = 0; // high of the 20 candles before this one
    QString direction;     // "BULLISH" (close > EMA20 > EMA50), "BEARISH" (the reverse) or "NEUTRAL"
    double confidence = 0; // min(100, 40 + 20 |close - EMA50| / ATR14)
    QString status;        // "WATCH", "BREAKOUT", "CONFIRMED", "FAILED" or empty
    QString breakoutDirection; // "LONG" or "SHORT" with a status, else empty
    double breakoutLevel = 0;  // the level the status is about, 0 without one
    QString breakoutReason;    // PRICE_ABOVE_RESISTANCE and the like, with a status
    double volumeRatio = 0;    // with a status: the candle's volume over the mean of the 20 before
    double atrRatio = 0;       // with a status: the close's distance from the level in ATR14
    QString earlyWarningDirection; // "LONG" or "SHORT": the close crossed EMA20 against the trend
    QString emaTag;
    QString macdTag;
    QString rsiTag;
    QString kdjTag;
    QString bbiTag;
};

// One series a route needs: the readings whose candle closed in (fromMs, nowMs], with the
// candles of the same range when asked.
struct ScannerSeriesAsk
{
    QString symbol;
    QString timeframe;
    qint64 fromMs = 0;
    bool withCandles = false;
};

struct ScannerSeries
{
    std::vector<ScannerReading> readings;
    std::vector<ScannerCandle> candles;
};

// The rules, as a pure function of the candles: every reading depends only on the
// kReadingWindow candles up to its own (indicators are worked out over that window afresh), so a
// candle reads the same whatever range is asked. The first reading is that of candle
// kReadingWindow - 1.
// - levels: the lowest low and highest high of the 20 candles before;
// - BREAKOUT: the first close beyond a level; CONFIRMED: the close after a breakout still beyond
//   the broken level; FAILED: the first close back inside within 3 candles of a breakout;
//   WATCH: otherwise a close within 0.3 ATR14 of a level.
constexpr int kReadingWindow = 120;
std::vector<ScannerReading> scannerReadingsOf(std::span<const ScannerCandle> candles, qint64 stepMs);

// The one readings model of the scanner routes: per symbol and timeframe ("5m" to "1d"), one
// reading per candle closed by the market's clock, from the synthetic market's candles (the
// same seed and listings). Kept per symbol and timeframe and extended as candles close; safe on
// several threads (the routes work off the event loop).
class ScannerReadings final
{
public:
    explicit ScannerReadings(std::uint64_t seed);
    ~ScannerReadings();
    ScannerReadings(const ScannerReadings &) = delete;
    ScannerReadings &operator=(const ScannerReadings &) = delete;

    // "5m", "15m", "30m", "1h", "2h", "4h", "6h", "8h", "12h", "1d".
    static const QStringList &timeframes();
    // Milliseconds of one of those, 0 for any other text.
    static qint64 timeframeMs(const QString &timeframe);
    // The futures symbols listed by nowMs, in the market's order ("BTCUSDT" first).
    static QStringList symbols(qint64 nowMs);

    // The readings whose candle closed in (fromMs, nowMs], oldest first; empty for an unknown
    // symbol or timeframe.
    std::vector<ScannerReading> readings(const QString &symbol, const QString &timeframe, qint64 fromMs,
                                         qint64 nowMs);
    // The same for several symbols side by side, one result per symbol in their order. The work
    // runs on the model's own threads, which wait for the market's (it makes its hours on those):
    // waiting on the threads one works on could leave none to do the work.
    QFuture<std::vector<ScannerReading>> readingsOf(QStringList symbols, const QString &timeframe, qint64 fromMs,
                                                    qint64 nowMs);
    // Any mix of symbols, timeframes and ranges side by side, one result per ask in their order.
    QFuture<ScannerSeries> seriesOf(QList<ScannerSeriesAsk> asks, qint64 nowMs);
    ScannerSeries series(const ScannerSeriesAsk &ask, qint64 nowMs);

private:
    struct Series;
    struct Symbol;
    Symbol &symbolOf(const QString &symbol);

    std::uint64_t m_seed;
    QThreadPool m_pool;
    std::mutex m_mutex; // guards m_symbols; each symbol has its own for its work
    std::unordered_map<std::u16string, std::unique_ptr<Symbol>> m_symbols;
};

} // namespace vantorel::standin
