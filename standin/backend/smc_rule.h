#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace vantorel::standin {

// One candle of the rule, prices as plain numbers.
struct SmcCandle
{
    qint64 openTime = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
};

struct SmcRuleSettings
{
    int swingBars = 3;
    int sweepLookback = 5;
    bool requireSweep = true;
    bool requireZone = false;
    bool emaFilter = false;
    double minStopPct = 0.3;
    double targetR = 2.0;
};

// A setup and what the later candles made of it. Indices are into the candle list.
struct SmcFoundSetup
{
    bool isLong = true;
    int signal = 0;
    int sweep = -1;
    double sweepPrice = 0;
    int breakSwing = -1;
    double breakLevel = 0;
    int orderBlock = 0;
    int gap = -1;
    double gapLow = 0;
    double gapHigh = 0;
    double limit = 0;
    double stop = 0;
    double target = 0;
    // "TP", "SL", "TIME_LIMIT", "EXPIRED", "OPEN" (filled, running) or "PENDING" (waiting to fill).
    QString status;
    int fill = -1;
    int exit = -1;     // the candle of the take profit, stop or time limit
    int expires = -1;  // the candle at which the unfilled order lapsed
    double exitPrice = 0;
    // The result in multiples of the risk, for a closed trade.
    std::optional<double> rMultiple;
};

constexpr int kSmcFillWindow = 24;
constexpr int kSmcTradeWindow = 48;

// The rule on candles in time order: a candle that sweeps the last swing low (high) and closes
// back above (below) it, then within the sweep window a close beyond the last swing high (low);
// the order block is the last opposite candle from the sweep to that break, the gap the latest
// three-candle gap between them. The later candles decide the status: a limit at the block's
// near edge fills within 24 candles or expires; a filled trade ends at the stop (checked first),
// the target or after 48 candles.
std::vector<SmcFoundSetup> findSmcSetups(const std::vector<SmcCandle> &candles, const SmcRuleSettings &settings,
                                         const std::vector<double> &ema200 = {});

// The exponential average of the closes over 200 candles, NaN before it has 200.
std::vector<double> smcEma200(const std::vector<SmcCandle> &candles);

} // namespace vantorel::standin
